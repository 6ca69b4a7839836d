/*
 * Converts the filter and sort rows to and from one saved text with ";;" between fields. It also
 * checks rows read back from that text against what the dialog itself could write. Packing joins
 * every field of every row; reading splits the text back field by field, within a length limit and
 * a row limit. The checks accept a row only when its column is listed, and its operator, joining
 * word, parentheses or direction come from the known sets.
 */
#include "sorvane/CriteriaText_p.h"

#include "util/text/f_get_next_parm.h"

#include "platform/core/TextFunctions.h"

namespace criteria {

namespace {

const QString kSeparator = QString::fromLatin1(kFieldSeparator);

// A null field from f_get_next_parm becomes an empty string.
QString nextField(rt::Nullable<QString>& rest)
{
    return f_get_next_parm(rest, kSeparator).value_or(QString());
}

// True for an empty text and for text made only of the given parenthesis and blanks. "( (" passes;
// "(x" fails.
bool onlyOf(const QString& text, QChar paren)
{
    for (QChar c : text)
        if (c != paren && c != u' ')
            return false;
    return true;
}

} // namespace

// "a;" followed by the separator would give "a;;;", which reads back as "a" with ";" joined to the
// field after it.
bool fieldCanBeSaved(const QString& field)
{
    return !field.contains(kSeparator) && !field.endsWith(u';');
}

// An empty vector also gives "", since the loop adds nothing.
QString packFilterRows(const std::vector<str_expression>& rows)
{
    if (rows.size() == 1 && rt::Trim(rows.front().column).isEmpty())
        return QString();
    QString text;
    for (const str_expression& r : rows) {
        if (!text.isEmpty())
            text += kSeparator;
        text += QStringList { r.left_paren, r.column, r.oper, r.value, r.right_paren, r.and_or }.join(
            kSeparator);
    }
    // Only the ends of the whole text are trimmed. Blanks inside fields stay as written.
    return rt::Trim(text);
}

QString packSortRows(const std::vector<SortRow>& rows)
{
    if (rows.size() == 1 && rt::Trim(rows.front().column).isEmpty())
        return QString();
    QString text;
    for (const SortRow& r : rows) {
        if (!text.isEmpty())
            text += kSeparator;
        text += r.column + kSeparator + r.order;
    }
    return rt::Trim(text);
}

// The length is checked before any split. A text long enough for a 501st row fails as a whole, not
// cut at 500. A last row with no text left keeps an empty and_or.
std::optional<std::vector<str_expression>> readFilterText(const QString& text)
{
    if (text.size() > kMaxSavedTextLength)
        return std::nullopt;
    std::vector<str_expression> rows;
    rt::Nullable<QString> rest = text;
    while (!rest->isEmpty()) {
        if (qsizetype(rows.size()) == kMaxSavedRows)
            return std::nullopt;
        str_expression row;
        row.left_paren = nextField(rest);
        row.column = nextField(rest);
        row.oper = nextField(rest);
        row.value = nextField(rest);
        row.right_paren = nextField(rest);
        if (!rest->isEmpty())
            row.and_or = nextField(rest);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Same limits as the filter text. Each row takes two fields, and a trailing column without an
// order gets an empty order.
std::optional<std::vector<SortRow>> readSortText(const QString& text)
{
    if (text.size() > kMaxSavedTextLength)
        return std::nullopt;
    std::vector<SortRow> rows;
    rt::Nullable<QString> rest = text;
    while (!rest->isEmpty()) {
        if (qsizetype(rows.size()) == kMaxSavedRows)
            return std::nullopt;
        SortRow row;
        row.column = nextField(rest);
        row.order = nextField(rest);
        rows.push_back(std::move(row));
    }
    return rows;
}

const QStringList& filterOperators()
{
    static const QStringList operators { QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
        QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("begins"),
        QStringLiteral("contains"), QStringLiteral("ends") };
    return operators;
}

bool isJoiningWord(const QString& andOr)
{
    const QString word = rt::Trim(andOr);
    return word.isEmpty() || word.compare(u"AND", Qt::CaseInsensitive) == 0
        || word.compare(u"OR", Qt::CaseInsensitive) == 0;
}

// Only an empty order, "a" or "d" passes, and case matters here.
bool isSortOrder(const QString& order)
{
    return order.isEmpty() || order == u"a" || order == u"d";
}

// A blank column or operator passes, but the joining word and both parentheses are checked on
// every row.
bool filterRowsUsable(const std::vector<str_expression>& rows, const QStringList& objectNames)
{
    for (const str_expression& r : rows) {
        if (!r.column.isEmpty() && !objectNames.contains(r.column))
            return false;
        if (!r.oper.isEmpty() && !filterOperators().contains(r.oper))
            return false;
        if (!isJoiningWord(r.and_or) || !onlyOf(r.left_paren, u'(') || !onlyOf(r.right_paren, u')'))
            return false;
    }
    return true;
}

bool sortRowsUsable(const std::vector<SortRow>& rows, const QStringList& objectNames)
{
    // Unlike the filter check, a blank column fails unless the list itself holds an empty name.
    for (const SortRow& r : rows)
        if (!objectNames.contains(r.column) || !isSortOrder(r.order))
            return false;
    return true;
}

} // namespace criteria
