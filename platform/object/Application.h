#pragma once
// The application object of every program with windows: Qt's own, with the one place where an
// exception that escapes an event handler or a slot is caught. Qt's frames are not made for an
// exception to pass through them, so it goes no further than the delivery of the event it
// escaped from: the program ends there on a fatal error (platform/core/FatalError.h), the
// receiver's class and the event's type saying where, and never through std::terminate.
// The framework's events catch a run-time error before that, at the top of the event, and hand
// it to the application's system-error handler (Events.h).

#include <QApplication>

namespace rt {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace rt
