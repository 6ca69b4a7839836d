#pragma once
// DDatabaseAuto: the automation class "Quorvanta.DDatabase". One object stands for one client's use of
// one database connection: objects made with Create share the data module's connection component,
// objects made with CreateNew get one of their own. The object keeps a connection state (0
// UNCONNECTED, 1 CONNECTED, 2 STANDALONE; once connected it never returns to UNCONNECTED), runs
// statements without rows, makes the query and stored-procedure objects that run on its connection,
// collects the database errors of all of them in one error list, and hands out the cached user data.
//
// Database errors never leave its methods as exceptions: they become entries of the error list,
// which the client reads by index. An engine error that arrives while CONNECTED and whose native
// number is listed under the server's registry key "\Database Errors\Native" (or whose engine code is
// listed under "\Database Errors\BDE") is a lost connection: the object goes STANDALONE and closes
// its connection component.
//
// Statement texts reach the logs with their quoted literals masked ('***'), unless the machine's
// developer setting asks for them in clear (LogValuesInClear, below).

#include "brimlock/DLogger.h"
#include "brimlock/server/DDbErrorAuto.h"

#include "platform/dbengine/Database.h"
#include "platform/dbengine/Query.h"
#include "platform/dispatch/AutoObject.h"
#include "platform/dispatch/Method.h"

#include <QList>

#include <memory>
#include <vector>

class DQueryAuto;
class DApplicationData;

class DDatabaseAuto : public dispatch::AutoObject {
public:
    enum ConnectionState : quint8 { UNCONNECTED = 0, CONNECTED = 1, STANDALONE = 2 };

    DDatabaseAuto();
    ~DDatabaseAuto() override;

    // Automation methods (dispatch numbers 102 to 133).
    qint32 Create(const QString& title);
    qint32 CreateNew(const QString& title, const QString& user, const QString& password,
        const QString& server, const QString& databaseName);
    qint32 Connection(qint32 up);
    qint32 IsConnected();
    qint32 State();
    qint32 Connect();
    qint32 Disconnect();
    void DisconnectDatabase();
    qint32 SetExpression(const QString& sql);
    QString GetExpression();
    qint32 Execute(const QString& sql);
    void ExecuteSql();
    dispatch::Variant CreateQuery(const QString& sql);
    dispatch::Variant CreateProcedure(const QString& name, qint32 overload);
    qint32 ErrorCount();
    qint32 GetErrorCategory(qint32 index);
    qint32 GetErrorCode(qint32 index);
    qint32 GetNativeError(qint32 index);
    qint32 GetErrorSubCode(qint32 index);
    QString GetErrorSql(qint32 index);
    QString GetErrorMessage(qint32 index);
    qint32 IsAlreadyDisconnected(qint32 index);
    qint32 IsDisconnected(qint32 index);
    void DestroyErrors();
    void Bit32Flag(qint32 value);
    qint32 IsClient32Bit();
    dispatch::Variant GetApplicationDataObject();
    void Test1(qint32 value);
    void SetDebugLogThreshhold(qint32 level);
    void SetStatusLogThreshhold(qint32 level);
    void SetErrorLogThreshhold(qint32 level);
    qint32 BounceConnection();

    // For the other server classes.
    ConnectionState GetState() const { return m_state; }
    dbengine::Database* GetDatabase() const { return m_database; }
    void SetDatabase(dbengine::Database* component) { m_database = component; }
    const QList<DQueryAuto*>& GetQueries() const { return m_queries; }
    DLogger* GetLogger() { return &m_logger; }
    QString GetTitle() const { return m_title; }
    void RemoveQuery(DQueryAuto* query);
    void ExecuteQuery(dbengine::Query& query);
    static void UppercaseOutsideQuotes(QString& text);
    DApplicationData* GetApplicationData();
    void ReleaseApplicationData();

    // The error list.
    void AddEngineErrors(const dbengine::EDBEngineError& error, const QString& sql, DLogger* reporter);
    void AddEngineError(const dbengine::DBError& entry, const QString& sql, DLogger* reporter);
    void AddDatabaseError(const dbengine::EDatabaseError& error, const QString& sql, DLogger* reporter);
    void AddExceptionError(const std::exception& error, const QString& sql, DLogger* reporter);
    void AddError(std::unique_ptr<DDbErrorAuto> entry);
    void RemoveError(DDbErrorAuto* entry);
    bool IsConnectionError(const DDbErrorAuto& entry);

    // A statement text as the logs may show it.
    static QString LoggedStatement(const QString& sql);
    // The developer setting: the server's registry value "LogValuesInClear" (1) below its version key.
    static bool LogValuesInClear();
    static void ResetLogSettingForTesting();

    QString className() const override { return QStringLiteral("DDatabaseAuto"); }
    const dispatch::MethodTable& methodTable() const override;

private:
    const DDbErrorAuto* errorAt(qint32 index) const;
    // One field of the entry at the index, or `outside` for an index outside the list.
    template <typename R>
    R errorField(const char* method, qint32 index, R (DDbErrorAuto::*read)() const, R outside);
    void addNonEngineError(const std::exception& error, const QString& sql, DLogger* reporter);

    ConnectionState m_state = UNCONNECTED;
    QList<DQueryAuto*> m_queries; // made by CreateQuery, not destroyed yet; each holds itself
    std::vector<std::unique_ptr<DDbErrorAuto>> m_errors;
    dbengine::Database* m_database = nullptr; // the data module's: shared, or made for this object
    bool m_connectedFlag = false;
    QString m_expression;
    DLogger m_logger;
    QString m_title;
    bool m_bit32Client = true;
    dispatch::Ref<DApplicationData> m_applicationData;
    bool m_created = false;
};
