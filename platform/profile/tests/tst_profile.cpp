/*
 * Tests the profile functions against real files in a temporary directory: each test writes the
 * bytes it needs, calls the functions, and checks the values or the exact bytes written back. The
 * shared kIni text mixes CRLF and LF lines, comments, repeated keys and sections, quotes, a
 * section line with trailing text and a last line without an end, so one file serves both the
 * lookup tests and the write tests.
 */
#include "platform/profile/Profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace profile;

namespace {

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Uses EXPECT rather than ASSERT because gtest's fatal assertions need a void function; the
    // path is returned even when the open failed.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // A missing or unreadable file reads as empty, so a byte comparison fails instead of the test
    // stopping.
    QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

// Lines before "[System]" belong to no section, "[database]" onwards uses LF ends, "[SYSTEM]"
// repeats the first section with other case, and the last line has no end.
const QByteArray kIni = "; application settings\r\n"
                        "top=before any section\r\n"
                        "[System]\r\n"
                        "  NodeName =  WS-01  \r\n"
                        "path=C:\\Programs\\Stock\\\r\n"
                        ";scannerport=9\r\n"
                        "scannerport=3\r\n"
                        "ScannerPort=4\r\n"
                        "quoted=\"  spaced  \"\r\n"
                        "empty=\r\n"
                        "novalue\r\n"
                        "\r\n"
                        "[database]\n"
                        "dbms=O10\n"
                        "[SYSTEM]\n"
                        "testbc=1\n"
                        "nodename=second\n"
                        "[ reports ] trailing text\n"
                        "state=1";

TEST_F(ProfileTest, LookupsFollowTheProfileRules)
{
    const QString file = write("app.ini", kIni);
    const struct {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        { "system", "nodename", "WS-01" }, // case and blanks ignored, first occurrence wins
        { "SYSTEM", "PATH", "C:\\Programs\\Stock\\" },
        { "system", "scannerport", "3" }, // comment skipped, first of two
        { "system", "quoted", "  spaced  " }, // matching quotes removed
        { "system", "empty", "" }, { "system", "novalue", "dflt" }, // a line without "=" holds no key
        { "system", "top", "dflt" }, // lines before the first section belong to none
        { "system", "testbc", "1" }, // repeated section is searched too
        { "database", "dbms", "O10" }, // LF file part
        { "reports", "state", "1" }, // last line without a line end
        { "fax", "driver", "dflt" }, // missing section
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ProfileString(file, c.section, c.key, "dflt"), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(ProfileString(dir.filePath("missing.ini"), "system", "path", "dflt"), "dflt");
    EXPECT_EQ(ProfileString("", "system", "path", "dflt"), "dflt");
}

TEST_F(ProfileTest, IntegerAndBufferedReads)
{
    // Script1 holds 300 characters, more than the 255-character buffer used below can deliver.
    const QString file = write("tolvex.INI",
        "[Settings]\nCOM=2\nneg=-17x\nhex=0x1F\nword=abc\n"
        "[Scripts]\nScript1="
            + QByteArray(300, 'a') + "\n");
    const struct {
        const char* key;
        int expected;
    } cases[] = { { "COM", 2 }, { "neg", -17 }, { "hex", 31 }, { "word", 0 }, { "missing", 7 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(GetPrivateProfileInt("Settings", c.key, 7, file), c.expected);
    }
    QString buffer;
    // A buffer of 255 delivers 254 characters, leaving one place for the terminating zero.
    EXPECT_EQ(GetPrivateProfileString("Scripts", "Script1", ",,,", buffer, 255, file), 254);
    EXPECT_EQ(buffer, QString(254, 'a'));
    EXPECT_EQ(GetPrivateProfileString("Scripts", "Script2", ",,,", buffer, 255, file), 3);
    EXPECT_EQ(buffer, ",,,");
}

TEST_F(ProfileTest, RelativeNamesResolveAgainstTheCurrentDirectory)
{
    write("rel.ini", "[a]\nb=c\n");
    const QString before = QDir::currentPath();
    // The current directory is process-wide, so it is restored before the check that uses the
    // absolute path.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(ProfileString("rel.ini", "a", "b", ""), "c");
    EXPECT_EQ(SetProfileString("rel.ini", "a", "d", "e"), 1);
    QDir::setCurrent(before);
    EXPECT_EQ(ProfileString(dir.filePath("rel.ini"), "a", "d", ""), "e");
}

TEST_F(ProfileTest, WritesKeepCommentsOrderAndLineEnds)
{
    const QString file = write("app.ini", kIni);
    ASSERT_EQ(SetProfileString(file, "system", "scannerport", "5"), 1); // first occurrence replaced
    ASSERT_EQ(SetProfileString(file, "System", "NODENAME", "WS-02"), 1); // key spelling and blanks kept
    ASSERT_EQ(SetProfileString(file, "database", "logid", "u1"), 1); // new key after the section's last line
    ASSERT_EQ(SetProfileString(file, "fax", "driver", "x"), 1); // new section at the end
    // Each expected change is made on a copy of kIni. A replaced value loses the blanks after it
    // but keeps the key's spelling and the blanks before the value. The new database key takes
    // that section's LF end. Since kIni's last line has no end, the appended section first gets
    // the file's first line end, CRLF.
    QByteArray expected = kIni;
    expected.replace("scannerport=3\r\n", "scannerport=5\r\n");
    expected.replace("  NodeName =  WS-01  \r\n", "  NodeName =  WS-02\r\n");
    expected.replace("dbms=O10\n", "dbms=O10\nlogid=u1\n");
    expected += "\r\n[fax]\r\ndriver=x\r\n";
    EXPECT_EQ(read(file).toStdString(), expected.toStdString());
    EXPECT_EQ(ProfileString(file, "system", "scannerport", ""), "5");
    EXPECT_EQ(ProfileString(file, "fax", "driver", ""), "x");
}

TEST_F(ProfileTest, WritesRefuseTextThatWouldBreakTheFile)
{
    const QString file = write("app.ini", "[database]\nlogid=u\n");
    // Each case would break a line or change a key's meaning: line ends in a value, "]" in a
    // section, "=" in a key, a key read as a comment, an empty section, and a blank key.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {
        { "database", "logid", "x\r\n[system]\r\npath=/evil" },
        { "data]base", "k", "v" },
        { "database", "a=b", "v" },
        { "database", ";k", "v" },
        { "", "k", "v" },
        { "database", " ", "v" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(SetProfileString(file, c.section, c.key, c.value), -1);
    }
    // All six refusals together must leave the file's bytes untouched.
    EXPECT_EQ(read(file), "[database]\nlogid=u\n");
}

TEST_F(ProfileTest, NewFilesAreOwnerOnlyAndRewritesKeepTheMode)
{
    const QString file = dir.filePath("new.ini");
    ASSERT_EQ(SetProfileString(file, "database", "logpassword", "secret"), 1);
    // A file that did not exist is written with CRLF ends.
    EXPECT_EQ(read(file), "[database]\r\nlogpassword=secret\r\n");
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // Masking with 0777 keeps the permission bits and drops the file type bits from st_mode.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    ASSERT_EQ(SetProfileString(file, "database", "logid", "u"), 1);
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    // The rewrite keeps the mode set by chmod instead of the 0600 given to a new file.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(ProfileTest, Latin1FilesStayLatin1)
{
    // The lone high byte is not valid UTF-8, so the file is read as Latin-1, and the new value is
    // written back in Latin-1 too.
    const QString file = write("ansi.ini", "[system]\nname=M\xFCller\n");
    EXPECT_EQ(ProfileString(file, "system", "name", ""), QStringLiteral("Müller"));
    ASSERT_EQ(SetProfileString(file, "system", "city", QStringLiteral("Zürich")), 1);
    EXPECT_EQ(read(file), "[system]\nname=M\xFCller\ncity=Z\xFCrich\n");
}

TEST_F(ProfileTest, ByteOrderMarksAndStrayCarriageReturnsSurviveAWrite)
{
    // The first mark is the file's; a second one is text of the first line and stays too.
    for (const QByteArray& marks : { QByteArray("\xEF\xBB\xBF"), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF") }) {
        // A lone "\r" is text, not a line end. The first line end is the LF after "x", so the
        // appended section takes LF, and the last line "k=1\r" gets that LF before it.
        const QByteArray head = marks + "[a]\rx\nk=1\r";
        const QString file = write("bom.ini", head);
        ASSERT_EQ(SetProfileString(file, "b", "n", "2"), 1);
        EXPECT_EQ(read(file), head + "\n[b]\nn=2\n");
    }
    // Reads the file left by the second pass of the loop.
    EXPECT_EQ(ProfileString(dir.filePath("bom.ini"), "b", "n", ""), "2");
}

TEST(SettingsFile, ReplacesOnlyTheProgramsExtension)
{
    EXPECT_EQ(SettingsFileForProgram("/opt/q/tolvex.exe"), "/opt/q/tolvex.INI");
    EXPECT_EQ(SettingsFileForProgram("/opt/q.8.4/tolvex.bin"), "/opt/q.8.4/tolvex.INI");
    // No dot in the file name means no settings file, even when a folder has dots; a leading dot
    // alone counts as no dot.
    EXPECT_EQ(SettingsFileForProgram("/opt/q.8.4/tolvex"), "");
    EXPECT_EQ(SettingsFileForProgram("/opt/q/.hidden"), "");
}

} // namespace
