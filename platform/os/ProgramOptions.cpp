/*
 * Wraps QCommandLineParser, registering each option both with the parser and in an ordered list
 * used for the help text. parse() turns the parser's result into a status: 0 after help, 2 after a
 * usage error, -1 to go on. Help is checked before the argument count, so "--help" with missing
 * arguments still ends with 0, while an unknown option is refused first.
 */
#include "platform/os/ProgramOptions.h"

#include <cstdio>

namespace os {

ProgramOptions::ProgramOptions(const QString& program, const QString& synopsis, const QString& description)
    : m_program(program)
    , m_synopsis(synopsis)
    , m_description(description)
    , m_help({ QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("Show this help and exit."))
{
    // Single-dash words are parsed as long options, so "-help" means --help rather than the
    // letters h, e, l and p.
    m_parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    m_parser.addOption(m_help);
    m_options << m_help;
}

void ProgramOptions::addOption(const QCommandLineOption& option)
{
    m_parser.addOption(option);
    m_options << option;
}

void ProgramOptions::setArgumentCount(int minimum, int maximum)
{
    m_minimum = minimum;
    m_maximum = maximum;
}

int ProgramOptions::parse(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return parse(arguments);
}

int ProgramOptions::parse(const QStringList& arguments)
{
    if (!m_parser.parse(arguments))
        return refuse(m_parser.errorText());
    if (m_parser.isSet(m_help)) {
        std::fputs(qPrintable(usage()), stdout);
        std::fflush(stdout);
        return 0;
    }
    const qsizetype count = m_parser.positionalArguments().size();
    // With setArgumentCount(1, 1) and the arguments "a b", the count 2 exceeds the maximum 1, so
    // the message names positional index 1, "b", the first argument too many.
    if (count < m_minimum || count > m_maximum)
        return refuse(count < m_minimum ? QStringLiteral("Missing argument.")
                                        : QStringLiteral("Unexpected argument '%1'.")
                                              .arg(m_parser.positionalArguments().at(m_maximum)));
    return -1;
}

QString ProgramOptions::usage() const
{
    QString text = QStringLiteral("usage: %1 %2\n").arg(m_program, m_synopsis);
    if (!m_description.isEmpty())
        text += u'\n' + m_description + u'\n';
    text += QStringLiteral("\nOptions:\n");
    QList<QPair<QString, QString>> rows;
    // width ends as the widest left column over all shown options, and every row is padded to it.
    qsizetype width = 0;
    for (const QCommandLineOption& option : m_options) {
        if (option.flags().testFlag(QCommandLineOption::HiddenFromHelp))
            continue;
        QStringList names;
        for (const QString& name : option.names())
            names << (name.size() == 1 ? u'-' + name : QStringLiteral("--") + name);
        QString left = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            left += QStringLiteral(" <%1>").arg(option.valueName());
        width = std::max(width, left.size());
        rows.append({ left, option.description() });
    }
    for (const auto& [left, description] : rows) {
        // Descriptions of several lines stay under their first line's column.
        QString indented = description;
        // Continuation lines get width + 4 blanks: the two leading blanks of the row format plus
        // the two between its columns.
        indented.replace(u'\n', u'\n' + QString(width + 4, u' '));
        text += QStringLiteral("  %1  %2\n").arg(left.leftJustified(width), indented);
    }
    return text;
}

int ProgramOptions::refuse(const QString& reason) const
{
    std::fprintf(stderr, "%s: %s\n%s", qPrintable(m_program), qPrintable(reason), qPrintable(usage()));
    std::fflush(stderr);
    return kUsageError;
}

} // namespace os
