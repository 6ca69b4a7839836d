#pragma once
// What the sheet's filter and sort steps compute around the dialogs, free of widgets.
//
// Finding the current row again after a dialog: the key column's value was remembered as text
// (a text column: grid::columnKind of its type is Char) or as a whole number (every other type; a
// fraction is cut toward zero). The search compares the key column with that value written as a literal of
// the grid's expression language (grid::literal), so a quote or any other character in a key value is
// compared as data and can never change what the search does. No value ("" or 0) searches nothing.
//
// The row-count title: is_title + " - " + rows + " row", "s" unless exactly one row, and
// " (filtered)" while a filter hides rows. After a retrieve that failed the rows are not current,
// and the title says so (kRetrieveFailedTitle) rather than passing them off as the database's.

#include <QString>

bool isTextKeyType(const QString& columnType);

// "" when there is nothing to search for.
QString keyRefindExpression(
    const QString& keyColumn, const QString& columnType, const QString& text, qint32 number);

inline const QString kRetrieveFailedTitle
    = QStringLiteral(" - the retrieve failed, rows shown are not current");

QString rowCountTitle(const QString& title, int rows, int filteredRows, bool retrieveFailed = false);
