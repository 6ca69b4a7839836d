#pragma once
// DQuery: the client component for one SQL statement run by the database access server. It obtains a
// server query from its DDatabase ("CreateQuery"), keeps the statement text on the client and sends
// it ("SetExpression") only before the first execution after a change, and forwards field and
// parameter access by method name. Every call runs under "ClientQueryMutex"; after nearly every call
// the database raises the server's collected errors (DDatabase::ThrowErrors).
//
// Getters of int, flag and double fields ask "IsFieldNull" first and leave the caller's value alone
// for a null field; the text getter reads "GetFieldStringValue2" and its null flag.
//
// The destructor destroys the server query ("Destroy") but raises nothing: errors the server still
// holds stay in its list for the next DDatabase call that reads it (an exception out of a destructor
// would end the program).

#include "brimlock/DDatabase.h"
#include "brimlock/DLock.h"

#include "platform/dispatch/Variant.h"

#include <QObject>
#include <QPointer>
#include <QString>

// The parameter directions, sent as their numbers.
enum TParamType { ptUnknown = 0, ptInput = 1, ptOutput = 2, ptInputOutput = 3, ptResult = 4 };

class DQuery : public QObject {
    Q_OBJECT
    Q_PROPERTY(DDatabase* Database READ Database WRITE SetDatabase STORED false)
    Q_PROPERTY(QString SQL READ GetExpression WRITE SetExpression)

public:
    Q_INVOKABLE explicit DQuery(QObject* owner = nullptr);
    DQuery(const QString& sql, DDatabase* database, QObject* owner = nullptr);
    ~DQuery() override;

    DDatabase* Database() const { return m_database; }
    void SetDatabase(DDatabase* database);
    void SetExpression(const QString& sql);
    QString GetExpression() const { return m_sql; }

    void Create();
    void Execute();
    bool IsConnected();
    dispatch::Variant CreateIterator();

    void SetFieldValue(const QString& name, qint32 value, bool isNull);
    void SetFieldValue(const QString& name, const QString& value, bool isNull);
    void SetFieldFlagValue(const QString& name, const QString& value, bool isNull);
    void SetFieldValue(const QString& name, double value, bool isNull);
    void GetFieldValue(const QString& name, qint32& value, bool& isNull);
    void GetFieldFlagValue(const QString& name, QString& value, bool& isNull);
    void GetFieldValue(const QString& name, double& value, bool& isNull);
    void GetFieldValue(const QString& name, QString& value, bool& isNull);

    void SetParameter(const QString& name, qint32 value, TParamType type);
    void SetParameter(const QString& name, double value, TParamType type);
    void SetParameter(const QString& name, const QString& value, TParamType type);
    void GetParameter(const QString& name, qint32& value);
    void GetParameter(const QString& name, double& value);
    void GetParameter(const QString& name, QString& value);
    void RemoveParameter(const QString& name);
    void ClearParameters();

    static void Register();

private:
    void throwErrors();
    void setField(const QString& method, const QString& name, const dispatch::Variant& value, bool isNull);
    // "IsFieldNull", then the getter when the field has a value.
    bool readField(const QString& method, const QString& name, dispatch::Variant& value);

    QPointer<DDatabase> m_database;
    dispatch::Variant m_server;
    bool m_created = false;
    QString m_sql;
    MutexHandle m_mutex;
    bool m_changed = false;
};
