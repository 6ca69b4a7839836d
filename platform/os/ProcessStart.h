#pragma once
// Starting other programs: always a program and an argument list, never a command line handed to a
// shell, so names and arguments reach the program exactly as given (blanks, quotes, ";" and "$" are
// plain characters). The started program inherits the current directory and environment unless a
// folder is given.

#include <QString>
#include <QStringList>

namespace os {

// Starts the program and returns at once. false when it could not be started (missing file, no right
// to execute). pid receives the process id when given.
bool StartDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory = {},
    qint64* pid = nullptr);

struct RunResult {
    bool started = false; // false: the program could not be started
    bool finished = false; // false: it crashed or the wait ran out
    int exitCode = -1;
    QByteArray standardOutput;
};

// Starts the program and waits until it ends (timeoutMs < 0: no limit), keeping its output.
RunResult RunAndWait(const QString& program, const QStringList& arguments, int timeoutMs = -1,
    const QString& workingDirectory = {});

} // namespace os
