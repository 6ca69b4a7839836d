#pragma once
// The run's status log for a test: the log file goes to a private state directory for as long as the
// object lives, and the test reads its entries back.

#include "platform/buslog/LogManager.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

class LogFile {
public:
    LogFile()
        : m_saved(qgetenv("XDG_STATE_HOME"))
    {
        buslog::LogManager::DeleteLogs();
        qputenv("XDG_STATE_HOME", m_dir.path().toUtf8());
        buslog::LogManager::NewLogs("Tolvex");
    }
    ~LogFile()
    {
        buslog::LogManager::DeleteLogs();
        qputenv("XDG_STATE_HOME", m_saved);
    }
    // The entries that contain text, each "time  logger  log  category  text".
    QStringList entries(const QString& text = QString()) const
    {
        QFile f(QString::fromStdString(buslog::LogManager::LogFilePath()));
        QStringList out;
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty() && QString::fromUtf8(line).contains(text))
                out << QString::fromUtf8(line);
        return out;
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
};
