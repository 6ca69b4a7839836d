/*
 * Keeps one data module per process behind a lock and manages its connection components and the
 * database objects it lists. AddDatabase gives an object the shared component, while
 * AddNewDatabase builds a component under a unique name and owns it in m_ownComponents.
 * RemoveDatabase takes the object out, destroys its own component if it had one and clears the
 * object's pointer. Each of these, and each arrow click, ends in ShowDatabase, which rebuilds the
 * display texts and tells the observer.
 */
#include "brimlock/server/DataMod1.h"

#include "brimlock/DRegistry.h"
#include "brimlock/server/DDatabaseAuto.h"
#include "brimlock/server/DQueryAuto.h"
#include "brimlock/server/ServerModule.h"

#include <mutex>

namespace {

std::recursive_mutex g_dataModuleGuard;
TDataModule1* DataModule1 = nullptr; // the process-wide pointer

} // namespace

TDataModule1* TDataModule1::Instance()
{
    // The lock makes the check and the creation one step, so two threads calling at once get the
    // same module; because it is recursive, the same thread may take it again.
    std::lock_guard<std::recursive_mutex> lock(g_dataModuleGuard);
    if (!DataModule1)
        DataModule1 = new TDataModule1;
    return DataModule1;
}

TDataModule1* TDataModule1::Existing()
{
    std::lock_guard<std::recursive_mutex> lock(g_dataModuleGuard);
    return DataModule1;
}

bool TDataModule1::CreateInstance(QString* error)
{
    try {
        Instance();
        return true;
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return false;
    }
}

void TDataModule1::DestroyInstanceForTesting()
{
    std::lock_guard<std::recursive_mutex> lock(g_dataModuleGuard);
    // The pointer is nulled as the module is deleted, so Existing answers null afterwards and the
    // next Instance builds a new module.
    delete std::exchange(DataModule1, nullptr);
}

TDataModule1::TDataModule1()
    : m_database(std::make_unique<dbengine::Database>())
{
    m_database->SetAliasName(QStringLiteral("Lusk"));
    m_database->SetDatabaseName(QStringLiteral("QuorvantaData"));
    m_database->SetLoginPrompt(false);
    m_database->SetSessionName(QStringLiteral("Default"));
    // The shared login is the server's setting, not a part of the code.
    DRegistry settings(kServerApplicationKey, kServerVersionKey, false);
    if (settings.OpenKey(
            settings.GetApplicationRootKey(true) + QStringLiteral("\\Shared Connection"), false)) {
        for (const char* name : { "USER NAME", "PASSWORD" }) {
            const QString value = settings.ReadString(QLatin1String(name));
            // A value is set only when the setting holds text, so a missing key or an empty value
            // leaves the component without that login parameter.
            if (!value.isEmpty())
                m_database->SetParam(QLatin1String(name), value);
        }
    }
    // This must run last: it copies the alias set above into the display and makes the list that
    // every later Add and ShowDatabase dereferences.
    FormCreate();
}

TDataModule1::~TDataModule1()
{
    // FormDestroy: the list goes, not the objects in it.
    m_databases.reset();
}

void TDataModule1::FormCreate()
{
    ServerModule().setTitle(QStringLiteral("Quorvanta Database Access Server") + u' ' + kServerVersionKey);
    m_display.databaseName = m_database->AliasName();
    m_databases = std::make_unique<QList<DDatabaseAuto*>>();
}

void TDataModule1::UpDown1Click(Button)
{
    ShowDatabase(0);
}

void TDataModule1::UpDown2Click(Button button)
{
    if (button == Button::Next)
        ++m_queryIndex;
    else if (m_queryIndex > 0)
        --m_queryIndex;
    ShowDatabase(0);
}

qint32 TDataModule1::AddDatabase(DDatabaseAuto* object)
{
    // Objects added this way share one component, which the module keeps owning; RemoveDatabase
    // never destroys it.
    object->SetDatabase(m_database.get());
    m_databases->append(object);
    ShowDatabase(0);
    return 1;
}

bool TDataModule1::IsDatabaseNameUsed(const QString& name) const
{
    for (const DDatabaseAuto* d : std::as_const(*m_databases)) {
        if (d->GetDatabase() && d->GetDatabase()->DatabaseName() == name)
            return true;
    }
    // A name the engine knows already (the shared component before any Create) is taken too.
    return dbengine::Database::Find(name) != nullptr;
}

qint32 TDataModule1::AddNewDatabase(DDatabaseAuto* object, const QString& user, const QString& password,
    const QString& server, QString& databaseName)
{
    QString name = databaseName;
    // Numbers are appended to the requested name, not to the last candidate: with "Sales" and
    // "Sales2" taken, the name becomes "Sales3", and that name is written back to the caller's
    // databaseName.
    for (int counter = 2; IsDatabaseNameUsed(name); ++counter)
        name = databaseName + QString::number(counter);
    databaseName = name;

    auto component = std::make_unique<dbengine::Database>();
    component->SetDatabaseName(name);
    component->SetDriverName(QStringLiteral("Oracle"));
    component->SetLoginPrompt(false);
    component->ClearParams();
    component->SetParam(
        QStringLiteral("USER NAME"), user.isEmpty() ? m_database->Param(QStringLiteral("USER NAME")) : user);
    component->SetParam(QStringLiteral("PASSWORD"),
        password.isEmpty() ? m_database->Param(QStringLiteral("PASSWORD")) : password);
    component->SetParam(QStringLiteral("SERVER NAME"), server);
    {
        DRegistry registry(kServerApplicationKey, kServerVersionKey, false);
        if (registry.OpenKey(
                registry.GetApplicationRootKey(true) + QStringLiteral("\\Connection Parameters"), false)) {
            // Registry values are set after user, password and server, so a value with one of
            // those names overrides the one given or taken from the shared component.
            for (const QString& valueName : registry.GetValueNames())
                component->SetParam(valueName, registry.ReadString(valueName));
        }
    }
    object->SetDatabase(component.get());
    // The object holds only a raw pointer; the component lives in m_ownComponents until
    // RemoveDatabase erases it.
    m_ownComponents.push_back(std::move(component));
    m_databases->append(object);
    ShowDatabase(0);
    return 1;
}

void TDataModule1::RemoveDatabase(DDatabaseAuto* object)
{
    m_databases->removeAll(object);
    // Keeps the index on the last remaining object: with three objects shown at index 2 and one
    // removed, the index becomes 1.
    if (m_databaseIndex != 0 && m_databaseIndex >= m_databases->size())
        m_databaseIndex = int(m_databases->size()) - 1;
    dbengine::Database* component = object->GetDatabase();
    if (component && component != m_database.get()) {
        for (auto it = m_ownComponents.begin(); it != m_ownComponents.end(); ++it) {
            if (it->get() == component) {
                m_ownComponents.erase(it);
                break;
            }
        }
    }
    object->SetDatabase(nullptr);
    ShowDatabase(0);
}

void TDataModule1::ShowDatabase(int step)
{
    const int count = int(m_databases->size());
    m_display.databaseCount = QString::number(count);
    if (count == 0) {
        ClearDatabaseDisplay();
        ClearQueryDisplay();
        changed();
        return;
    }
    // Only steps of -1 and 1 move the index, and never past either end; a move resets the query
    // index so the newly shown object starts at its first query. A step of 0 redisplays without
    // moving.
    if (step == -1 && m_databaseIndex > 0) {
        m_queryIndex = 0;
        --m_databaseIndex;
    } else if (step == 1 && m_databaseIndex < count - 1) {
        m_queryIndex = 0;
        ++m_databaseIndex;
    }
    DDatabaseAuto* object = m_databaseIndex < count ? m_databases->at(m_databaseIndex) : nullptr;
    if (!object) {
        ClearDatabaseDisplay();
        ClearQueryDisplay();
        changed();
        return;
    }
    m_display.databaseName = object->GetDatabase() ? object->GetDatabase()->DatabaseName() : QString();
    m_display.databaseIndex = QString::number(m_databaseIndex + 1);
    m_display.databaseConnected = object->IsConnected() ? QStringLiteral("True") : QStringLiteral("False");
    const QList<DQueryAuto*>& queries = object->GetQueries();
    if (queries.isEmpty()) {
        ClearQueryDisplay();
        changed();
        return;
    }
    // Clamps the query index kept from clicks to this object's queries: with 3 queries and an
    // index of 5, it becomes 2 and is shown as "3". The list was checked non-empty above, so the
    // upper bound is never below 0.
    m_queryIndex = qBound(0, m_queryIndex, int(queries.size()) - 1);
    DQueryAuto* query = queries.at(m_queryIndex);
    m_display.queryIndex = QString::number(m_queryIndex + 1);
    m_display.queryCount = QString::number(queries.size());
    m_display.queryStatement = query->GetExpression();
    m_display.dataSource = query->GetQuery();
    changed();
}

void TDataModule1::ClearDatabaseDisplay()
{
    m_display.databaseName.clear();
    m_display.databaseIndex.clear();
    m_display.databaseConnected.clear();
}

void TDataModule1::ClearQueryDisplay()
{
    m_display.queryStatement.clear();
    m_display.dataSource = nullptr;
    m_display.queryIndex.clear();
    m_display.queryCount = QStringLiteral("0");
}

void TDataModule1::changed()
{
    if (m_observer)
        m_observer();
}
