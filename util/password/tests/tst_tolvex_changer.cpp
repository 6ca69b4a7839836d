// Starting the diagnostic program's password changer, with a shell-script stand-in for it that
// waits for a "go" file and then appends to the data file in its working folder. The install
// folder is the fixture's folder, where the text log of the entries is written.

#include "util/tests/UtilTestFixture.h"

#include "util/globals.h"
#include "util/password/f_open_tolvex_change_pw.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTimer>

// Failed comparisons of QString values print the text in quotes instead of raw bytes.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// m_tools is a temporary folder that holds the program, its data file and the "go" file. m_install
// is the fixture's folder, and m_owner is the parent of the changer's process.
class TolvexChanger : public UtilTest {
protected:
    void SetUp() override
    {
        UtilTest::SetUp();
        // Every test writes into the temporary folder, so it must exist.
        ASSERT_TRUE(m_tools.isValid());
        m_install.setPath(folder());
    }
    static void write(const QString& path, const QByteArray& bytes, bool executable = false)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // Setting the owner's execute bit only on request lets a test write a program that cannot
        // be started.
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // An absent file reads as "<missing>", which no written content matches.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The script checks every 0.02 s until the "go" file exists in m_tools, then appends "changed"
    // to Halbrin.bin in its working folder. The "|| true" lets the script end normally even when
    // the append fails.
    void stub(const QString& folder, bool executable = true)
    {
        write(QDir(folder).filePath("TolvexPW.exe"),
            "#!/bin/sh\nwhile [ ! -e \"" + m_tools.filePath("go").toUtf8()
                + "\" ]; do sleep 0.02; done\necho changed >> Halbrin.bin || true\n",
            executable);
    }
    // The messages of the call's entries in the text log, each with its fields.
    QStringList entries() const
    {
        // Keeps only this call's entries and returns the text after the "Change Tolvex Password -
        // " marker, trimmed.
        QStringList found;
        for (const QString& line : textLogLines())
            if (line.contains(QStringLiteral(" -2-   Change Tolvex Password - ")))
                found << line.section(QStringLiteral("Change Tolvex Password - "), 1).trimmed();
        return found;
    }
    // Lets the stand-in end and waits until the changer's copy back is done.
    void finish()
    {
        // The process is found among m_owner's children by the object name the changer gives it.
        QProcess* process = m_owner.findChild<QProcess*>(QString::fromLatin1(kTolvexChangerObject));
        ASSERT_NE(process, nullptr);
        QEventLoop loop;
        bool gone = false;
        // The wait ends on destruction of the process object, after the copy back is finished, not
        // merely when the script exits.
        QObject::connect(process, &QObject::destroyed, &loop, [&] {
            gone = true;
            loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit); // a hung stand-in fails, never hangs
        // The "go" file is written only after the connection is made, so the destruction signal
        // cannot be missed.
        write(m_tools.filePath("go"), "");
        loop.exec();
        // If gone is false, the 20-second timer ended the loop instead.
        ASSERT_TRUE(gone);
    }
    QTemporaryDir m_tools;
    QDir m_install;
    QObject m_owner;
};
SQLTEST_BACKENDS(TolvexChanger);

TEST_P(TolvexChanger, DataFileComesBackOnlyAfterTheChangerEnded)
{
    stub(m_tools.path());
    write(m_tools.filePath("Halbrin.bin"), "original\n");
    ASSERT_EQ(f_open_tolvex_change_pw(m_tools.path(), "comp", "scr", &m_owner), 1);
    // Before "go", the install folder already holds a copy of the data file, and the original in
    // m_tools is untouched.
    EXPECT_EQ(read(m_install.filePath("Halbrin.bin")), "original\n");
    EXPECT_EQ(read(m_tools.filePath("Halbrin.bin")), "original\n");
    EXPECT_EQ(entries(), QStringList({ "Opening tolvex password change file...  > comp - scr    >" }));
    finish();
    // The script appended in the install folder, and the changed file was copied back over the
    // original in m_tools.
    EXPECT_EQ(read(m_tools.filePath("Halbrin.bin")), "original\nchanged\n") << "the change was not lost";
}

TEST_P(TolvexChanger, EmptyFolderStartsFromTheInstallFolderAndCopiesNothing)
{
    // With no folder given, the program is run from the install folder and no data file is copied
    // in either direction.
    stub(m_install.path());
    ASSERT_EQ(f_open_tolvex_change_pw(std::nullopt, "comp", "scr", &m_owner), 1);
    finish();
    EXPECT_EQ(read(m_install.filePath("Halbrin.bin")), "changed\n");
    EXPECT_EQ(read(m_tools.filePath("Halbrin.bin")), "<missing>");
}

TEST_P(TolvexChanger, FailedFirstCopyIsNeverCopiedBack)
{
    stub(m_tools.path());
    write(m_tools.filePath("Halbrin.bin"), "original\n");
    // A folder named like the data file makes the copy in fail, and the original in m_tools must
    // then stay as it was.
    ASSERT_TRUE(QDir(m_install.path()).mkdir("Halbrin.bin")); // the copy in cannot replace it
    ASSERT_EQ(f_open_tolvex_change_pw(m_tools.path(), "comp", "scr", &m_owner), 1);
    finish();
    EXPECT_EQ(read(m_tools.filePath("Halbrin.bin")), "original\n");
}

TEST_P(TolvexChanger, MissingOrUnstartableProgram)
{
    write(m_tools.filePath("Halbrin.bin"), "original\n");
    EXPECT_EQ(f_open_tolvex_change_pw(m_tools.path(), "comp", "scr", &m_owner), -1);
    // A missing program shows exactly one message box, and g_messagebox_open is false again
    // afterwards.
    EXPECT_EQ(m_boxes.asked().size(), 1);
    EXPECT_EQ(m_boxes.asked().value(0).text,
        QStringLiteral("Unable to locate a required file to change the password."));
    EXPECT_FALSE(g_messagebox_open);
    EXPECT_EQ(read(m_tools.filePath("Halbrin.bin")), "original\n");
    EXPECT_EQ(entries(),
        QStringList({ "Unable to locate file to change the tolvex password.  > comp - scr    >",
            "Error occurred running the tolvex password change file  > comp - scr    >" }));

    // The program exists but cannot be started: no new box appears, and the third and fourth log
    // entries record the attempt and the error.
    stub(m_tools.path(), false);
    EXPECT_EQ(f_open_tolvex_change_pw(m_tools.path(), "comp", "scr", &m_owner), -1);
    EXPECT_EQ(m_boxes.asked().size(), 1) << "no message box for a failed start";
    EXPECT_EQ(entries().mid(2),
        QStringList({ "Opening tolvex password change file...  > comp - scr    >",
            "Error occurred running the tolvex password change file  > comp - scr    >" }));
}

} // namespace
