#pragma once
// DQueryIter: the client component that walks the rows of a DQuery and reads and writes the fields of
// the current row through a server iterator ("CreateIterator" of the query). Calls run under
// "ClientQueryIterMutex". Each call passes an error flag set to 0; only when the server sets it does
// the iterator raise the server's errors through the query's database. The getters store the server's
// answer in the caller's value also for a null field.
//
// The destructor sends "Destroy" to the server iterator and raises nothing.

#include "brimlock/DLock.h"
#include "brimlock/DQuery.h"

#include "platform/dispatch/Invoke.h"

#include <QObject>
#include <QPointer>

#include <array>

class DQueryIter : public QObject {
    Q_OBJECT
    Q_PROPERTY(DQuery* Query READ Query WRITE SetQuery STORED false)

public:
    Q_INVOKABLE explicit DQueryIter(QObject* owner = nullptr);
    DQueryIter(DQuery* query, QObject* owner = nullptr);
    ~DQueryIter() override;

    DQuery* Query() const { return m_query; }
    void SetQuery(DQuery* query) { m_query = query; }

    void Create();
    bool IsValid();
    bool IsBof();
    bool IsEof();
    bool IsEmpty();
    bool IsConnected();
    void Start();
    void End();
    void Next();
    void Previous();

    void SetFieldValue(const QString& name, qint32 value, bool isNull);
    void SetFieldValue(const QString& name, const QString& value, bool isNull);
    void SetFieldValue(const QString& name, double value, bool isNull);
    void SetFieldFlagValue(const QString& name, const QString& value, bool isNull);
    void GetFieldValue(const QString& name, qint32& value, bool& isNull);
    void GetFieldValue(const QString& name, QString& value, bool& isNull);
    void GetFieldValue(const QString& name, double& value, bool& isNull);
    void GetFieldFlagValue(const QString& name, QString& value, bool& isNull);

    static void Register();

private:
    // The server methods called with the error flag; each keeps its binding, since a walk over a
    // result calls a few of them for every row.
    enum class Call {
        IsValid,
        IsBof,
        IsEof,
        IsEmpty,
        Start,
        End,
        Next,
        Previous,
        SetFieldIntValue,
        SetFieldStringValue,
        SetFieldDoubleValue,
        SetFieldFlagValue,
        GetFieldIntValue,
        GetFieldStringValue,
        GetFieldDoubleValue,
        GetFieldFlagValue,
        Count
    };
    // A call with the error flag last; raises the server's errors when the flag comes back set.
    dispatch::Variant flagged(Call method, std::initializer_list<dispatch::Arg> args);
    dispatch::Variant getField(Call method, const QString& name, bool& isNull);
    void setField(Call method, const QString& name, const dispatch::Variant& value, bool isNull);

    std::array<dispatch::Binding, size_t(Call::Count)> m_bindings;

    QPointer<DQuery> m_query;
    dispatch::Variant m_server;
    bool m_created = false;
    MutexHandle m_mutex;
};
