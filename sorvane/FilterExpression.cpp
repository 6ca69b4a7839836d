/*
 * Turns criteria rows into one filter expression. buildFilter walks the rows in order and checks
 * each row's fields. It looks up the types of the row's column and value through objectNames and
 * the columnType callback, then writes one condition per row, taking typed values through
 * dateLiteral, dateTimeLiteral or valueLiteral. Conditions and their joining texts are collected
 * apart and joined only after the last row. The first failing check leaves through fail, which
 * records the row, message and cursor column.
 */
#include "sorvane/FilterExpression_p.h"

#include "sorvane/CriteriaText_p.h"
#include "util/dates/f_convert_string_to_date.h"

#include "platform/core/DateTimeText.h"
#include "platform/core/Decimal.h"
#include "platform/core/QuotedText.h"
#include "platform/core/TextFunctions.h"
#include "platform/core/Value.h"
#include "platform/grid/ColumnType.h"
#include "platform/grid/Expression.h"
#include "platform/grid/ExpressionLiteral.h"

#include <QRegularExpression>

namespace criteria {

namespace {

const QString kDateMessage = QStringLiteral("Criteria is not a valid date format.");
const QString kDateTimeMessage = QStringLiteral("Criteria is not a valid date-time format.");

// A value the filter cannot use for a field that holds numbers: which field and which value.
QString notANumber(const QString& field, const QString& value)
{
    // An empty value gets its own wording; any other value appears through rt::isolated inside
    // double quotes, after the field's label.
    return QStringLiteral("An error occurred with the filter: ") + field
        + QStringLiteral(" takes a number, not ")
        + (value.isEmpty() ? QStringLiteral("an empty value.")
                           : u'"' + rt::isolated(value) + QStringLiteral("\"."));
}

bool isTextType(const QString& type)
{
    // columnKind yields an optional kind, so a type it does not know, such as the "" that typeOf
    // gives for an unlisted name, counts as not text.
    return grid::columnKind(type) == grid::ColKind::Char;
}

// The date as f_convert_string_to_date reads it, when the engine's Date() reads the same day.
bool validDate(const QString& text)
{
    rt::Nullable<QDate> date;
    QString message;
    // A zero return or a null date from the converter refuses the text.
    if (f_convert_string_to_date(text, date, message) == 0 || !date)
        return false;
    // Both readers must give the same day: with a day-first g_date_format and a month-first
    // workstation, "03/04/2024" reads as two different days and is refused.
    return rt::Date(text) == *date;
}

} // namespace

std::optional<QString> dateLiteral(const QString& value)
{
    if (!validDate(value))
        return std::nullopt;
    return QStringLiteral("Date(") + grid::quoted(value) + u')';
}

std::optional<QString> dateTimeLiteral(const QString& value)
{
    const QString trimmed = rt::Trim(value);
    // The first blank splits the date from the time: "01/02/2024 13:45" gives "01/02/2024" and
    // "13:45". A value without a blank is refused, and any further blanks stay in the time text
    // for rt::IsTime to judge.
    const qsizetype blank = trimmed.indexOf(u' ');
    if (blank < 0)
        return std::nullopt;
    const QString date = trimmed.left(blank);
    const QString time = trimmed.mid(blank + 1);
    if (!validDate(date) || !rt::IsTime(time))
        return std::nullopt;
    return QStringLiteral("DateTime(Date(") + grid::quoted(date) + QStringLiteral("), Time(")
        + grid::quoted(time) + QStringLiteral("))");
}

std::optional<QString> valueLiteral(const QString& columnType, const QString& value)
{
    const QString type = rt::Lower(columnType);
    if (isTextType(type))
        return grid::quoted(rt::Upper(value));
    if (grid::columnKind(type) == grid::ColKind::Time) {
        // A text that is no time reads as midnight, as the run time's Time() does.
        const QTime t = rt::Time(value).value_or(QTime(0, 0));
        // Hour and minute are written without padding and seconds are dropped, so "09:05" becomes
        // "9:5" inside Time (...).
        return QStringLiteral("Time (") + grid::quoted(QStringLiteral("%1:%2").arg(t.hour()).arg(t.minute()))
            + u')';
    }
    // A number as typed when it is written the way the expression language writes numbers; any
    // other text the number reader takes (an exponent, a plus sign) as its plain digits.
    const QString trimmed = rt::Trim(value);
    const auto number = rt::Decimal::parse(trimmed);
    if (!number)
        return std::nullopt;
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    // Text matching plain, such as "-12.50", is kept as typed; other text the reader accepts is
    // rewritten by grid::literal from the parsed number.
    return plain.match(trimmed).hasMatch() ? trimmed : grid::literal(rt::Value::fromDecimal(*number));
}

FilterBuild buildFilter(const std::vector<str_expression>& rows, const QStringList& objectNames,
    const QStringList& objectTags, const ColumnTypeOf& columnType, const QString& description)
{
    FilterBuild b;
    const int count = int(rows.size());
    // Each part is its condition and its joining text, kept apart so that the joining text of
    // the last part can become a blank.
    std::vector<std::pair<QString, QString>> parts;
    // Every early return copies b with status 0 and the 1-based row, and with "" as the cursor
    // column unless a field name is given.
    auto fail = [&b](int row, const QString& message, const QString& cursor = QString()) {
        b.status = 0;
        b.row = row;
        b.message = message;
        b.cursorColumn = cursor;
        return b;
    };
    // The field as the user picked it: its tag, else its name.
    auto labelOf = [&](const QString& name) {
        const qsizetype k = objectNames.indexOf(name);
        // A tag that is missing from a shorter objectTags list, or is empty, falls back to the
        // name.
        return k >= 0 && k < objectTags.size() && !objectTags[k].isEmpty() ? objectTags[k] : name;
    };
    auto typeOf = [&](const QString& name) {
        QString type;
        // Every listed object is scanned, so the last of duplicate names decides the type; a name
        // not listed gives "", which marks a value as typed rather than a column.
        for (const QString& listed : objectNames)
            if (listed == name)
                type = rt::Lower(columnType(listed));
        return type;
    };

    for (int i = 1; i <= count; ++i) {
        const str_expression& r = rows[std::size_t(i - 1)];
        const QString& column = r.column;
        QString value = r.value;
        // The double quote is checked before the field checks, so its message wins when both
        // apply.
        if (value.contains(u'"'))
            return fail(i, description + QStringLiteral(" cannot contain double quotes."));
        const std::pair<const QString*, const char*> fields[]
            = { { &r.left_paren, "left_paren" }, { &r.column, "column" }, { &r.oper, "oper" },
                  { &r.value, "value" }, { &r.right_paren, "right_paren" }, { &r.and_or, "and_or" } };
        // The first field that fails, in this order, names the cursor column.
        for (const auto& [text, name] : fields)
            if (!fieldCanBeSaved(*text))
                return fail(i, description + QStringLiteral(" cannot contain ';;' or end with ';'."),
                    QString::fromLatin1(name));
        if (column.isEmpty() && value.isEmpty() && count == 1)
            b.singleEmptyRow = true;
        // A row without a column adds no part and skips the And/Or check, even when its value is
        // set.
        if (column.isEmpty())
            continue;

        const QString colType = typeOf(column);
        const QString criteriaType = typeOf(value);
        // A typed value that equals a listed object's name is taken as that column.
        const bool valueIsColumn = !criteriaType.isEmpty();
        if (valueIsColumn && criteriaType != colType)
            return fail(i,
                QStringLiteral("Fields specified within Field and Criteria are not of the same data type."));

        QString condition = r.left_paren;
        const QString& op = r.oper;
        static const QStringList comparisons { QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
            QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=") };
        if (comparisons.contains(op)) {
            // Only = and <> treat an empty value as a null test; the other comparisons carry an
            // empty value on as typed, and it must pass that type's check.
            if (value.isEmpty() && op == u"=") {
                condition += QStringLiteral("IsNull(") + column + u')';
            } else if (value.isEmpty() && op == u"<>") {
                condition += QStringLiteral("Not IsNull(") + column + u')';
            } else if (const std::optional<grid::ColKind> kind = grid::columnKind(colType);
                       kind == grid::ColKind::Date || kind == grid::ColKind::DateTime) {
                const bool withTime = kind == grid::ColKind::DateTime;
                if (!valueIsColumn) {
                    const auto literal = withTime ? dateTimeLiteral(value) : dateLiteral(value);
                    if (!literal)
                        return fail(i, withTime ? kDateTimeMessage : kDateMessage);
                    value = *literal;
                }
                // No blanks surround the operator: column dob with ">=" gives dob>=Date(...), with
                // the date quoted by grid::quoted.
                condition += column + op + value;
            } else if (isTextType(colType)) {
                condition += QStringLiteral("Upper(") + column + u')' + op
                    + (valueIsColumn ? QStringLiteral("Upper(") + value + u')'
                                     : *valueLiteral(colType, value));
            } else {
                if (!valueIsColumn) {
                    const auto literal = valueLiteral(colType, value);
                    if (!literal)
                        return fail(i, notANumber(labelOf(column), value));
                    value = *literal;
                }
                condition += column + op + value;
            }
        } else if (op == u"begins" || op == u"contains" || op == u"ends") {
            if (!isTextType(colType))
                return fail(i,
                    QStringLiteral("The '") + op
                        + QStringLiteral("' operator can only be used for text fields."));
            // Only contains may take a selected column; begins and ends need a typed value.
            if (op != u"contains" && valueIsColumn)
                return fail(i,
                    QStringLiteral("The '") + op
                        + QStringLiteral(
                            "' operator cannot be used when the criteria is a selected column."));
            condition += QStringLiteral("Match(Upper(") + column + QStringLiteral("), ");
            if (op == u"contains" && valueIsColumn)
                condition += QStringLiteral("Upper(") + value + QStringLiteral("))");
            else
                condition += grid::quoted((op == u"begins" ? QStringLiteral("^") : QString())
                                 + rt::Upper(value) + (op == u"ends" ? QStringLiteral("$") : QString()))
                    + u')';
        }

        condition += r.right_paren;
        QString joining = r.and_or;
        // The check uses the grid position, so a row with a column followed only by empty rows
        // still needs And/Or; whitespace alone counts as none.
        if (rt::Trim(joining).isEmpty() && i < count)
            return fail(i, QStringLiteral("Please specify 'And' or 'Or'."), QStringLiteral("and_or"));
        if (i == count) {
            joining = QStringLiteral(" ");
            b.lastRowBlanked = true;
        } else {
            joining = u' ' + joining + u' ';
        }
        parts.emplace_back(condition, joining);
    }

    if (!parts.empty())
        parts.back().second = QStringLiteral(" ");
    for (const auto& [condition, joining] : parts)
        b.expression += condition + joining;
    // Success reports one past the last row.
    b.row = count + 1;
    return b;
}

} // namespace criteria
