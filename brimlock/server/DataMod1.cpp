#include "brimlock/server/DataMod1.h"

#include "brimlock/DRegistry.h"
#include "brimlock/server/DDatabaseAuto.h"
#include "brimlock/server/DQueryAuto.h"
#include "brimlock/server/ServerModule.h"

#include <mutex>

namespace {

std::recursive_mutex g_guard;
TDataModule1* DataModule1 = nullptr; // the process-wide pointer

} // namespace

TDataModule1* TDataModule1::Instance()
{
    std::lock_guard<std::recursive_mutex> lock(g_guard);
    if (!DataModule1)
        DataModule1 = new TDataModule1;
    return DataModule1;
}

TDataModule1* TDataModule1::Existing()
{
    std::lock_guard<std::recursive_mutex> lock(g_guard);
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
    std::lock_guard<std::recursive_mutex> lock(g_guard);
    delete std::exchange(DataModule1, nullptr);
}

TDataModule1::TDataModule1()
    : database(std::make_unique<dbengine::Database>())
{
    database->SetAliasName(QStringLiteral("Lusk"));
    database->SetDatabaseName(QStringLiteral("QuorvantaData"));
    database->SetLoginPrompt(false);
    database->SetSessionName(QStringLiteral("Default"));
    // The shared login is the server's setting, not a part of the code.
    DRegistry settings(kServerApplicationKey, kServerVersionKey, false);
    if (settings.OpenKey(
            settings.GetApplicationRootKey(true) + QStringLiteral("\\Shared Connection"), false)) {
        for (const char* name : { "USER NAME", "PASSWORD" }) {
            const QString value = settings.ReadString(QLatin1String(name));
            if (!value.isEmpty())
                database->SetParam(QLatin1String(name), value);
        }
    }
    FormCreate();
}

TDataModule1::~TDataModule1()
{
    // FormDestroy: the list goes, not the objects in it.
    databases.reset();
}

void TDataModule1::FormCreate()
{
    ServerModule().setTitle(QStringLiteral("Quorvanta Database Access Server") + u' ' + kServerVersionKey);
    display.databaseName = database->AliasName();
    databases = std::make_unique<QList<DDatabaseAuto*>>();
}

void TDataModule1::UpDown1Click(Button)
{
    ShowDatabase(0);
}

void TDataModule1::UpDown2Click(Button button)
{
    if (button == Button::Next)
        ++queryIndex;
    else if (queryIndex > 0)
        --queryIndex;
    ShowDatabase(0);
}

qint32 TDataModule1::AddDatabase(DDatabaseAuto* object)
{
    object->SetDatabase(database.get());
    databases->append(object);
    ShowDatabase(0);
    return 1;
}

bool TDataModule1::IsDatabaseNameUsed(const QString& name) const
{
    for (const DDatabaseAuto* d : std::as_const(*databases)) {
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
    for (int counter = 2; IsDatabaseNameUsed(name); ++counter)
        name = databaseName + QString::number(counter);
    databaseName = name;

    auto component = std::make_unique<dbengine::Database>();
    component->SetDatabaseName(name);
    component->SetDriverName(QStringLiteral("Oracle"));
    component->SetLoginPrompt(false);
    component->ClearParams();
    component->SetParam(
        QStringLiteral("USER NAME"), user.isEmpty() ? database->Param(QStringLiteral("USER NAME")) : user);
    component->SetParam(QStringLiteral("PASSWORD"),
        password.isEmpty() ? database->Param(QStringLiteral("PASSWORD")) : password);
    component->SetParam(QStringLiteral("SERVER NAME"), server);
    {
        DRegistry registry(kServerApplicationKey, kServerVersionKey, false);
        if (registry.OpenKey(
                registry.GetApplicationRootKey(true) + QStringLiteral("\\Connection Parameters"), false)) {
            for (const QString& valueName : registry.GetValueNames())
                component->SetParam(valueName, registry.ReadString(valueName));
        }
    }
    object->SetDatabase(component.get());
    m_ownComponents.push_back(std::move(component));
    databases->append(object);
    ShowDatabase(0);
    return 1;
}

void TDataModule1::RemoveDatabase(DDatabaseAuto* object)
{
    databases->removeAll(object);
    if (databaseIndex != 0 && databaseIndex >= databases->size())
        databaseIndex = int(databases->size()) - 1;
    dbengine::Database* component = object->GetDatabase();
    if (component && component != database.get()) {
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
    const int count = int(databases->size());
    display.databaseCount = QString::number(count);
    if (count == 0) {
        ClearDatabaseDisplay();
        ClearQueryDisplay();
        changed();
        return;
    }
    if (step == -1 && databaseIndex > 0) {
        queryIndex = 0;
        --databaseIndex;
    } else if (step == 1 && databaseIndex < count - 1) {
        queryIndex = 0;
        ++databaseIndex;
    }
    DDatabaseAuto* object = databaseIndex < count ? databases->at(databaseIndex) : nullptr;
    if (!object) {
        ClearDatabaseDisplay();
        ClearQueryDisplay();
        changed();
        return;
    }
    display.databaseName = object->GetDatabase() ? object->GetDatabase()->DatabaseName() : QString();
    display.databaseIndex = QString::number(databaseIndex + 1);
    display.databaseConnected = object->IsConnected() ? QStringLiteral("True") : QStringLiteral("False");
    const QList<DQueryAuto*>& queries = object->GetQueries();
    if (queries.isEmpty()) {
        ClearQueryDisplay();
        changed();
        return;
    }
    queryIndex = qBound(0, queryIndex, int(queries.size()) - 1);
    DQueryAuto* query = queries.at(queryIndex);
    display.queryIndex = QString::number(queryIndex + 1);
    display.queryCount = QString::number(queries.size());
    display.queryStatement = query->GetExpression();
    display.dataSource = query->GetQuery();
    changed();
}

void TDataModule1::ClearDatabaseDisplay()
{
    display.databaseName.clear();
    display.databaseIndex.clear();
    display.databaseConnected.clear();
}

void TDataModule1::ClearQueryDisplay()
{
    display.queryStatement.clear();
    display.dataSource = nullptr;
    display.queryIndex.clear();
    display.queryCount = QStringLiteral("0");
}

void TDataModule1::changed()
{
    if (m_observer)
        m_observer();
}
