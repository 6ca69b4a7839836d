#pragma once
// The statements of one Update, a row at a time: DELETE, INSERT and UPDATE through the grid's
// transaction, each row's values bound in the order its text names them (UpdateSql_p.h).
//
// A DELETE or UPDATE finds its row by the ORIGINAL key values and, where the definition compares
// the row as read, by every compared column's value as the grid read it. When it finds no row,
// the row is read again by its key alone (on the server locked until the transaction ends; on
// SQLite the failed statement already holds the write lock) through the conversions a retrieval
// uses:
// - a row that reads exactly as the grid read it was changed by nobody (the database compared a
//   value the grid keeps in a coarser form: a time stamp finer than milliseconds, a decimal with
//   more places than the column, a date-time text in another form). It is written by its key.
// - a row that reads otherwise, is gone, or is more than one row, was changed, removed or
//   replaced since it was read: nothing is written for it and the failure is kRowChanged
//   (DataGridEvents.h).
// With AutoCommit on, nothing holds the row between the two statements, so a row the statement
// did not find is taken as changed without reading it again.
//
// A statement the database refuses is a failure as the transaction reported it (DbError.h), with
// the statement's text. After any failure the caller stops the save (statements sent before it
// are still pending).

#include "platform/grid/DataGrid.h"
#include "platform/grid/UpdateSql_p.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace sql {
class Transaction;
}

namespace grid {

struct WrittenRow;

class RowWriter {
public:
    struct Failure {
        sql::DbError error;
        QString statement; // with placeholders, never values
    };

    RowWriter(DataGrid& grid, const UpdateSql& statements, sql::Transaction& transaction);
    ~RowWriter();
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    // Each answers false after a failure (see failure()). r is a storage row.
    bool remove(std::uint32_t r);
    bool insert(std::uint32_t r);
    // `sent` is false when no updatable column of the row was modified (nothing to write).
    bool update(std::uint32_t r, bool& sent);
    const Failure& failure() const { return m_failure; }

    // A value as the transaction binds it.
    static QVariant bindable(const rt::Value& value);

    // A row an Update wrote, as the database holds it now: found by its key without a lock and read
    // through the conversions a retrieval uses, it holds what the Update wrote (a deleted row is
    // gone), what the grid had read (an inserted row is not there), both (the Update changed
    // nothing of it), or neither. Failed: the read failed (see failure()).
    enum class Seen { AsWritten, AsRead, Either, Neither, Failed };
    Seen seen(const WrittenRow& row);

private:
    enum class Reread { Unchanged, Changed, Failed };
    // The row of these keys, `columns` read (into the scratch grid): one row, none, more than one or
    // a value that does not convert (Other), or a failure (failure()).
    enum class Found { One, None, Other, Failed };
    Found readByKey(const std::vector<int>& columns, const QVariantList& keys, bool lock);
    // The i-th column of the row readByKey found.
    rt::Value readValue(int i) const;

    rt::Value original(std::uint32_t r, int column) const;
    // An UPDATE of row r setting `sets` to the `leading` values, or (no `sets`) its DELETE.
    bool write(std::uint32_t r, const std::vector<int>* sets, const QVariantList& leading);
    QString text(const std::vector<int>* sets, UpdateSql::Find find, const std::vector<bool>& nullRead) const;
    Reread reread(std::uint32_t r);
    bool run(const QString& text, const QVariantList& values);

    DataGrid& m_grid;
    const UpdateSql& m_statements;
    sql::Transaction& m_trans;
    std::unique_ptr<DataGrid> m_reread; // the columns read by key, made on first use
    std::vector<int> m_rereadColumns; // what m_reread holds
    Failure m_failure;
};

} // namespace grid
