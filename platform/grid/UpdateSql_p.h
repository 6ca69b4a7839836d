#pragma once
// The statement texts an Update sends for one definition. DELETE and UPDATE find the row by its
// key columns (WHERE key = original key value) and, where the definition compares the row as read
// (Definition::updateWhere), by every other updatable column too: "= ?" with the value as read,
// or "IS NULL" where it was read null (the transaction stores an empty text as null, so one read
// empty compares as null too). INSERT names every updatable column. Values are never part of a
// text: each is a "?" bound in the order the text names its columns.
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
    // How a DELETE or UPDATE finds its row: by the key alone, or by the key and the compared
    // columns as read.
    enum class Find : unsigned char { ByKey, AsRead };

    // False (and *error set) when the definition has no update table, no key column, or a name
    // that does not pass the identifier pattern.
    bool prepare(const Definition& def, QString* error = nullptr);

    // 0-based definition columns.
    const std::vector<int>& keyColumns() const { return m_keys; }
    const std::vector<int>& updatableColumns() const { return m_updatable; }
    // The updatable columns that are no key, compared with their values as read; none when the
    // definition finds rows by the key alone.
    const std::vector<int>& comparedColumns() const { return m_compared; }

    const QString& insertText() const { return m_insert; }
    // `nullRead` (with Find::AsRead): one flag per compared column, true where the value as read
    // is null; such a column is compared as IS NULL and binds nothing. Bind the keys' values,
    // then those of the other compared columns in order.
    QString deleteText(Find find, const std::vector<bool>& nullRead = {}) const;
    // UPDATE of the given columns (0-based, each updatable); bind their values first, then the
    // values of the WHERE as for deleteText.
    QString updateText(
        const std::vector<int>& columns, Find find, const std::vector<bool>& nullRead = {}) const;
    // The compared columns of one row, found by its key (bind the keys' values); with `lock` the
    // row stays locked for the rest of the transaction (a server's FOR UPDATE).
    QString rereadText(bool lock) const { return readText(m_compared, lock); }
    // The same of the given columns (0-based, each updatable or a key).
    QString readText(const std::vector<int>& columns, bool lock) const;

    // A name ready for the text, or "" when it is no plain identifier.
    static QString identifier(QStringView name);

private:
    QString where(Find find, const std::vector<bool>& nullRead) const;

    QString m_table;
    std::vector<QString> m_names; // per definition column ("" when not written)
    std::vector<int> m_keys;
    std::vector<int> m_updatable;
    std::vector<int> m_compared;
    QString m_keyWhere; // " WHERE k1 = ? AND k2 = ?"
    QString m_insert;
};

} // namespace grid
