// The fax manager's conversation on a temporary spool folder: the recipient command's quoting
// rules, a complete job appearing only when its channel closes, and the jobs that send nothing.
#include "platform/fax/FaxManager.h"
#include "platform/fax/RecipientCommand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fax::RecipientCommand;

namespace {

// A valid recipient that the tests use as a baseline; every field is quotable, so text() has a
// value for it.
const RecipientCommand kRova { "555-0100", "14:30", "06/01/2024", "Dive Rova", "ACME", "Monthly report" };

TEST(RecipientCommandTest, TextIsSixQuotedFieldsAndParsesBack)
{
    const auto text = kRova.text();
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
        QStringLiteral(R"(Recipient("555-0100","14:30","06/01/2024","Dive Rova","ACME","Monthly report"))"));
    EXPECT_EQ(RecipientCommand::parse(*text), kRova);
    // Empty fields still get their pair of quotes, so all six positions stay present.
    const RecipientCommand empty { "555-0100", "", "", "", "", "" };
    EXPECT_EQ(empty.text(), QStringLiteral(R"(Recipient("555-0100","","","","",""))"));
}

TEST(RecipientCommandTest, FieldsThatCannotBeQuotedAreRefused)
{
    struct Case {
        QString name;
        QString subject;
        QString refused;
    };
    // Each case sets name and subject and expects the first unquotable field in phone-to-subject
    // order. The apostrophe, punctuation and non-ASCII case shows that only quotes and control
    // characters are refused.
    const Case cases[] = {
        { QStringLiteral("Dive \"Rova\""), QString(), QStringLiteral("name") },
        { QStringLiteral("Rova"), QStringLiteral("a\",\"x"), QStringLiteral("subject") },
        { QStringLiteral("Ro\nva"), QString(), QStringLiteral("name") },
        { QStringLiteral("Rova"), QStringLiteral("tab\there"), QStringLiteral("subject") },
        { QStringLiteral("Rova"), QString(QChar(127)), QStringLiteral("subject") },
        { QStringLiteral("O'Neil; (ACME) + x"), QStringLiteral("ünïcode"), QString() },
    };
    for (const Case& c : cases) {
        // Starting from kRova keeps the other four fields valid, so only name or subject can be
        // reported.
        RecipientCommand command = kRova;
        command.name = c.name;
        command.subject = c.subject;
        EXPECT_EQ(command.unquotableField(), c.refused) << c.name.toStdString();
        EXPECT_EQ(command.text().has_value(), c.refused.isEmpty()) << c.name.toStdString();
    }
}

TEST(RecipientCommandTest, ParseRefusesAnythingButOneCommand)
{
    // Refused in turn: trailing text, five fields, seven fields, a blank after a comma, a
    // lowercase opening, an unclosed last quote, a control character in a field, and empty input.
    for (const char* text : {
             R"(Recipient("1","","","","",""))x",
             R"(Recipient("1","","","",""))",
             R"(Recipient("1","","","","","",""))",
             R"(Recipient("1", "","","","",""))",
             R"(recipient("1","","","","",""))",
             R"(Recipient("1","","","","",")",
             "Recipient(\"1\",\"\",\"\",\"\x01\",\"\",\"\")",
             "",
         })
        EXPECT_FALSE(RecipientCommand::parse(QString::fromUtf8(text))) << text;
    // Well-formed in every other way, but the phone alone is kMaxCommandLength characters long, so
    // only the length check refuses it.
    EXPECT_FALSE(RecipientCommand::parse(QStringLiteral("Recipient(\"")
        + QString(fax::kMaxCommandLength, u'1') + QStringLiteral("\",\"\",\"\",\"\",\"\",\"\")")));
}

class FaxManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Each test points the spool at its own temporary folder; SpoolDirectory reads the
        // variable again on every call.
        qputenv("QUORVANTA_FAX_SPOOL", QFile::encodeName(m_dir.path()));
    }
    // Resets the hook so that one test cannot change how SetRemote answers in the next.
    void TearDown() override { fax::setSetRemoteHook({}); }
    QStringList entries() const { return QDir(m_dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }
    // Writes non-empty bytes at the job's document path, because CloseChannel needs a size above
    // 0.
    static void writeDocument(qint32 handle)
    {
        QFile pdf(fax::JobDocument(handle));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4 pages");
    }
    QTemporaryDir m_dir;
};

TEST_F(FaxManagerTest, CompleteJobAppearsWhenTheChannelCloses)
{
    // Lowercase and mixed-case names are accepted, because both comparisons ignore case.
    const qint32 channel = fax::OpenChannel(QStringLiteral("faxmng32"), QStringLiteral("Transmit"));
    ASSERT_GE(channel, 1);
    EXPECT_EQ(fax::SetRemote(QStringLiteral("SENDFAX"), *kRova.text(), channel), 1);
    RecipientCommand second = kRova;
    second.phone = QStringLiteral("555-0199");
    EXPECT_EQ(fax::SetRemote(QStringLiteral("SENDFAX"), *second.text(), channel), 1);
    writeDocument(channel);
    // Before the close only the ".part" folder exists, so nothing named ".job" is visible yet.
    ASSERT_EQ(entries().size(), 1);
    EXPECT_TRUE(entries().first().endsWith(QStringLiteral(".part")));

    EXPECT_EQ(fax::CloseChannel(channel), 1);
    ASSERT_EQ(entries().size(), 1);
    const QString job = entries().first();
    EXPECT_TRUE(job.endsWith(QStringLiteral(".job")));
    QFile recipients(QDir(m_dir.path()).filePath(job + QStringLiteral("/recipients")));
    ASSERT_TRUE(recipients.open(QIODevice::ReadOnly));
    // Commands appear in the order SetRemote received them, each one followed by a newline, the
    // last included.
    EXPECT_EQ(QString::fromUtf8(recipients.readAll()), *kRova.text() + u'\n' + *second.text() + u'\n');
    EXPECT_TRUE(QFile::exists(QDir(m_dir.path()).filePath(job + QStringLiteral("/fax.pdf"))));
    // Closing erased the handle, so a second close finds nothing.
    EXPECT_EQ(fax::CloseChannel(channel), -1) << "a closed channel is gone";
}

TEST_F(FaxManagerTest, RefusedRequestsChangeNothing)
{
    EXPECT_EQ(fax::OpenChannel(QStringLiteral("OTHER"), QStringLiteral("TRANSMIT")), 0);
    EXPECT_EQ(fax::OpenChannel(QStringLiteral("FAXMNG32"), QStringLiteral("SYSTEM")), 0);
    const qint32 channel = fax::OpenChannel(QStringLiteral("FAXMNG32"), QStringLiteral("TRANSMIT"));
    // A command with one field fails parse and is refused.
    EXPECT_EQ(fax::SetRemote(QStringLiteral("SENDFAX"), QStringLiteral("Recipient(\"1\")"), channel), -1);
    EXPECT_EQ(fax::SetRemote(QStringLiteral("OTHERITEM"), *kRova.text(), channel), -1);
    // An unknown handle is refused even with a valid item and command.
    EXPECT_EQ(fax::SetRemote(QStringLiteral("SENDFAX"), *kRova.text(), channel + 100), -1);
    writeDocument(channel);
    // The PDF exists but no recipient was added, so the job is incomplete and its folder is
    // deleted.
    EXPECT_EQ(fax::CloseChannel(channel), -1) << "no recipient was set";
    EXPECT_TRUE(entries().isEmpty()) << "the job that sends nothing is removed";
}

TEST_F(FaxManagerTest, JobWithoutPagesSendsNothing)
{
    const qint32 channel = fax::OpenChannel(QStringLiteral("FAXMNG32"), QStringLiteral("TRANSMIT"));
    EXPECT_EQ(fax::SetRemote(QStringLiteral("SENDFAX"), *kRova.text(), channel), 1);
    // No document was written, so the size check fails and the folder is removed.
    EXPECT_EQ(fax::CloseChannel(channel), -1);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(FaxManagerTest, SpoolThatCannotBeMadeRefusesTheChannel)
{
    // A regular file sits where a directory would have to be, so the spool path below it cannot be
    // created.
    QFile blocker(m_dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    // Overrides the spool set in SetUp, for this test only.
    qputenv("QUORVANTA_FAX_SPOOL", QFile::encodeName(blocker.fileName() + QStringLiteral("/spool")));
    EXPECT_EQ(fax::OpenChannel(QStringLiteral("FAXMNG32"), QStringLiteral("TRANSMIT")), 0);
}

} // namespace
