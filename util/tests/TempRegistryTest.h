#pragma once
// Fixture of the util tests that need no database: a temporary registry store (through its
// environment variable) with the application key below the product's root, and a text log
// in a temporary folder that admits level "2" entries.

#include "util/globals.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TempRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        qputenv("QUORVANTA_REGISTRY", QFile::encodeName(store()));
        g_registry_root = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\Test\\1.0");
        g_app_path = m_dir.path();
        g_log_file = QStringLiteral("app.log");
        g_log_level = 2;
        g_date_format = QStringLiteral("mm/dd/yyyy"); // stamps the log lines
    }
    void TearDown() override
    {
        g_log_level = std::nullopt;
        g_date_format = std::nullopt;
    }
    QString store() const { return m_dir.filePath(QStringLiteral("registry.reg")); }
    QString textLog() const
    {
        QFile f(m_dir.filePath(QStringLiteral("app.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QTemporaryDir m_dir;
};
