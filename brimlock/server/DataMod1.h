#pragma once
// TDataModule1: the server's data module, made once per process when the library is loaded. It holds
// the shared connection component (alias "Lusk", database name "QuorvantaData") that every database
// object made by Create uses, makes a connection component of its own for each CreateNew (named after
// the requested database name, with 2, 3, ... appended while the name is taken), keeps the list of
// database objects that have a component, and keeps what its monitor shows about them.
//
// The shared component's login comes from the setting "USER NAME" and "PASSWORD" below the server's
// registry key "\Shared Connection", which the registration script installs with the sites' login
// and a site may change; the connection code holds no login of its own. A CreateNew without a user or
// password takes the shared component's.
//
// The monitor (DataAccessMonitor) is a window over the display texts kept here; the server never
// shows it. The display is refreshed whenever a connection is added or removed and on the monitor's
// arrow clicks; the first arrow pair has no effect on the indexes.

#include "platform/dbengine/Database.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class DDatabaseAuto;
namespace dbengine {
class Query;
}

class TDataModule1 {
public:
    enum class Button { Next, Previous };

    struct Display {
        QString databaseIndex = QStringLiteral("0");
        QString databaseCount = QStringLiteral("0");
        QString databaseName;
        QString databaseConnected;
        QString queryIndex;
        QString queryCount = QStringLiteral("0");
        QString queryStatement;
        const dbengine::Query* dataSource = nullptr; // the shown query's platform query
    };

    // The process's data module, made on first use; Existing answers null before that.
    static TDataModule1* Instance();
    static TDataModule1* Existing();
    // What the library entry does at load: make the module; false with the message when that fails.
    static bool CreateInstance(QString* error);
    static void DestroyInstanceForTesting();

    TDataModule1();
    ~TDataModule1();
    TDataModule1(const TDataModule1&) = delete;
    TDataModule1& operator=(const TDataModule1&) = delete;

    bool FormCloseQuery() const { return m_databases->isEmpty(); }
    void UpDown1Click(Button button);
    void UpDown2Click(Button button);

    qint32 AddDatabase(DDatabaseAuto* object);
    bool IsDatabaseNameUsed(const QString& name) const;
    qint32 AddNewDatabase(DDatabaseAuto* object, const QString& user, const QString& password,
        const QString& server, QString& databaseName);
    void RemoveDatabase(DDatabaseAuto* object);

    void ShowDatabase(int step);
    void ClearDatabaseDisplay();
    void ClearQueryDisplay();

    dbengine::Database& SharedDatabase() { return *m_database; }
    const QList<DDatabaseAuto*>& Databases() const { return *m_databases; }
    int DatabaseIndex() const { return m_databaseIndex; }
    int QueryIndex() const { return m_queryIndex; }
    const Display& GetDisplay() const { return m_display; }
    // Told after every refresh of the display (the monitor window repaints).
    void SetDisplayObserver(std::function<void()> observer) { m_observer = std::move(observer); }

private:
    void FormCreate();
    void changed();

    std::unique_ptr<dbengine::Database> m_database;
    std::vector<std::unique_ptr<dbengine::Database>> m_ownComponents; // made by AddNewDatabase
    std::unique_ptr<QList<DDatabaseAuto*>> m_databases;
    int m_databaseIndex = 0;
    int m_queryIndex = 0;
    Display m_display;
    std::function<void()> m_observer;
};
