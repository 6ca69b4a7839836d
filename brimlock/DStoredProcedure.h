#pragma once
// DStoredProcedure: the client component for one stored procedure run by the database access server.
// It obtains a server procedure from its DDatabase for a name and overload number
// ("CreateProcedure"), sets and reads typed parameters, runs the procedure ("ExecuteProcedure") and
// reads its return value. Calls run under "ClientStoredProcMutex"; every call is followed by the
// database's ThrowErrors. The server procedure stays bound to the name and overload it was made with.
// The destructor sends "Destroy" and raises nothing.

#include "brimlock/DDatabase.h"
#include "brimlock/DLock.h"
#include "brimlock/DQuery.h"

#include "platform/dispatch/Invoke.h"

#include <QObject>
#include <QPointer>

class DStoredProcedure : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ProcedureName MEMBER m_procedureName)
    Q_PROPERTY(int Overload MEMBER m_overload)
    Q_PROPERTY(DDatabase* Database MEMBER m_database STORED false)

public:
    Q_INVOKABLE explicit DStoredProcedure(QObject* owner = nullptr);
    DStoredProcedure(const QString& procedureName, DDatabase* database, QObject* owner = nullptr);
    ~DStoredProcedure() override;

    QString ProcedureName() const { return m_procedureName; }
    void SetProcedureName(const QString& name) { m_procedureName = name; }
    qint32 Overload() const { return m_overload; }
    void SetOverload(qint32 overload) { m_overload = overload; }
    DDatabase* Database() const { return m_database; }
    void SetDatabase(DDatabase* database) { m_database = database; }

    void Create();
    void Execute();
    bool IsConnected();
    void SetParameter(const QString& name, qint32 value, TParamType type);
    void SetParameter(const QString& name, double value, TParamType type);
    void SetParameter(const QString& name, const QString& value, TParamType type);
    void GetParameter(const QString& name, qint32& value);
    void GetParameter(const QString& name, double& value);
    void GetParameter(const QString& name, QString& value);
    void GetReturnParameter(qint32& value);
    void GetReturnParameter(double& value);
    void GetReturnParameter(QString& value);
    void RemoveParameter(const QString& name);
    void ClearParameters();

    static void Register();

private:
    dispatch::Variant run(const QString& method, std::initializer_list<dispatch::Arg> args = {});

    QString m_procedureName;
    qint32 m_overload = 0;
    QPointer<DDatabase> m_database;
    dispatch::Variant m_server;
    bool m_created = false;
    MutexHandle m_mutex;
};
