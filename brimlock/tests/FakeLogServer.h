/*
 * Keeps one process-wide setup record that the static helpers and every created server object
 * share. install overwrites that record and registers a factory under the log class name. Each
 * later creation consults the record, so flags changed afterwards still take effect. All four
 * dispatched methods go through answer, which either throws or appends the call to the record and
 * returns 1 or 0. Tests can then read the record directly, or through emitted for one log's
 * messages.
 */
#pragma once
// A stand-in for the outside log server "Quorvanta.DLog", registered in the running program: it
// answers the three assignment questions as configured, records every call in order, and can be
// told to fail its creation or its calls.

#include "platform/dispatch/ClassRegistry.h"
#include "platform/dispatch/Exception.h"
#include "platform/dispatch/Method.h"

#include <QStringList>

#include <functional>

// The three assignment flags are the answers the server gives and default to true. The two fail
// flags default to false, so a default setup serves every log and never fails.
struct FakeLogSetup {
    bool error = true;
    bool status = true;
    bool debug = true;
    bool failCreation = false;
    bool failCalls = false;
    QStringList calls; // "IsErrorLogAssigned", "Emit(<log>) <message>", ...
    int creations = 0;
    // Runs before the call is checked or recorded, so it still runs when failCalls makes the Emit
    // call throw.
    std::function<void()> onEmit;
};

class FakeLogServer : public dispatch::AutoObject {
public:
    using Setup = FakeLogSetup;
    static Setup& setup()
    {
        // A function-local static, so it outlives each server object and carries over between
        // tests unless install resets it.
        static Setup s;
        return s;
    }
    // Registers the class (again) and clears the record.
    static void install(const Setup& fresh = Setup())
    {
        // Replacing the record before registering means the creation count and call list start
        // from zero.
        setup() = fresh;
        dispatch::ClassRegistry::add({ QStringLiteral("Quorvanta.DLog"),
            QStringLiteral("{00000000-0000-4000-8000-00000000D106}"), QStringLiteral("log"), nullptr, [] {
                // Checked at each creation rather than at install, and a refused creation leaves
                // the creation count unchanged.
                if (setup().failCreation)
                    throw dispatch::AutomationError(dispatch::status::kClassNotRegistered, QString(),
                        QStringLiteral("Class not registered"));
                ++setup().creations;
                return dispatch::Ref<dispatch::AutoObject>(dispatch::makeRef<FakeLogServer>());
            } });
    }
    static void uninstall() { dispatch::ClassRegistry::remove(QStringLiteral("Quorvanta.DLog")); }
    // Messages sent on one log, in order.
    static QStringList emitted(const QString& log)
    {
        QStringList out;
        // For log "statusLog" the prefix is "Emit(statusLog) ", so the record "Emit(statusLog) hi"
        // gives "hi". The closing ") " keeps a shorter log name such as "status" from matching.
        const QString prefix = QStringLiteral("Emit(") + log + QStringLiteral(") ");
        for (const QString& c : std::as_const(setup().calls)) {
            if (c.startsWith(prefix))
                out << c.mid(prefix.size());
        }
        return out;
    }

    qint32 IsErrorLogAssigned() { return answer(QStringLiteral("IsErrorLogAssigned"), setup().error); }
    qint32 IsStatusLogAssigned() { return answer(QStringLiteral("IsStatusLogAssigned"), setup().status); }
    qint32 IsDebugLogAssigned() { return answer(QStringLiteral("IsDebugLogAssigned"), setup().debug); }
    qint32 Emit(const QString& message, const QString& logName)
    {
        if (setup().onEmit)
            setup().onEmit();
        // Recorded with the log name before the message, although the arguments arrive in the
        // order message, log name.
        return answer(QStringLiteral("Emit(") + logName + QStringLiteral(") ") + message, true);
    }

    QString className() const override { return QStringLiteral("DLog"); }
    const dispatch::MethodTable& methodTable() const override
    {
        static const dispatch::MethodTable table {
            dispatch::method<&FakeLogServer::IsErrorLogAssigned>("IsErrorLogAssigned", 1),
            dispatch::method<&FakeLogServer::IsStatusLogAssigned>("IsStatusLogAssigned", 2),
            dispatch::method<&FakeLogServer::IsDebugLogAssigned>("IsDebugLogAssigned", 3),
            dispatch::method<&FakeLogServer::Emit>("Emit", 4),
        };
        return table;
    }

private:
    static qint32 answer(const QString& call, bool value)
    {
        // Throws before recording, so a failed call leaves no entry in calls.
        if (setup().failCalls)
            throw dispatch::Exception(QStringLiteral("log server down"));
        setup().calls << call;
        return value ? 1 : 0;
    }
};
