#pragma once
// Fixture of the registry set-up tests: a temporary registry store, an install folder with a blank
// in its name that is also the current folder (as when the application starts), a frame window in
// g_frame, the application's globals, and the running program's version set to 8.5. The text log
// starts in a folder of its own; the set-up moves it into the install folder.

#include "util/globals.h"

#include "platform/os/Directory.h"
#include "platform/os/VersionInfo.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryFunctions.h"
#include "platform/window/Frame.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class RegistrySetupTest : public ::testing::Test {
protected:
    static inline const QString kAppKey
        = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\Stock");
    static inline const QString kVersionKey = kAppKey + QStringLiteral("\\8.5");

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("QUORVANTA_REGISTRY", QFile::encodeName(m_dir.filePath(QStringLiteral("registry.reg"))));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("install dir")));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("logs")));
        m_oldFolder = os::CurrentDirectory();
        ASSERT_TRUE(os::ChangeDirectory(install()));

        g_app_name = QStringLiteral("Stock");
        g_ini_file = QStringLiteral("stock.ini");
        g_install_ini_file = QStringLiteral("instl.ini");
        g_module_name = QStringLiteral("stock");
        g_registry_root.clear();
        g_app_path = logs();
        g_log_file = QStringLiteral("app.log");
        g_log_level = 2;
        g_date_format = QStringLiteral("mm/dd/yyyy");
        g_sql_errors_off = true; // no database: level "1" entries stay in the text log
        os::VersionInfo info = os::BuildVersionInfo();
        info.fileVersion = QStringLiteral("8.5");
        os::RegisterVersionInfo(info);
        m_frame = std::make_unique<rt::Frame>();
        g_frame = m_frame.get();
    }

    void TearDown() override
    {
        registry::Registry::SetInjectedFailureForTesting(false);
        EXPECT_TRUE(os::ChangeDirectory(m_oldFolder));
        g_frame = nullptr;
        g_log_level = std::nullopt;
        g_date_format = std::nullopt;
        g_sql_errors_off = std::nullopt;
        os::RegisterVersionInfo(os::BuildVersionInfo());
    }

    QString install() const { return m_dir.filePath(QStringLiteral("install dir")); }
    QString inInstall(const QString& name) const { return install() + u'/' + name; }
    QString logs() const { return m_dir.filePath(QStringLiteral("logs")); }
    QString store() const { return m_dir.filePath(QStringLiteral("registry.reg")); }

    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    static std::optional<QString> reg(const QString& key, const QString& name)
    {
        QString value;
        if (registry::RegistryGet(key, name, value) != 1)
            return std::nullopt;
        return value;
    }
    static void setReg(const QString& key, const QString& name, const QString& value)
    {
        ASSERT_EQ(registry::RegistrySet(key, name, value), 1);
    }

    // The entries that the set-up logged, "level|message", in the order written: the text log
    // of the folder the log started in, then the one of the install folder.
    QStringList entries() const
    {
        const QString tail = QStringLiteral("  > f_registry_setup - f_registry_setup    > ");
        QStringList out;
        for (const QString& folder : { logs(), install() }) {
            const QString text = QString::fromUtf8(read(folder + QStringLiteral("/app.log")));
            for (QString line : text.split(QStringLiteral("\r\n"))) {
                const qsizetype at = line.indexOf(QStringLiteral("-   Startup - "));
                if (at < 2 || !line.endsWith(tail))
                    continue;
                line.chop(tail.size());
                out << line.at(at - 1) + u'|' + line.mid(at + 14);
            }
        }
        return out;
    }

    QTemporaryDir m_dir;
    QString m_oldFolder;
    std::unique_ptr<rt::Frame> m_frame;
};
