#pragma once
// What the server's tests share: a fresh database (SQLite, or PostgreSQL when the throwaway cluster
// runs) configured as the engine alias "Lusk" of the shared connection and as the "Oracle" driver of
// CreateNew connections, the recording log server, the client title "T", and database objects made
// as the class factory makes them (inside the server's module). Every automation object a test makes
// must be gone when it ends: one left alive (a reference nobody owns) fails the test.

#include "brimlock/server/DDatabaseAuto.h"
#include "brimlock/server/DataMod1.h"
#include "brimlock/server/ServerModule.h"
#include "brimlock/tests/BrimlockTestSupport.h"

#include "platform/dbengine/tests/EngineTestDatabase.h"
#include "platform/registry/Registry.h"

// A query, iterator or procedure object as a client holds it: besides the reference it was handed, the
// client sends Destroy when it lets the object go, since the object keeps its creation reference until
// then. (Destroy is idempotent, so a test may also send it itself.)
template <typename T> class ClientHeld : public dispatch::Ref<T> {
public:
    explicit ClientHeld(dispatch::Ref<T> ref)
        : dispatch::Ref<T>(std::move(ref))
    {
    }
    ClientHeld(ClientHeld&&) noexcept = default;
    ClientHeld& operator=(ClientHeld&&) = delete;
    ~ClientHeld()
    {
        if (*this)
            (*this)->Destroy();
    }
};

class ServerTest : public ::testing::TestWithParam<sqltest::Kind> {
protected:
    void SetUp() override
    {
        if (GetParam() == sqltest::Kind::Postgres && !sqltest::pgServer().available)
            GTEST_SKIP() << "no PostgreSQL cluster";
        db = std::make_unique<EngineTestDatabase>(GetParam(), QStringLiteral("Lusk"));
        ASSERT_TRUE(db->ok()) << qPrintable(db->error());
        // The "Oracle" driver of CreateNew connections reaches the same database.
        const QString alias = dbengine::Database::ConfigKey() + QStringLiteral("\\Aliases\\Lusk");
        const QString driver = dbengine::Database::ConfigKey() + QStringLiteral("\\Drivers\\Oracle");
        auto& store = registry::Registry::Machine();
        QStringList names;
        store.valueNames(alias, names);
        for (const QString& n : std::as_const(names)) {
            QString v;
            store.readString(alias, n, v);
            store.writeString(driver, n, v);
        }
        dispatch::Module::host().setTitle(QStringLiteral("T"));
        DLogger::ResetProcessStateForTesting();
        DLogger::SetProcessEndForTesting([](const QString& line) { throw AssertionEnded { line }; });
        DDatabaseAuto::ResetLogSettingForTesting();
        FakeLogServer::install();
        ASSERT_TRUE(TDataModule1::CreateInstance(nullptr)); // what the library's entry does at load
        m_alive = dispatch::AutoObject::liveCount();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            EXPECT_EQ(dispatch::AutoObject::liveCount(), m_alive) << "automation objects left alive";
        }
        TDataModule1::DestroyInstanceForTesting();
        FakeLogServer::uninstall();
        DLogger::SetProcessEndForTesting(nullptr);
        db.reset();
    }
    // A database object as the class factory makes it, created on the shared connection and connected.
    dispatch::Ref<DDatabaseAuto> makeDatabase(bool connect = true)
    {
        dispatch::Module::Scope scope(ServerModule());
        auto object = dispatch::makeRef<DDatabaseAuto>();
        object->Create(QStringLiteral("T"));
        if (connect)
            object->Connect();
        return object;
    }
    // Messages the server wrote on one log, in order.
    static QStringList lines(const QString& log) { return FakeLogServer::emitted(log); }
    bool postgres() const { return GetParam() == sqltest::Kind::Postgres; }

    std::unique_ptr<EngineTestDatabase> db;

private:
    int m_alive = 0;
};

#define INSTANTIATE_ON_BACKENDS(Suite)                                                                       \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                                \
        ::testing::Values(sqltest::Kind::Sqlite, sqltest::Kind::Postgres),                                   \
        [](const ::testing::TestParamInfo<sqltest::Kind>& p) {                                               \
            return std::string(sqltest::kindName(p.param));                                                  \
        })
