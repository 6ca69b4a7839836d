#pragma once
// DLogger: Brimlock's three-channel logger ("errorLog", "statusLog", "debugLog"). Each logger has a
// hierarchical name, a level per channel, and sends its messages to the outside log server
// "Quorvanta.DLog", created by class name; every emission of every logger of every process on the
// machine runs under the named mutex "ClientEmitMutex".
//
// Names: the application root is App("<title>"), the title being that of the module whose code runs
// (dispatch::Module); a full name is the ancestral name (the parent's full name, or the root), ".",
// the name ("Unknown" when empty) and, with a parameter, ("<parameter>"). A message is the full name,
// ":", the category and ("<text>"). Names are built once, at the first GetName, emission or assertion;
// from then on the setters are assertion failures.
//
// A message passes on a channel when the server said it serves the channel (asked once per process,
// in the order error, status, debug) and this logger's level is at least the process-wide threshold
// of the channel. Any other log name is redirected to "statusLog" and followed by a notice naming
// it; the answer is then 0.
//
// The log server is outside the system and may fail. A failed creation or call drops the failed
// connection and the emission answers 0 without raising; the next emission tries again. (Left as
// it stood, one failure would have raised into every later caller of the logger.)
//
// Assertions write "Assertion failed: <expression>, file <file>, line <line>[, <message>]" on the
// debug channel under the category "assert" and then end the process abnormally. The ending is a
// seam so that tests can observe it.

#include "brimlock/DLock.h"

#include "platform/dispatch/Variant.h"

#include <QString>

#include <atomic>
#include <functional>

class DLogger {
public:
    DLogger(DLogger* parent, const QString& name, const QString& parameter, bool keepConnection);
    explicit DLogger(bool keepConnection);
    ~DLogger();
    DLogger(const DLogger&) = delete;
    DLogger& operator=(const DLogger&) = delete;

    void Initialize(DLogger* parent, const QString& name, const QString& parameter, bool keepConnection);
    void SetName(const QString& name);
    void SetParameter(const QString& parameter);
    void SetParent(DLogger* parent);
    void KeepConnection(bool keep);
    QString GetName();
    bool IsBuilt() const { return m_builtName; }

    void BuildFullName();
    void BuildAncestralName();
    QString BuildMessage(const QString& category, const QString& text);

    bool EmitToErrorLog(const QString& category, const QString& text);
    bool EmitToStatusLog(const QString& category, const QString& text);
    bool EmitToDebugLog(const QString& category, const QString& text);
    bool Emit(const QString& logName, const QString& category, const QString& text);
    qint32 LogEmitter(const QString& message, const QString& logName);

    qint32 GetErrorLoggingLevel() const { return m_errorLoggingLevel; }
    qint32 GetStatusLoggingLevel() const { return m_statusLoggingLevel; }
    qint32 GetDebugLoggingLevel() const { return m_debugLoggingLevel; }
    void SetErrorLoggingLevel(qint32 level) { m_errorLoggingLevel = level; }
    void SetStatusLoggingLevel(qint32 level) { m_statusLoggingLevel = level; }
    void SetDebugLoggingLevel(qint32 level) { m_debugLoggingLevel = level; }

    qint32 GetErrorLogThreshhold() const { return errorLogThreshhold; }
    qint32 GetStatusLogThreshhold() const { return statusLogThreshhold; }
    qint32 GetDebugLogThreshhold() const { return debugLogThreshhold; }
    void SetErrorLogThreshhold(qint32 level) { errorLogThreshhold = level; }
    void SetStatusLogThreshhold(qint32 level) { statusLogThreshhold = level; }
    void SetDebugLogThreshhold(qint32 level) { debugLogThreshhold = level; }

    void NoOp() { }

    [[noreturn]] void LogAssert(
        const QString& file, const QString& line, const QString& expression, const QString& message);
    [[noreturn]] static void Assert(
        const QString& file, const QString& line, const QString& expression, const QString& message);
    [[noreturn]] void ThrowLogMessage(const QString& category, const QString& text);

    // Process-wide data, public under these names.
    static inline std::atomic<qint32> errorLogThreshhold { 0 };
    static inline std::atomic<qint32> statusLogThreshhold { 0 };
    static inline std::atomic<qint32> debugLogThreshhold { 0 };
    static inline std::atomic<bool> isErrorLogAssigned { false };
    static inline std::atomic<bool> isStatusLogAssigned { false };
    static inline std::atomic<bool> isDebugLogAssigned { false };
    static inline std::atomic<bool> doAssignmentCheck { true };

    // How an assertion ends the process; the default aborts. A test handler may throw to unwind.
    using ProcessEnd = std::function<void(const QString& assertionLine)>;
    static void SetProcessEndForTesting(ProcessEnd end);
    // Back to the state of a new process: thresholds 0, nothing assigned, the check pending.
    static void ResetProcessStateForTesting();

private:
    void connectServer();

    DLogger* m_parent = nullptr;
    QString m_name;
    QString m_parameter;
    QString m_ancestralName;
    QString m_fullName;
    bool m_builtName = false;
    dispatch::Variant m_logServer;
    bool m_keepConnection;
    MutexHandle m_emitMutex;
    qint32 m_errorLoggingLevel = 1;
    qint32 m_statusLoggingLevel = 1;
    qint32 m_debugLoggingLevel = 1;
};

// An assertion failure at the caller's line, through DLogger::Assert (the expression and source as
// texts, the message a QString).
#define BRIMLOCK_FAIL(source, expression, message)                                                           \
    DLogger::Assert(QStringLiteral(source), QString::number(__LINE__), QStringLiteral(expression), message)
