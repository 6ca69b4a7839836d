#pragma once
// The command line of every program of the tree, as a Linux user expects it: "--help" (or "-h")
// prints the usage on standard output and the program ends with status 0; an unknown option, a
// missing option value or a wrong number of arguments prints the reason and the usage on standard
// error and the program ends with status 2 (the usual status of a usage error). Options keep the
// spelling each program has always had.
//
// Parsing needs no application object, so a program answers --help before it opens a display.
// Qt's own start-up options (-platform, -style) are not accepted: set QT_QPA_PLATFORM instead.
// Nothing here throws.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace os {

class ProgramOptions {
public:
    // synopsis: what follows the program's name on the usage line ("[options] <outdir>").
    ProgramOptions(const QString& program, const QString& synopsis, const QString& description);

    void addOption(const QCommandLineOption& option);
    // Arguments that are not options: at least minimum and at most maximum of them.
    void setArgumentCount(int minimum, int maximum);

    // Parses argv (the program's own name first). Answers -1 when the program goes on; otherwise
    // the exit status, after the usage went to the right stream.
    int parse(int argc, char** argv);
    int parse(const QStringList& arguments);

    bool isSet(const QCommandLineOption& option) const { return m_parser.isSet(option); }
    QString value(const QCommandLineOption& option) const { return m_parser.value(option); }
    QStringList values(const QCommandLineOption& option) const { return m_parser.values(option); }
    QStringList arguments() const { return m_parser.positionalArguments(); }

    QString usage() const;
    // For a value the program itself refuses after parsing: prints the reason and the usage on
    // standard error and answers the usage-error status.
    int refuse(const QString& reason) const;

    static constexpr int kUsageError = 2;

private:
    QString m_program;
    QString m_synopsis;
    QString m_description;
    QCommandLineParser m_parser;
    QList<QCommandLineOption> m_options;
    QCommandLineOption m_help;
    int m_minimum = 0;
    int m_maximum = 0;
};

} // namespace os
