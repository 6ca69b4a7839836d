#pragma once
// DDatabase: the client component for one database connection of the database access server. It
// holds one server object of the class "Quorvanta.DDatabase", made on first use, and forwards each
// operation to it by method name; every call runs under the machine-wide mutex "ClientDbMutex"
// (DLock), and after the calls that change state the server's error list becomes one
// DDatabaseError (ThrowErrors).
//
// With an empty DatabaseName the server object joins the server's shared connection ("Create" with
// the application title); otherwise it gets a connection of its own ("CreateNew" with the title,
// UserName, Password, DataSource and DatabaseName). Password is a run-time property only: it is
// never stored with a form's description and never written to a log.
//
// The server's calls without a result ("DisconnectDatabase", "DestroyErrors", and "Destroy" of the
// other proxies) are made as procedures: the server refuses them when asked for a result.

#include "brimlock/DLock.h"

#include "platform/dispatch/Variant.h"

#include <QObject>
#include <QString>

class DDatabase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString DatabaseName MEMBER m_databaseName)
    Q_PROPERTY(QString UserName MEMBER m_userName)
    Q_PROPERTY(QString Password MEMBER m_password STORED false)
    Q_PROPERTY(QString DataSource MEMBER m_dataSource)
    Q_PROPERTY(bool Connected READ IsConnected WRITE SetConnected STORED false)

public:
    Q_INVOKABLE explicit DDatabase(QObject* owner = nullptr);
    ~DDatabase() override;

    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString& name) { m_databaseName = name; }
    QString UserName() const { return m_userName; }
    void SetUserName(const QString& name) { m_userName = name; }
    void SetPassword(const QString& password) { m_password = password; }
    QString DataSource() const { return m_dataSource; }
    void SetDataSource(const QString& source) { m_dataSource = source; }

    bool Create();
    virtual bool IsConnected();
    virtual quint8 State();
    virtual void SetConnected(bool on);
    virtual void Connect();
    virtual void Disconnect();
    virtual void Execute(const QString& sql);
    virtual void ThrowErrors();

    dispatch::Variant CreateQuery(const QString& sql);
    dispatch::Variant CreateProcedure(const QString& name, qint32 overload);

    qint32 GetErrorCount();
    qint32 GetErrorCategory(qint32 index);
    qint32 GetErrorCode(qint32 index);
    qint32 GetNativeError(qint32 index);
    qint32 GetErrorSubCode(qint32 index);
    QString GetErrorSql(qint32 index);
    QString GetErrorMessage(qint32 index);
    bool IsAlreadyDisconnected(qint32 index);
    bool IsDisconnected(qint32 index);
    void DestroyErrors();

    // Registers the class on the component palette page "Quorvanta".
    static void Register();

private:
    void makeServer(); // Create, when the server object is missing
    qint32 intCall(const QString& method, qint32 index);

    dispatch::Variant m_server;
    QString m_databaseName;
    QString m_userName;
    QString m_password;
    QString m_dataSource;
    bool m_created = false;
    MutexHandle m_mutex;
};
