/*
 * Runs the steps of a dynamic cursor on a Transaction. prepare renders the text, describe asks the
 * backend for the column count, and open starts the rows. fetch reads rows either into the
 * caller's variables or into m_row for the getDynamic calls, and close drops the rows. A step
 * whose earlier step is missing records a failure on the transaction and returns false, or -1 for
 * describe.
 */
#include "platform/sql/DynamicCursor.h"

#include "platform/sql/Backend.h"
#include "platform/sql/Transaction.h"

namespace sql {

DynamicCursor::DynamicCursor(Transaction& transaction)
    : m_transaction(transaction)
{
    m_transaction.clearStatus();
}

DynamicCursor::~DynamicCursor() = default;

bool DynamicCursor::outOfOrder(const QString& step)
{
    m_transaction.setFailure(
        Condition::BadStatement, QStringLiteral("%1: the cursor is not in the right state").arg(step));
    return false;
}

bool DynamicCursor::prepare(const QString& text)
{
    // Preparing again drops any open rows, so a later FETCH needs a new OPEN.
    m_cursor.reset();
    m_statement = m_transaction.render(text);
    m_prepared = m_statement.ok;
    // A text that rendered while there is no connection counts as not prepared, so DESCRIBE and
    // OPEN then refuse.
    if (m_prepared && !m_transaction.isConnected()) {
        m_transaction.setFailure(m_transaction.notConnected());
        m_prepared = false;
    }
    return m_prepared;
}

int DynamicCursor::describe()
{
    if (!m_prepared) {
        outOfOrder(QStringLiteral("DESCRIBE"));
        return -1;
    }
    m_transaction.clearStatus();
    DbError status;
    const int n = m_transaction.m_backend->describe(m_statement, status);
    if (n < 0)
        m_transaction.setFailure(status);
    return n;
}

bool DynamicCursor::open(const QVariantList& inputs)
{
    if (!m_prepared)
        return outOfOrder(QStringLiteral("OPEN"));
    m_transaction.clearStatus();
    m_transaction.m_lastStatement = m_statement.text;
    m_cursor = m_transaction.start(m_statement, inputs);
    m_row.clear();
    return m_cursor != nullptr;
}

bool DynamicCursor::fetch(const QList<QVariant*>& into)
{
    if (!m_cursor)
        return outOfOrder(QStringLiteral("FETCH"));
    m_transaction.clearStatus();
    return m_transaction.readRow(*m_cursor, into, false);
}

bool DynamicCursor::fetch()
{
    if (!m_cursor)
        return outOfOrder(QStringLiteral("FETCH"));
    m_transaction.clearStatus();
    m_row.clear();
    // Running out of rows is not a failure: it sets SQLCode 100, returns true and leaves m_row
    // empty. Only a failure reported by the cursor returns false.
    if (!m_cursor->next()) {
        if (m_cursor->failed())
            return false;
        m_transaction.SQLCode = 100;
        return true;
    }
    for (int i = 0; i < m_cursor->columnCount(); ++i)
        m_row.append(m_cursor->value(i));
    m_transaction.SQLNRows = 1;
    return true;
}

double DynamicCursor::getDynamicNumber(int column) const
{
    // Columns count from 1, so column 1 reads m_row[0]. A column out of range, or no current row,
    // gives 0.
    return m_row.value(column - 1).toDouble();
}

QString DynamicCursor::getDynamicString(int column) const
{
    return m_row.value(column - 1).toString();
}

bool DynamicCursor::close()
{
    m_transaction.clearStatus();
    // A CLOSE before OPEN, or a second CLOSE, is out of order.
    if (!m_cursor)
        return outOfOrder(QStringLiteral("CLOSE"));
    m_cursor.reset();
    m_row.clear();
    return true;
}

} // namespace sql
