#include "platform/buslog/LogManager.h"

#include "platform/os/AppendFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace buslog {

namespace {

struct State {
    std::mutex lock;
    int file = -1; // appended to by this process alone, under the lock above
    std::string path;
    bool verbose = false;
    std::unique_ptr<DLogger> appLogger;
    bool started = false;
};

State& state()
{
    static State s;
    return s;
}

// $XDG_STATE_HOME, else ~/.local/state: where per-user run logs belong.
QString stateDirectory()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + "/.local/state";
    return base;
}

// Control characters in a text would break the one-entry-one-line rule of the file.
std::string oneLine(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return out;
}

} // namespace

bool LogManager::NewLogs(const AnsiString& appName)
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    if (s.started)
        return s.file >= 0;
    s.started = true;
    s.appLogger = std::make_unique<DLogger>(0, appName, nullptr);
    const QString dir = stateDirectory() + "/" + QString::fromStdString(appName).toLower();
    if (!QDir().mkpath(dir))
        return false;
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    const QString file = QString("%1/%2-%3-%4.log")
                             .arg(dir, QString::fromStdString(appName), stamp)
                             .arg(QCoreApplication::applicationPid());
    s.path = QDir::toNativeSeparators(file).toStdString();
    s.file = os::OpenForAppend(QString::fromStdString(s.path), 0666);
    if (s.file < 0)
        s.path.clear();
    return s.file >= 0;
}

void LogManager::DeleteLogs()
{
    State& s = state();
    std::unique_ptr<DLogger> logger;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.file >= 0)
            ::close(s.file);
        s.file = -1;
        s.path.clear();
        s.started = false;
        logger = std::move(s.appLogger);
    }
}

Emitter& LogManager::GetStatusLog()
{
    State& s = state();
    std::lock_guard<std::mutex> guard(s.lock);
    // Callers may write a reason before NewLogs; such entries go nowhere but must not crash.
    if (!s.appLogger)
        s.appLogger = std::make_unique<DLogger>(0, "log", nullptr);
    return *s.appLogger;
}

void LogManager::SetVerbose(bool on)
{
    std::lock_guard<std::mutex> guard(state().lock);
    state().verbose = on;
}

std::string LogManager::LogFilePath()
{
    std::lock_guard<std::mutex> guard(state().lock);
    return state().path;
}

void LogManager::Write(
    const DLogger* logger, const AnsiString& logName, const AnsiString& category, const AnsiString& text)
{
    State& s = state();
    const std::string stamp = QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss.zzz").toStdString();
    const std::string line = stamp + "  " + (logger ? logger->builtName : std::string("-")) + "  " + logName
        + "  " + oneLine(category) + "  " + oneLine(text) + "\n";
    std::lock_guard<std::mutex> guard(s.lock);
    // A line that does not go in (a full disk) is lost whole: the run's log is where failures are
    // told, so none is left to tell; the verbose copy below still shows it.
    if (s.file >= 0)
        (void)os::AppendRecord(s.file, QByteArray::fromStdString(line));
    if (s.verbose)
        std::fputs(line.c_str(), stderr);
}

} // namespace buslog
