// Retrieve and Update of the grid through its transaction (the rest of DataGrid is in
// DataGrid.cpp). Rules kept here:
// - Retrieval arguments are bound, never spliced into the text, each converted first to the
//   type its definition gives it. A retrieval that fails raises dberror with buffer Primary and
//   row 0 and answers -1, so that it stays distinct from a retrieval of no rows. The old rows
//   stay when the statement cannot start; once rows arrive, a failure part-way leaves the grid
//   empty rather than half-loaded.
// - Update sends, in this order: DELETE for the Delete buffer's rows, then INSERT or UPDATE for
//   the Primary rows in row order, then for the Filter rows. New rows that were never given a
//   value are not written (they do not count as modified either) and stay New. An UPDATE sets
//   only the modified updatable columns. A DELETE or UPDATE finds the row by its ORIGINAL key
//   values and, unless the definition finds rows by the key alone ("updatewhere": "key"), by
//   every other updatable column's value as read (RowWriter_p.h), so that a row another
//   workstation changed, removed or replaced since it was read is neither written over nor
//   deleted unseen.
// - Update stops at the first statement that fails, raises dberror (the failure as one value: its
//   number, kind, the database's words and what they name; the statement text with placeholders,
//   buffer, row) and answers -1; every status
//   stays as it was, so the caller may roll back and save again. A DELETE or UPDATE that finds no row counts
//   as failed (code -3, "Row changed between retrieve and update"): the row changed or went
//   since it was retrieved, and reporting success would lose a change silently.
// - Update never commits: callers commit, sometimes after several saves. Update(false) leaves
//   every status for the caller's resetUpdate once its commit went through.
// - A commit whose outcome is not known yet (its answer was lost) resets nothing: the caller keeps
//   snapshotUpdate() and, once the commit is known to have gone through, resetUpdate(snapshot)
//   marks saved what that Update stored and keeps every change made since as a change, so the next
//   Update finds the rows as they were stored and writes only what was changed since. Known not
//   to have gone through: the statuses are as they were, and the next Update writes it all again.
// - A long retrieval reads its rows in steps when the grid has a watcher (RetrieveObserver), which
//   may let the window run between steps. The rules of such a retrieval:
//   - DBCancel (or the watcher's Cancel) stops it after the current step. The rows read so far
//     stay, as if they were all the statement gave: the filter and the sort are applied to them,
//     retrieveend is raised with their count, and Retrieve answers that count (a cancel is the
//     user's choice, not a failure, and callers that test for -1 must not report an error).
//   - A grid that is already retrieving refuses another Retrieve (-1, no event): the second one
//     would empty the rows under the first.
//   - When something resets the grid or gives it another data object between two steps, the
//     retrieval ends there and answers -1 without retrieveend: its rows are gone.
//   - When the grid is destroyed between two steps (its window closed), Retrieve answers -1 and
//     touches nothing of it again.
//   - On the server such a retrieval reads through a cursor, a block at a time, and statements
//     may run on the same transaction between steps (see PostgresBackend_p.h).
#include "platform/grid/DataGrid.h"

#include "platform/grid/DataGridEvents.h"
#include "platform/grid/DataGrid_p.h"
#include "platform/grid/RetrieveObserver.h"
#include "platform/grid/RowLoader_p.h"
#include "platform/grid/RowWriter_p.h"
#include "platform/grid/UpdateSql_p.h"
#include "platform/sql/Backend.h"
#include "platform/sql/Transaction.h"

#include <QElapsedTimer>
#include <QVariant>

#include <algorithm>

namespace grid {

int DataGrid::SetTransObject(sql::Transaction* transaction)
{
    m_trans = transaction;
    return 1;
}

void DataGrid::setRetrieveStep(int rows, int minIntervalMs)
{
    m_stepRows = std::max(1, rows);
    m_stepIntervalMs = std::max(0, minIntervalMs);
}

int DataGrid::DBCancel()
{
    if (!m_retrieving)
        return -1;
    m_cancelRequested = true;
    return 1;
}

qint32 DataGrid::Retrieve(const std::vector<rt::Value>& arguments)
{
    if (m_retrieving || !m_def || m_def->retrieveSql.isEmpty() || arguments.size() != m_def->arguments.size())
        return -1;
    QVariantList inputs;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        ColumnStore probe(m_def->arguments[i].type);
        probe.appendNull();
        if (!storeValue(probe, 0, arguments[i]))
            return -1;
        inputs << RowWriter::bindable(readValue(probe, 0));
    }
    // Events and watchers may destroy the grid (a script closes the window): from then on
    // nothing of it is touched.
    bool destroyed = false;
    struct Running {
        DataGrid* grid;
        const bool& destroyed;
        ~Running()
        {
            if (!destroyed) {
                grid->m_retrieving = false;
                grid->m_destroyedFlag = nullptr;
            }
        }
    } running { this, destroyed };
    m_retrieving = true;
    m_cancelRequested = false;
    m_destroyedFlag = &destroyed;

    auto fail = [&](const sql::DbError& failure) {
        if (m_events)
            m_events->dbError(failure, m_def->retrieveSql, Buffer::Primary, 0);
        return qint32(-1);
    };
    if (m_events && m_events->retrieveStart() == 1)
        return -1;
    if (destroyed)
        return -1;
    if (!m_trans)
        return fail(sql::DbError::of(
            sql::Condition::NoTransaction, QStringLiteral("No transaction is set for the grid")));
    // With a watcher the rows come from the server a block at a time, so that the first ones
    // show at once and a cancel stops the reading; without one, reading the whole result in one
    // exchange is faster (measured: a few rows or a few thousand).
    std::unique_ptr<sql::RowCursor> cursor = m_trans->retrieve(m_def->retrieveSql, inputs,
        m_observer ? sql::Transaction::Fetch::Blocks : sql::Transaction::Fetch::Whole);
    if (!cursor)
        return fail(m_trans->lastError());
    if (m_observer)
        m_observer->retrieveBegins();
    // A grid usually retrieves the same rows again (a refresh): room for as many rows as it
    // holds now saves growing the stores row by row.
    beginLoad(std::uint32_t(RowCount() + FilteredCount()));
    const std::uint64_t epoch = m_rowsEpoch;
    RowLoader loader(*this, *cursor);
    auto failLoad = [&](const sql::DbError& failure) {
        clearRows();
        if (m_observer)
            m_observer->retrieveEnds(-1, true);
        return fail(failure);
    };
    if (!loader.columnsMatch())
        return failLoad(sql::DbError::of(sql::Condition::SelectList,
            QStringLiteral("The statement gives fewer columns than the grid has")));

    RowLoader::Step step = RowLoader::Step::More;
    QElapsedTimer sinceTold;
    sinceTold.start();
    while (step == RowLoader::Step::More) {
        if (!m_observer) {
            step = loader.load();
            break;
        }
        step = loader.load(std::uint32_t(m_stepRows));
        if (step != RowLoader::Step::More
            || (m_stepIntervalMs > 0 && !sinceTold.hasExpired(m_stepIntervalMs)))
            continue;
        m_observer->rowsRetrieved(loader.rowsRead());
        if (destroyed)
            return -1;
        if (m_rowsEpoch != epoch) {
            if (m_observer)
                m_observer->retrieveEnds(-1, true);
            return -1;
        }
        if (m_cancelRequested)
            break;
        sinceTold.restart();
    }
    if (step == RowLoader::Step::Failed) {
        if (cursor->failed())
            return failLoad(cursor->error());
        return failLoad(sql::DbError::of(sql::Condition::BadConversion, loader.error()));
    }
    endLoad();
    const qint32 rows = RowCount();
    if (m_observer)
        m_observer->retrieveEnds(rows, m_filter || !m_sort.empty());
    if (m_events)
        m_events->retrieveEnd(rows);
    return rows;
}

int DataGrid::Update(bool resetFlag)
{
    if (!m_def)
        return -1;
    UpdateSql statements;
    if (!statements.prepare(*m_def))
        return -1;
    if (m_events && m_events->updateStart() == 1)
        return -1;
    auto fail = [&](const RowWriter::Failure& f, Buffer b, int row) {
        if (m_events)
            m_events->dbError(f.error, f.statement, b, row);
        return -1;
    };
    if (!m_trans)
        return fail({ sql::DbError::of(sql::Condition::NoTransaction,
                          QStringLiteral("No transaction is set for the grid")),
                        {} },
            Buffer::Primary, 0);
    RowWriter writer(*this, statements, *m_trans);
    auto failed = [&](Buffer b, int row) { return fail(writer.failure(), b, row); };

    qint32 inserted = 0, updated = 0, deleted = 0;
    const auto& del = m_rows->buffers[int(Buffer::Delete)];
    for (std::size_t i = 0; i < del.size(); ++i) {
        if (!writer.remove(del[i]))
            return failed(Buffer::Delete, int(i) + 1);
        ++deleted;
    }
    std::vector<std::pair<Buffer, std::uint32_t>> stillNew;
    for (Buffer b : { Buffer::Primary, Buffer::Filter }) {
        const auto& rows = m_rows->buffers[int(b)];
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const std::uint32_t r = rows[i];
            const int row = int(i) + 1;
            switch (rowStatus(r)) {
            case Status::NotModified:
                break;
            case Status::New:
                stillNew.emplace_back(b, r);
                break;
            case Status::NewModified:
                if (statements.insertText().isEmpty())
                    break;
                if (!writer.insert(r))
                    return failed(b, row);
                ++inserted;
                break;
            case Status::DataModified: {
                bool sent = false;
                if (!writer.update(r, sent))
                    return failed(b, row);
                updated += sent ? 1 : 0;
                break;
            }
            }
        }
    }
    if (resetFlag) {
        resetUpdate();
        for (const auto& [b, r] : stillNew)
            setRowStatus(r, Status::New);
    }
    if (m_events)
        m_events->updateEnd(inserted, updated, deleted);
    return 1;
}

std::shared_ptr<const DataGrid::UpdateSnapshot> DataGrid::snapshotUpdate() const
{
    auto snapshot = std::make_shared<UpdateSnapshot>();
    snapshot->epoch = m_rowsEpoch;
    for (const Buffer b : { Buffer::Primary, Buffer::Filter })
        for (const std::uint32_t r : m_rows->buffers[int(b)]) {
            snapshot->rows.push_back(r);
            snapshot->statuses.push_back(rowStatus(r));
        }
    for (const ColumnStore& column : m_rows->columns) {
        ColumnStore& values = snapshot->values.emplace_back(column.type());
        for (std::uint32_t i = 0; i < snapshot->rows.size(); ++i) {
            values.appendNull();
            values.copyFrom(i, column, snapshot->rows[i]);
        }
    }
    const auto& del = m_rows->buffers[int(Buffer::Delete)];
    snapshot->deleted.assign(del.begin(), del.end());
    snapshotWritten(*snapshot);
    return snapshot;
}

rt::Value DataGrid::originalValue(std::uint32_t r, int column) const
{
    const auto c = std::size_t(column);
    const auto& slotMap = m_rows->originalSlots[c];
    const auto it = slotMap.find(r);
    return it != slotMap.end() ? readValue(m_rows->originals[c], it->second)
                               : readValue(m_rows->columns[c], r);
}

// The rows the Update wrote, whole (UpdateSnapshot::written).
void DataGrid::snapshotWritten(UpdateSnapshot& snapshot) const
{
    UpdateSql statements;
    if (!m_def || !statements.prepare(*m_def))
        return;
    const std::vector<int>& keys = statements.keyColumns();
    const std::vector<int>& compared = statements.comparedColumns();
    const auto add = [&](std::uint32_t r, WrittenRow::How how) {
        WrittenRow& row = snapshot.written.emplace_back();
        row.how = how;
        row.storage = r;
        for (int c : keys) {
            row.keys.push_back(how == WrittenRow::How::Inserted
                    ? readValue(m_rows->columns[std::size_t(c)], r)
                    : originalValue(r, c));
            row.comparable = row.comparable && !row.keys.back().isNull()
                && (how != WrittenRow::How::Updated || !itemModified(r, c));
        }
        for (int c : statements.updatableColumns()) {
            const bool key = std::find(keys.begin(), keys.end(), c) != keys.end();
            const bool isCompared = std::find(compared.begin(), compared.end(), c) != compared.end();
            if (key || (how == WrittenRow::How::Updated && !isCompared && !itemModified(r, c))
                || (how == WrittenRow::How::Deleted && !isCompared))
                continue;
            row.columns.push_back(c);
            row.read.push_back(originalValue(r, c));
            row.written.push_back(readValue(m_rows->columns[std::size_t(c)], r));
        }
    };
    for (const std::uint32_t r : snapshot.deleted)
        add(r, WrittenRow::How::Deleted);
    for (std::uint32_t i = 0; i < snapshot.rows.size(); ++i) {
        if (snapshot.statuses[i] == Status::NewModified)
            add(snapshot.rows[i], WrittenRow::How::Inserted);
        else if (snapshot.statuses[i] == Status::DataModified)
            add(snapshot.rows[i], WrittenRow::How::Updated);
    }
}

DataGrid::WrittenRows DataGrid::findWrittenRows(const UpdateSnapshot& snapshot)
{
    WrittenRows found;
    if (std::any_of(snapshot.written.begin(), snapshot.written.end(),
            [](const WrittenRow& row) { return !row.comparable; })) {
        found.found = Written::NotComparable;
        return found;
    }
    if (snapshot.written.empty())
        return found; // it wrote nothing: nothing of it can be other than written
    UpdateSql statements;
    if (!m_trans || !m_def || !statements.prepare(*m_def)) {
        found.found = Written::ReadFailed;
        found.error = sql::DbError::of(sql::Condition::NoTransaction,
            QStringLiteral("No transaction or update table is set for the grid"));
        return found;
    }
    RowWriter writer(*this, statements, *m_trans);
    bool allWritten = true;
    bool allRead = true;
    const WrittenRow* neither = nullptr; // the first row that holds neither
    const WrittenRow* notWritten = nullptr; // the first row that holds what was read only
    for (const WrittenRow& row : snapshot.written) {
        switch (writer.seen(row)) {
        case RowWriter::Seen::Failed:
            found.found = Written::ReadFailed;
            found.error = writer.failure().error;
            return found;
        case RowWriter::Seen::Either:
            continue;
        case RowWriter::Seen::AsWritten:
            allRead = false;
            continue;
        case RowWriter::Seen::AsRead:
            allWritten = false;
            notWritten = notWritten ? notWritten : &row;
            continue;
        case RowWriter::Seen::Neither:
            allWritten = allRead = false;
            neither = neither ? neither : &row;
            continue;
        }
    }
    if (allWritten || allRead) {
        found.found = allWritten ? Written::AsWritten : Written::AsRead;
        return found;
    }
    found.found = Written::Changed;
    const WrittenRow* first = neither ? neither : notWritten;
    if (snapshot.epoch != m_rowsEpoch)
        return found;
    for (const Buffer b : { Buffer::Primary, Buffer::Filter, Buffer::Delete }) {
        const auto& rows = m_rows->buffers[int(b)];
        if (const auto at = std::find(rows.begin(), rows.end(), first->storage); at != rows.end()) {
            found.buffer = b;
            found.row = int(at - rows.begin()) + 1;
            break;
        }
    }
    return found;
}

bool DataGrid::resetUpdate(const UpdateSnapshot& snapshot)
{
    if (snapshot.epoch != m_rowsEpoch || snapshot.values.size() != m_rows->columns.size())
        return false;
    auto& del = m_rows->buffers[int(Buffer::Delete)];
    del.erase(std::remove_if(del.begin(), del.end(),
                  [&](std::uint32_t r) {
                      return std::find(snapshot.deleted.begin(), snapshot.deleted.end(), r)
                          != snapshot.deleted.end();
                  }),
        del.end());
    for (std::uint32_t i = 0; i < snapshot.rows.size(); ++i) {
        if (snapshot.statuses[i] == Status::New)
            continue; // not written: it stays an insert, as it is now
        const std::uint32_t r = snapshot.rows[i];
        for (int c = 0; c < int(m_rows->columns.size()); ++c) {
            const ColumnStore& stored = snapshot.values[std::size_t(c)];
            const bool same = readValue(m_rows->columns[std::size_t(c)], r) == readValue(stored, i);
            auto& slotOf = m_rows->originalSlots[std::size_t(c)];
            if (same) {
                slotOf.erase(r);
            } else if (const auto it = slotOf.find(r); it != slotOf.end()) {
                m_rows->originals[std::size_t(c)].copyFrom(it->second, stored, i);
            } else {
                ColumnStore& originals = m_rows->originals[std::size_t(c)];
                const std::uint32_t slot = originals.size();
                originals.appendNull();
                originals.copyFrom(slot, stored, i);
                slotOf.emplace(r, slot);
            }
            // A value stored again by the user is no change; a copy the program marked unchanged
            // stays unchanged.
            setItemModified(r, c, !same && itemModified(r, c));
        }
        setRowStatus(r, anyItemModified(r) ? Status::DataModified : Status::NotModified);
    }
    return true;
}

} // namespace grid
