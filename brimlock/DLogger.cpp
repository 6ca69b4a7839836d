/*
 * Names are assembled lazily and frozen, and messages are formatted from the frozen full name.
 * LogEmitter filters each message by channel and level before sending it to the log server under
 * the emit mutex. Which channels the server serves is asked on the first successful connection and
 * kept in process-wide flags. The assertion path logs on the debug channel, runs the test handler
 * if one is set, and then aborts.
 */
#include "brimlock/DLogger.h"

#include "platform/dispatch/ClassRegistry.h"
#include "platform/dispatch/Exception.h"
#include "platform/dispatch/Invoke.h"

#include <cstdlib>
#include <mutex>

namespace {

const QString kErrorLog = QStringLiteral("errorLog");
const QString kStatusLog = QStringLiteral("statusLog");
const QString kDebugLog = QStringLiteral("debugLog");
const QString kQuote = QStringLiteral("\"");

std::mutex g_endGuard;
// A function-local static, so the handler exists before any logger uses it; g_endGuard guards
// every read and write.
DLogger::ProcessEnd& processEnd()
{
    static DLogger::ProcessEnd end;
    return end;
}

QString quoted(const QString& text)
{
    // Example: text abc becomes ("abc").
    return QStringLiteral("(") + kQuote + text + kQuote + QStringLiteral(")");
}

} // namespace

DLogger::DLogger(DLogger* parentLogger, const QString& loggerName, const QString& loggerParameter, bool keep)
    : m_keepConnection(keep)
{
    Initialize(parentLogger, loggerName, loggerParameter, keep);
}

DLogger::DLogger(bool keep)
    : DLogger(nullptr, QStringLiteral("Unknown"), QStringLiteral("Unknown"), keep)
{
}

DLogger::~DLogger()
{
    // The server is released without a call on it.
    m_logServer = dispatch::Variant();
    // A logger that never emitted has no handle, and DestroyMutex raises on a null one, hence the
    // check.
    if (m_emitMutex)
        DestroyMutex(m_emitMutex);
}

void DLogger::Initialize(
    DLogger* parentLogger, const QString& loggerName, const QString& loggerParameter, bool keep)
{
    SetName(loggerName);
    SetParameter(loggerParameter);
    SetParent(parentLogger);
    KeepConnection(keep);
}

void DLogger::SetName(const QString& loggerName)
{
    // LogAssert does not return, so any setter call after the name is built ends the process.
    if (m_builtName)
        LogAssert(QStringLiteral("DLogger"), QString::number(__LINE__), QStringLiteral("!builtName"),
            QStringLiteral("DLogger::SetName() : Logger already built."));
    m_name = loggerName;
}

void DLogger::SetParameter(const QString& loggerParameter)
{
    if (m_builtName)
        LogAssert(QStringLiteral("DLogger"), QString::number(__LINE__), QStringLiteral("!builtName"),
            QStringLiteral("DLogger::SetParameter() : Logger already built."));
    m_parameter = loggerParameter;
}

void DLogger::SetParent(DLogger* parentLogger)
{
    if (m_builtName)
        LogAssert(QStringLiteral("DLogger"), QString::number(__LINE__), QStringLiteral("!builtName"),
            QStringLiteral("DLogger::SetParent() : Logger already built."));
    m_parent = parentLogger;
}

void DLogger::KeepConnection(bool keep)
{
    m_keepConnection = keep;
}

QString DLogger::GetName()
{
    BuildFullName();
    return m_fullName;
}

void DLogger::BuildAncestralName()
{
    if (m_builtName)
        LogAssert(QStringLiteral("DLogger"), QString::number(__LINE__), QStringLiteral("!builtName"),
            QStringLiteral("DLogger::BuildAncestralName() : Logger already built."));
    // GetName builds the parent's name first, so m_fullName is filled before it is copied.
    if (m_parent && !m_parent->GetName().isEmpty())
        m_ancestralName = m_parent->m_fullName;
    else
        m_ancestralName = QStringLiteral("App") + quoted(dispatch::Module::current().title());
}

void DLogger::BuildFullName()
{
    // Only the first call does the work; later calls keep the frozen name.
    if (m_builtName)
        return;
    if (m_name.isEmpty())
        m_name = QStringLiteral("Unknown");
    BuildAncestralName();
    // Example: parent full name App("Demo").Db, name Query, parameter 7 gives
    // App("Demo").Db.Query("7").
    m_fullName = m_ancestralName + u'.' + m_name;
    if (!m_parameter.isEmpty())
        m_fullName += quoted(m_parameter);
    m_builtName = true;
    // Once built, only m_fullName is read again, so the pieces are dropped.
    m_name.clear();
    m_parameter.clear();
    m_ancestralName.clear();
}

QString DLogger::BuildMessage(const QString& category, const QString& text)
{
    BuildFullName();
    // Example: category info and text started give App("Demo").Db:info("started").
    return m_fullName + u':' + category + quoted(text);
}

bool DLogger::EmitToErrorLog(const QString& category, const QString& text)
{
    return Emit(kErrorLog, category, text);
}

bool DLogger::EmitToStatusLog(const QString& category, const QString& text)
{
    return Emit(kStatusLog, category, text);
}

bool DLogger::EmitToDebugLog(const QString& category, const QString& text)
{
    return Emit(kDebugLog, category, text);
}

bool DLogger::Emit(const QString& logName, const QString& category, const QString& text)
{
    // A redirected message always reports false because LogEmitter then answers 0.
    return LogEmitter(BuildMessage(category, text), logName) != 0;
}

void DLogger::connectServer()
{
    m_logServer = dispatch::Variant();
    m_logServer = dispatch::CreateOleObject(QStringLiteral("Quorvanta.DLog"));
    // The three flags are only ever set to true here. If one of the calls raises,
    // doAssignmentCheck stays true and the next connection asks again.
    if (!doAssignmentCheck)
        return;
    // LogEmitter already holds this mutex; the second lock only nests.
    DLock again(m_emitMutex); // the mutex is recursive for this thread
    if (dispatch::call(m_logServer, QStringLiteral("IsErrorLogAssigned")).toInt())
        isErrorLogAssigned = true;
    if (dispatch::call(m_logServer, QStringLiteral("IsStatusLogAssigned")).toInt())
        isStatusLogAssigned = true;
    if (dispatch::call(m_logServer, QStringLiteral("IsDebugLogAssigned")).toInt())
        isDebugLogAssigned = true;
    doAssignmentCheck = false;
}

qint32 DLogger::LogEmitter(const QString& message, const QString& logName)
{
    // The mutex is opened on the first emission, not with the logger: every server method makes a
    // tracer logger that normally writes nothing, and opening a machine-wide mutex for each is costly.
    if (!m_emitMutex)
        m_emitMutex = OpenNamedMutex(QStringLiteral("ClientEmitMutex"));
    // A null handle from OpenNamedMutex makes this lock raise to the caller, since it comes before
    // the try block.
    DLock lock(m_emitMutex);
    qint32 result = 0;
    try {
        // Without keep, a new server object is made for every emission and dropped again at the
        // end.
        if (!m_keepConnection || m_logServer.isEmpty())
            connectServer();

        QString channel = logName;
        bool passes = false;
        bool redirected = false;
        if (logName == kErrorLog) {
            passes = isErrorLogAssigned && m_errorLoggingLevel >= errorLogThreshhold;
        } else if (logName == kDebugLog) {
            passes = isDebugLogAssigned && m_debugLoggingLevel >= debugLogThreshhold;
        } else {
            // Example: "auditLog" is sent on statusLog, followed by a notice naming auditLog, and
            // the answer becomes 0.
            redirected = logName != kStatusLog;
            channel = kStatusLog;
            passes = isStatusLogAssigned && m_statusLoggingLevel >= statusLogThreshhold;
        }
        if (passes) {
            // The server's answer becomes the result unless the message was redirected.
            result = dispatch::call(m_logServer, QStringLiteral("Emit"), { message, channel }).toInt();
            if (redirected) {
                // BuildMessage prefixes the notice with this logger's full name and the category
                // error.
                const QString notice = BuildMessage(QStringLiteral("error"),
                    QStringLiteral("This object's previous log message was to an")
                        + QStringLiteral(" unknown log (") + logName + QStringLiteral(") and was")
                        + QStringLiteral(" redirected to the statusLog"));
                dispatch::call(m_logServer, QStringLiteral("Emit"), { notice, kStatusLog });
                result = 0;
            }
        }
    } catch (const dispatch::Exception&) {
        // The log server failed: forget it, skip this message, and try again next time.
        m_logServer = dispatch::Variant();
        result = 0;
    }
    // Runs after both success and failure, so a non-kept connection never outlives the emission.
    if (!m_keepConnection)
        m_logServer = dispatch::Variant();
    return result;
}

void DLogger::LogAssert(
    const QString& file, const QString& line, const QString& expression, const QString& message)
{
    QString text = QStringLiteral("Assertion failed: ") + expression + QStringLiteral(", file ") + file
        + QStringLiteral(", line ") + line;
    if (!message.isEmpty())
        text += QStringLiteral(", ") + message;
    Emit(kDebugLog, QStringLiteral("assert"), text);
    ProcessEnd end;
    {
        std::lock_guard<std::mutex> lock(g_endGuard);
        // The handler is copied under the guard and run outside it, so it may throw or replace the
        // handler without deadlock.
        end = processEnd();
    }
    if (end)
        end(text);
    // Reached when no handler is set or the handler returns.
    std::abort();
}

void DLogger::Assert(
    const QString& file, const QString& line, const QString& expression, const QString& message)
{
    // Its full name is App("<title>").NonLogger("Asserter"); with default level 1 and threshold 0
    // it passes whenever the server serves debugLog.
    DLogger asserter(nullptr, QStringLiteral("NonLogger"), QStringLiteral("Asserter"), true);
    asserter.LogAssert(file, line, expression, message);
}

void DLogger::ThrowLogMessage(const QString& category, const QString& text)
{
    // The exception text has the same format as a logged message.
    throw dispatch::Exception(BuildMessage(category, text));
}

void DLogger::SetProcessEndForTesting(ProcessEnd end)
{
    std::lock_guard<std::mutex> lock(g_endGuard);
    processEnd() = std::move(end);
}

void DLogger::ResetProcessStateForTesting()
{
    // The thresholds, assigned flags and pending check are static atomics shared by all loggers,
    // so tests reset them here.
    errorLogThreshhold = 0;
    statusLogThreshhold = 0;
    debugLogThreshhold = 0;
    isErrorLogAssigned = false;
    isStatusLogAssigned = false;
    isDebugLogAssigned = false;
    doAssignmentCheck = true;
}
