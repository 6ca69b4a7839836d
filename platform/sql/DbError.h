#pragma once
// A failure of the database as one value, as the database layer reports it and as everybody above
// it hands it on (a grid's database-error event, its row writer, the error log): its condition
// (DbConditions.def; none for a native condition the layer has no name for, which keeps a number
// of its own), its kind (what has to be done about it), its number (what SQLDBCode carries), the
// database's own words (SQLErrText), and where the database names them, the table, column and
// constraint it refused. Each backend fills what it knows: PostgreSQL hands table, column and
// constraint as fields of its answer (a constraint over one column names that column too); SQLite
// names them in its sentence, which its backend reads ("NOT NULL constraint failed:
// supply.supplydescription": the table and the column; "CHECK constraint failed: name": the
// constraint), a column only where the sentence names exactly one. A value with none of the three
// names nothing: whoever needs a column then has only the database's words.
// An empty value (code 0) is no failure. Nothing here throws.

#include "platform/sql/DbCondition.h"

#include <QString>

#include <optional>

namespace sql {

struct DbError {
    std::optional<Condition> condition;
    ErrorKind kind = ErrorKind::None;
    long code = 0;
    QString text;
    QString table;
    QString column;
    QString constraint;

    bool ok() const { return code == 0; }
    // One of the layer's conditions, or a number and kind of no condition, with the database's words
    // (table, column and constraint left as they are).
    void set(Condition c, const QString& words)
    {
        condition = c;
        const Failure failure = failureOf(c);
        code = failure.code;
        kind = failure.kind;
        text = words;
    }
    void set(Failure failure, const QString& words)
    {
        condition.reset();
        code = failure.code;
        kind = failure.kind;
        text = words;
    }
    // `found` (a backend's reading of its native condition, fields and all) with these words.
    void set(const DbError& found, const QString& words)
    {
        *this = found;
        text = words;
    }
    bool is(Condition c) const { return condition == c; }

    static DbError of(Condition c, const QString& words = {})
    {
        DbError error;
        error.set(c, words);
        return error;
    }
};

} // namespace sql
