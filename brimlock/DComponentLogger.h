#pragma once
// Logger components: a non-visual component (DComponentLogger), a control (DControlLogger) and a form
// (DFormLogger) that each own a DLogger named after the component's run-time class, with the
// component's Name as parameter and, as parent, the logger of the owning (component) or containing
// (control, form) logger component. So a class derived from one of them, or one placed on a form,
// logs under a name that follows the containment, e.g.
// App("T").TForm1("MainForm").DComponentLogger("Logger1").
//
// The names stay open until the logger is built by its first message (or a child's): renaming
// (objectName) puts the new name into the logger until then; re-parenting a control or form looks
// its parent logger up again until then; a control looks its parent and name up again before each
// channel message while its logger is not built. The class name is the most derived class with a
// meta-object, read whenever the logger is handed out (a C++ base constructor cannot see its derived
// class).

#include "brimlock/DLogger.h"

#include <QObject>

#include <memory>

// Initializes the logger with the parent found for `ownerOrParent` (the logger of a logger
// component; none otherwise), unless it is built already.
void ComponentLoggerInitialize(
    DLogger& logger, QObject* ownerOrParent, const QString& name, const QString& parameter);

// What the three logger components share: the owned logger and the logger operations.
class LoggerComponent {
public:
    LoggerComponent(const LoggerComponent&) = delete;
    LoggerComponent& operator=(const LoggerComponent&) = delete;

    DLogger* GetLogger();
    bool EmitToErrorLog(const QString& category, const QString& text);
    bool EmitToStatusLog(const QString& category, const QString& text);
    bool EmitToDebugLog(const QString& category, const QString& text);
    bool Emit(const QString& logName, const QString& category, const QString& text);
    // The assertion line has no message part.
    void LogAssert(const QString& file, const QString& line, const QString& expression);

protected:
    explicit LoggerComponent(QObject* self);
    virtual ~LoggerComponent();
    // Runs before each channel message.
    virtual void beforeChannelMessage() { }
    // ComponentLoggerInitialize with the class name and the Name.
    void initialize(QObject* ownerOrParent);

private:
    QObject* m_self;
    std::unique_ptr<DLogger> m_logger;
};

// The logger of a logger component, or null.
DLogger* LoggerOfComponent(QObject* object);

class DComponentLogger : public QObject, public LoggerComponent {
    Q_OBJECT
public:
    Q_INVOKABLE explicit DComponentLogger(QObject* owner = nullptr);
    void SetName(const QString& name) { setObjectName(name); }
    static void Register();
};
