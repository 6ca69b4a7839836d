#pragma once
// The saved criteria text of a window: the filter or sort rows of its criteria dialog as one
// registry value, every field in row order with ";;" between every two fields and none at the
// ends (filter rows: left_paren, column, oper, value, right_paren, and_or; sort rows: column,
// order). The empty text means nothing is saved.
//
// Packing (the dialogs' wf_get_criteria_text / wf_get_sort_text): no rows, or exactly one row
// whose column is blank, give ""; otherwise every field of every row as it stands (none trimmed),
// and last the whole text trimmed of blanks at its ends.
//
// Reading: every field is the text before the next ";;", trimmed (f_get_next_parm). A filter row
// takes five fields and then its and_or only when text is left; a sort row takes its column and
// then its order (empty when the text ended after the column). The text is the user's registry
// value, outside input: it is read within named limits, and a text beyond them reads as no rows.
// The filter dialog refuses a field that holds ";;" or ends in ";" (which would join the
// separator after it), so the rows it saves always read back field for field.
//
// Replay checks: before saved rows are used, every field is checked against what the dialog
// itself could have written: columns among the grid's listed objects, operators, joining words
// and directions from the dialogs' lists, parentheses made of parentheses. A row that fails makes
// the whole text unusable. Nothing here throws.

#include "ancestor/str_expression.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace criteria {

inline constexpr auto kFieldSeparator = ";;";
inline constexpr qsizetype kMaxSavedTextLength = 64 * 1024;
inline constexpr qsizetype kMaxSavedRows = 500;

struct SortRow {
    QString column;
    QString order;
    friend bool operator==(const SortRow&, const SortRow&) = default;
};

// False for a field whose saved form would not read back as itself.
bool fieldCanBeSaved(const QString& field);

QString packFilterRows(const std::vector<str_expression>& rows);
QString packSortRows(const std::vector<SortRow>& rows);

// nullopt when the text breaks a limit.
std::optional<std::vector<str_expression>> readFilterText(const QString& text);
std::optional<std::vector<SortRow>> readSortText(const QString& text);

// The operators the filter dialog knows, its joining words (compared without case, blanks around
// allowed) and the sort directions.
const QStringList& filterOperators();
bool isJoiningWord(const QString& andOr);
bool isSortOrder(const QString& order);

// True when every replayed row could have come from the dialog for a grid listing `objectNames`.
bool filterRowsUsable(const std::vector<str_expression>& rows, const QStringList& objectNames);
bool sortRowsUsable(const std::vector<SortRow>& rows, const QStringList& objectNames);

} // namespace criteria
