#pragma once
// Dynamic SQL on a transaction: DECLARE c DYNAMIC CURSOR FOR SQLSA; PREPARE SQLSA FROM :text;
// (DESCRIBE SQLSA INTO SQLDA;) OPEN DYNAMIC c (USING DESCRIPTOR); FETCH c INTO :vars or USING
// DESCRIPTOR SQLDA (then GetDynamicNumber / GetDynamicString, columns counted from 1); CLOSE c.
// Every step sets the transaction's SQLCode; a step out of order is an error (-1), never a crash.
// The prepared text follows the transaction's rules (values bound, sequence names checked).

#include "platform/sql/Dialect.h"
#include "platform/sql/RowCursor.h"

#include <QList>
#include <QVariant>
#include <memory>

namespace sql {

class Transaction;

class DynamicCursor {
public:
    explicit DynamicCursor(Transaction& transaction); // DECLARE
    ~DynamicCursor();

    bool prepare(const QString& text);
    int describe(); // number of result columns, -1 on failure
    bool open(const QVariantList& inputs = {});
    bool fetch(const QList<QVariant*>& into); // FETCH INTO; SQLCode 100 when no row is left
    bool fetch(); // FETCH USING DESCRIPTOR
    double getDynamicNumber(int column) const;
    QString getDynamicString(int column) const;
    bool close();

private:
    bool outOfOrder(const QString& step);

    Transaction& m_transaction;
    Dialect::Rendered m_statement;
    bool m_prepared = false;
    std::unique_ptr<RowCursor> m_cursor;
    QVariantList m_row;
};

} // namespace sql
