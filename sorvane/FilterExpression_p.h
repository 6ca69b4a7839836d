#pragma once
// The filter dialog's OK step without its window: criteria rows checked and turned into one
// filter expression of the grid's expression language.
//
// Per row with a column: left_paren, the condition, right_paren and the joining text
// (" " + and_or + " "; a single blank for the last grid row, and for the last row that gives a
// part, so the expression never ends in a dangling AND/OR). Rows without a column add nothing.
// Conditions by operator, then by the column's type (Describe ".coltype", lower case):
//   = / <> with an empty value     IsNull(col) / Not IsNull(col)
//   comparisons, value a column    col op other; text columns Upper(col) op Upper(other)
//   comparisons, value typed       datetime: DateTime(Date('d'), Time('t')); date: Date('d');
//                                  text: Upper(col) op 'VALUE'; time: Time ('h:m');
//                                  any other type: the value, which must be a number
//   begins/contains/ends           Match(Upper(col), '^VALUE' / 'VALUE' / 'VALUE$'); contains
//                                  with a column: Match(Upper(col), Upper(other))
// Typed values enter only as literals of grid::quoted (a tilde or quote in the value stays part
// of the value) or as a number read back from its digits, so no value changes what the
// expression does; pattern characters keep their pattern meaning inside Match.
// Dates are checked with f_convert_string_to_date (g_date_format); the engine's Date() reads the
// same text in the workstation's short date order, so a text the two would read as different
// days is refused as no valid date rather than filtering on the wrong day.
//
// Checks stop at the first failing row, with the dialog's message and the item for the cursor:
// a double quote in the value, ";;" in a field or a field ending in ";", a selected column of another type,
// no valid date or date-time, a match operator on a non-text column, begins/ends with a selected column, a
// value of a numeric column that is no number (the message names the field by its tag and the value),
// and a row before the last without And/Or. Nothing here throws.

#include "ancestor/str_expression.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace criteria {

struct FilterBuild {
    int status = 1; // 1 built, 0 a row failed its check
    QString message;
    int row = 0; // the failing row (1-based); after success one past the last row
    QString cursorColumn; // "" means the row's value
    QString expression;
    bool singleEmptyRow = false;
    bool lastRowBlanked = false; // the last grid row's and_or is to hold " "
};

// The type text of a listed object of the grid the filter is for.
using ColumnTypeOf = std::function<QString(const QString& name)>;

// `objectTags` (parallel to `objectNames`) name the fields in the messages.
FilterBuild buildFilter(const std::vector<str_expression>& rows, const QStringList& objectNames,
    const QStringList& objectTags, const ColumnTypeOf& columnType, const QString& description);

// The literals of one typed value; nullopt when the value is refused.
std::optional<QString> dateLiteral(const QString& value);
std::optional<QString> dateTimeLiteral(const QString& value);
std::optional<QString> valueLiteral(const QString& columnType, const QString& value);

} // namespace criteria
