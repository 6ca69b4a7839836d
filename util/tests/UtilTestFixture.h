#pragma once
// The util library's test fixture: a fresh database from db/ on sqlca (SQLite always,
// PostgreSQL when the throwaway cluster runs), a temporary registry store (through its
// environment variable) holding the install folder, and a temporary install folder with the
// text log and the offline file. Every global that the log functions read is reset. Message
// boxes are scripted.

#include "platform/object/MessageBox.h"
#include "platform/sql/tests/SqlTestDatabase.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

class UtilTest : public ::testing::TestWithParam<sqltest::Kind> {
protected:
    void SetUp() override;
    void TearDown() override;

    QString folder() const { return m_dir.path(); }
    QString offlinePath() const;
    QStringList textLogLines() const; // the text log's lines without their CR LF
    QString offlineText() const; // the offline file, "" when missing
    void writeOffline(const QString& text) const;
    long count(const QString& sqlWhere = QString()); // rows of errorlog
    // The database as on a stopped server: sqlca is disconnected and its profile names no
    // database interface, so the error router's connection check cannot reconnect it either.
    void loseDatabase();
    void restoreDatabase(); // the fixture's database again, connected
    // The lines without those of the connection check, which the error router runs on every report.
    static QStringList withoutConnectionCheck(const QStringList& lines);
    // Identifies this workstation as the demo data's node DEMO-WS1 (key 1) for the time-zone record.
    static void useDemoTimeZoneNode();
    // The rows of errorlog in key order, each column as text ("<null>" for null).
    std::vector<QStringList> rows(const QString& columns);

    QTemporaryDir m_dir;
    std::unique_ptr<sqltest::TestDatabase> m_db;
    // A failed statement on a lost connection ends in the reconnect message box: answered here
    // (OK) unless a test installs its own script.
    rt::ScriptedMessageBoxes m_boxes;
};
