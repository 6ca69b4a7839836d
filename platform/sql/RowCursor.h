#pragma once
// The rows of one statement, read forward one row at a time. This is what a Retrieve consumes: the
// typed readers (toInt64, toDouble, utf8) hand out each value without building a QVariant, and the
// text of a value stays valid until the next call of next(). value() gives a QVariant for callers
// that want one. A cursor must not outlive the transaction that opened it.

#include "platform/sql/DbError.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <string_view>

namespace sql {

enum class ColumnKind { Unknown, Integer, Real, Decimal, Text, Date, DateTime, Boolean, Binary };

class RowCursor {
public:
    virtual ~RowCursor() = default;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual ColumnKind columnKind(int column) const = 0;

    // Moves to the next row: false when there is none or when reading failed (see failed()).
    virtual bool next() = 0;

    virtual bool isNull(int column) const = 0;
    virtual qint64 toInt64(int column) const = 0;
    // The value as a whole number when it is held as one; false for a null and for a value held
    // otherwise (SQLite keeps 12.7 as a real even in a column declared INTEGER), which the caller
    // reads by other means.
    virtual bool toWhole(int column, qint64& out) const
    {
        out = toInt64(column);
        return out != 0 || !isNull(column); // a null reads as 0: only a 0 needs the second question
    }
    virtual double toDouble(int column) const = 0;
    virtual std::string_view utf8(int column) const = 0;
    QString toText(int column) const;
    virtual QVariant value(int column) const;

    bool failed() const { return !m_error.ok(); }
    // What failed while rows were read (empty: nothing).
    const DbError& error() const { return m_error; }

    // Told of a failure while rows are read (the transaction sets its SQLCode from it).
    using FailureHandler = std::function<void(const DbError&)>;
    void setFailureHandler(FailureHandler handler) { m_onFailure = std::move(handler); }

protected:
    void fail(const DbError& error);
    // value() for a column whose kind is known.
    QVariant typedValue(int column, ColumnKind kind) const;

private:
    DbError m_error;
    FailureHandler m_onFailure;
};

} // namespace sql
