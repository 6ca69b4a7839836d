#pragma once
// The statement texts an Update sends for one definition: DELETE and UPDATE find the row by its
// key columns alone (WHERE key = original key value; the other columns are not compared), INSERT
// names every updatable column. Values are never part of a text: each is a "?" bound in the
// order the matching column list gives.
//
// Identifiers come only from the definition (update table, column dbnames), never from data, and
// each is checked against a strict pattern before it enters a text; a "table.column" dbname keeps
// its column part. Names that are SQL keywords are written quoted and in lower case (the form
// both backends store an unquoted name in), so a column named "database" still works.

#include "platform/grid/Definition.h"

#include <QString>
#include <vector>

namespace grid {

class UpdateSql {
public:
    // False (and *error set) when the definition has no update table, no key column, or a name
    // that does not pass the identifier pattern.
    bool prepare(const Definition& def, QString* error = nullptr);

    // 0-based definition columns.
    const std::vector<int>& keyColumns() const { return m_keys; }
    const std::vector<int>& updatableColumns() const { return m_updatable; }

    const QString& deleteText() const { return m_delete; }
    const QString& insertText() const { return m_insert; }
    // UPDATE of the given columns (0-based, each updatable); bind their values, then the keys'.
    QString updateText(const std::vector<int>& columns) const;

    // A name ready for the text, or "" when it is no plain identifier.
    static QString identifier(QStringView name);

private:
    QString keyWhere() const;

    QString m_table;
    std::vector<QString> m_names; // per definition column ("" when not written)
    std::vector<int> m_keys;
    std::vector<int> m_updatable;
    QString m_delete;
    QString m_insert;
};

} // namespace grid
