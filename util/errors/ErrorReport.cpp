/*
 * Builds an error record's texts from str_error_handler fields and the run time's error object:
 * lines picks the labelled details by error_kind, text joins the heading and the lines with
 * continuation lines indented, and cause and action derive one-line summaries. A kind other than
 * "sql" or "system" yields only a Kind line, plus the connection and advice lines.
 */
#include "util/errors/ErrorReport.h"

#include "util/log/LogStamp.h"

const QString ErrorReport::kDatabaseMessageIs = QStringLiteral("Database error message is:");

namespace {

QString oneLine(const QString& text)
{
    // simplified trims the ends and turns each run of whitespace, line breaks included, into one
    // blank: "lost\n  link" becomes "lost link".
    return text.simplified();
}

QString firstLine(const QString& text)
{
    // Text up to the first line feed, trimmed; the whole text when there is no line feed.
    return text.section(u'\n', 0, 0).trimmed();
}

QString numberOrNullText(const std::optional<long>& value)
{
    // An absent SQL code prints as "(null)", so it stays distinguishable from a code of 0.
    return value ? QString::number(*value) : QStringLiteral("(null)");
}

} // namespace

QString ErrorReport::heading(const QString& appName, const QDateTime& when)
{
    // An invalid time, such as a record that was never stamped, falls back to now, so the heading
    // still has a date.
    const QDateTime stamp = when.isValid() ? when : QDateTime::currentDateTime();
    const LogStamp texts = LogStamp::of(stamp);
    // LogStamp's date text is optional; without it the ISO form yyyy-MM-dd is used.
    const QString date = texts.dateText.value_or(stamp.date().toString(Qt::ISODate));
    const QString name = appName.isEmpty() ? QStringLiteral("Application") : appName;
    return name + QStringLiteral(" error of ") + date + u' ' + texts.timeText;
}

std::vector<ErrorReport::Line> ErrorReport::lines(
    const str_error_handler& record, const rt::ErrorObject& error)
{
    std::vector<Line> out;
    const QString kind = record.error_kind.value_or(QString());
    if (kind == u"sql") {
        out.push_back({ QStringLiteral("Message"), record.app_message.trimmed() });
        out.push_back({ QStringLiteral("Script"), record.script_name });
        if (const auto status = record.statementStatus()) {
            out.push_back({ QStringLiteral("Database error"), status->sqlerrtext.trimmed() });
            out.push_back({ QStringLiteral("Database code"), QString::number(status->sqldbcode) });
            out.push_back({ QStringLiteral("SQL code"), numberOrNullText(status->sqlcode) });
            out.push_back({ QStringLiteral("Rows"), QString::number(status->sqlnrows) });
            // Returned data is listed only when present; the other status values appear even when
            // they are zero.
            if (!status->sqlreturndata.isEmpty())
                out.push_back({ QStringLiteral("Returned"), status->sqlreturndata });
        }
        if (const sql::Transaction* trans = record.trans) {
            out.push_back({ QStringLiteral("DBMS"), trans->DBMS });
            out.push_back({ QStringLiteral("Database"), trans->Database });
            out.push_back({ QStringLiteral("Server"), trans->ServerName });
            out.push_back({ QStringLiteral("Parameters"), trans->maskedDbParm() });
        }
    } else if (kind == u"system") {
        out.push_back({ QStringLiteral("Error"), error.Text });
        out.push_back({ QStringLiteral("Number"), QString::number(error.Number) });
        out.push_back({ QStringLiteral("Window"), error.WindowMenu });
        out.push_back({ QStringLiteral("Object"), error.Object });
        out.push_back({ QStringLiteral("Event"), error.ObjectEvent });
        out.push_back({ QStringLiteral("Line"), QString::number(error.Line) });
    } else {
        // For neither kind, the kind itself is named, or "(none)" when the record has none, so the
        // report still shows what was routed.
        out.push_back({ QStringLiteral("Kind"), record.error_kind.value_or(QStringLiteral("(none)")) });
    }
    if (!record.connection_lost.isEmpty())
        out.push_back({ QStringLiteral("Connection"), record.connection_lost });
    if (!record.display_text.trimmed().isEmpty())
        out.push_back({ QStringLiteral("Advice"), record.display_text.trimmed() });
    return out;
}

QString ErrorReport::text(
    const QString& appName, const str_error_handler& record, const rt::ErrorObject& error)
{
    QStringList out { heading(appName, record.when) };
    const QString indent(kIndent, u' ');
    for (const Line& line : lines(record, error)) {
        QString value = line.value;
        // CRLF is folded to LF first; otherwise a CR would be left at the end of each indented
        // line.
        value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Each further line of a value gets kIndent blanks: "a\nb" under label X becomes "X: a"
        // and then "    b".
        value.replace(u'\n', u'\n' + indent);
        out << line.label + QStringLiteral(": ") + value;
    }
    return out.join(u'\n');
}

QString ErrorReport::cause(const str_error_handler& record, const rt::ErrorObject& error)
{
    // A lost connection's reason wins over every kind.
    if (!record.connection_lost.isEmpty())
        return oneLine(record.connection_lost);
    const QString kind = record.error_kind.value_or(QString());
    if (kind == u"sql") {
        const auto status = record.statementStatus();
        return status ? oneLine(status->sqlerrtext) : QString();
    }
    if (kind == u"system") {
        // The offset skips the marker itself; the rest, however many lines it has, is folded into
        // one.
        const qsizetype at = error.Text.indexOf(kDatabaseMessageIs);
        if (at >= 0)
            return oneLine(error.Text.mid(at + kDatabaseMessageIs.size()));
        // An application that has to close says why, whatever the error.
        if (record.ends_application)
            return oneLine(error.Text);
    }
    return QString();
}

QString ErrorReport::action(const str_error_handler& record, const rt::ErrorObject& error)
{
    const QString kind = record.error_kind.value_or(QString());
    QString what, where;
    if (kind == u"sql") {
        what = firstLine(record.app_message);
        where = record.script_name.trimmed();
    } else if (kind == u"system") {
        what = firstLine(error.Text);
        where = error.WindowMenu.trimmed();
    }
    // Strips every trailing full stop, so "Failed..." becomes "Failed".
    while (what.endsWith(u'.'))
        what.chop(1);
    if (what.isEmpty())
        return QStringLiteral("Error report");
    // An sql error without a script, or a system error without a window, gives the message alone.
    return where.isEmpty() ? what : what + QStringLiteral(" - ") + where;
}
