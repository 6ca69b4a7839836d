#include "platform/buslog/LogManager.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>
#include <memory>
#include <mutex>

namespace buslog {

namespace {

struct State {
    std::mutex lock;
    std::FILE* file = nullptr;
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
        return s.file != nullptr;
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
    s.file = std::fopen(s.path.c_str(), "a");
    if (!s.file)
        s.path.clear();
    return s.file != nullptr;
}

void LogManager::DeleteLogs()
{
    State& s = state();
    std::unique_ptr<DLogger> logger;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.file)
            std::fclose(s.file);
        s.file = nullptr;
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
    if (s.file) {
        std::fputs(line.c_str(), s.file);
        std::fflush(s.file);
    }
    if (s.verbose)
        std::fputs(line.c_str(), stderr);
}

} // namespace buslog
