#pragma once
// A module: the program itself, or an in-process server library loaded into it. Each module has its
// own application title, as each had its own application object on the original platform: the
// program's title is what a client sends to a server and what its loggers are named after, while a
// server library names its loggers after its own title ("Quorvanta Database Access Server 4.1").
//
// Module::current() is the module whose code runs on this thread: the automation layer enters the
// module of an object for every call on it, its creation and its release, so code inside a server
// sees the server's module and the program's code sees the host module. Each module is also an
// apartment: calls into its objects from several threads of the program run one at a time (its
// objects were written for one thread and take no locks of their own).

#include <QString>

#include <mutex>

namespace dispatch {

class Module {
public:
    explicit Module(const QString& title = QString());
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    // The program. Its title, until set, is the application name of the Qt application object.
    static Module& host();
    static Module& current();

    QString title() const;
    void setTitle(const QString& title);

    // Enters a module for one scope: the module becomes current on this thread and its apartment is
    // held (recursively) until the scope ends.
    class Scope {
    public:
        explicit Scope(Module& module);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Module* m_previous;
        Module& m_module;
    };

private:
    QString m_title;
    bool m_titleSet = false;
    mutable std::recursive_mutex m_apartment;
};

} // namespace dispatch
