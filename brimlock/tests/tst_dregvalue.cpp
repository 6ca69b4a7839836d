/*
 * Tests the DRegValue types: the text each gives from GetString, a write-and-read round trip
 * through the store, the type check made on read, and renaming. The fixture builds a TestRegistrar
 * with no script and one \Values key for version 4.1, and add attaches each value to that key so
 * its reads and writes go to kVersionKey. Values built outside a key, as in the Texts cases and
 * the loose integer, still format text, but a call that needs the key fails an assertion, which
 * assertionOf returns as its message line.
 */
#include "brimlock/DRegValueTypes.h"
#include "brimlock/tests/BrimlockTestSupport.h"
#include "brimlock/tests/TestRegistrar.h"

#include "platform/dispatch/Variant.h"
#include "platform/registry/Registry.h"

namespace {

// The store path that the fixture's \Values key maps to, used for direct checks through
// registry::Registry.
const QString kVersionKey
    = QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Kestrom\\Quorvanta\\Test Application\\4.1\\Values");

class DRegValueTest : public BrimlockTest {
protected:
    void SetUp() override
    {
        BrimlockTest::SetUp();
        // A null script leaves the registrar with no keys of its own; SetUp then adds \Values.
        registrar = std::make_unique<TestRegistrar>(QString(), QStringLiteral("4.1"), nullptr);
        key = new DRegKey(registrar.get(), QStringLiteral("\\Values"), KeyProcessValues);
    }
    template <typename T> T* add(T* value)
    {
        // Returns the same pointer so a test can keep its typed handle after attaching it to the
        // key.
        key->AddValue(value);
        return value;
    }
    std::unique_ptr<TestRegistrar> registrar;
    DRegKey* key = nullptr;
};

// 3 June 1998 at 14:05:09 in the dispatch date format, shared by the date, time and date-time
// cases.
const double kJune3rd = dispatch::DateFromDateTime(QDateTime(QDate(1998, 6, 3), QTime(14, 5, 9)));

TEST_F(DRegValueTest, Texts)
{
    const QByteArray ten("ABCDEFGHIJ");
    // A control byte, a byte with the high bit set and a space: in binary text the first two show
    // as dots and the space stays a space.
    const char odd[] = { 0x7F, char(0xC4), ' ' };
    // Binary text has one row per 8 bytes: a newline, six spaces, a four-digit hex offset, three
    // spaces, each byte as two hex digits and a space, three spaces for each byte a short row
    // lacks, then the bytes as characters; 3 bytes give 5 × 3 = 15 spaces of padding, and the
    // second row of 10 bytes starts at 0008 with 6 × 3 = 18. Currency 1234500 shows as 123.45.
    const struct {
        const char* what;
        std::unique_ptr<DRegValue> value;
        QString text;
    } cases[] = {
        { "date-time", std::make_unique<DRegDateTime>(QStringLiteral("v"), ValueAdd, kJune3rd),
            QStringLiteral("06/03/1998 14:05:09") },
        { "date", std::make_unique<DRegDate>(QStringLiteral("v"), ValueAdd, kJune3rd),
            QStringLiteral("06/03/1998") },
        { "time", std::make_unique<DRegTime>(QStringLiteral("v"), ValueAdd, kJune3rd),
            QStringLiteral("14:05:09") },
        { "boolean", std::make_unique<DRegBoolean>(QStringLiteral("v"), ValueAdd, true),
            QStringLiteral("true") },
        { "integer", std::make_unique<DRegInteger>(QStringLiteral("v"), ValueAdd, -7), QStringLiteral("-7") },
        { "float", std::make_unique<DRegFloat>(QStringLiteral("v"), ValueAdd, 0.1), QStringLiteral("0.1") },
        { "currency", std::make_unique<DRegCurrency>(QStringLiteral("v"), ValueAdd, 1234500),
            QStringLiteral("123.45") },
        { "binary 3", std::make_unique<DRegBinary>(QStringLiteral("v"), ValueAdd, "ABC", 3),
            QStringLiteral("\n      0000   41 42 43 ") + QString(15, u' ') + QStringLiteral("ABC") },
        { "binary 8", std::make_unique<DRegBinary>(QStringLiteral("v"), ValueAdd, ten.constData(), 8),
            QStringLiteral("\n      0000   41 42 43 44 45 46 47 48 ABCDEFGH") },
        { "binary 10", std::make_unique<DRegBinary>(QStringLiteral("v"), ValueAdd, ten.constData(), 10),
            QStringLiteral("\n      0000   41 42 43 44 45 46 47 48 ABCDEFGH\n      0008   49 4A ")
                + QString(18, u' ') + QStringLiteral("IJ") },
        { "binary odd bytes", std::make_unique<DRegBinary>(QStringLiteral("v"), ValueAdd, odd, 3),
            QStringLiteral("\n      0000   7F C4 20 ") + QString(15, u' ') + QStringLiteral(".. ") },
        { "binary empty", std::make_unique<DRegBinary>(QStringLiteral("v"), ValueAdd, nullptr, 0),
            QStringLiteral("\n") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.value->GetString(), c.text);
    }
}

TEST_F(DRegValueTest, EachTypeRoundTripsThroughTheStore)
{
    auto* flag = add(new DRegBoolean(QStringLiteral("flag"), ValueForce, true));
    auto* money = add(new DRegCurrency(QStringLiteral("money"), ValueForce, -50000));
    auto* when = add(new DRegDateTime(QStringLiteral("when"), ValueForce, kJune3rd));
    auto* real = add(new DRegFloat(QStringLiteral("real"), ValueForce, 2.25));
    auto* count = add(new DRegInteger(QStringLiteral("count"), ValueForce, 42));
    auto* text = add(new DRegString(QStringLiteral("text"), ValueForce, QStringLiteral("hello")));
    auto* bytes = add(new DRegBinary(QStringLiteral("bytes"), ValueForce, "\x01\x02", 2));
    // Writing every value, clearing every object and then reading means the checks below can pass
    // only through the store.
    for (DRegValue* v : key->Values())
        v->Write();
    flag->SetValue(false);
    money->SetValue(0);
    when->SetValue(0);
    real->SetValue(0);
    count->SetValue(0);
    text->SetValue(QString());
    // A null buffer with size 0 empties the binary value.
    bytes->SetValue(nullptr, 0);
    for (DRegValue* v : key->Values())
        v->Read();
    EXPECT_TRUE(flag->GetValue());
    EXPECT_EQ(money->GetValue(), -50000);
    EXPECT_DOUBLE_EQ(when->GetValue(), kJune3rd);
    EXPECT_DOUBLE_EQ(real->GetValue(), 2.25);
    EXPECT_EQ(count->GetValue(), 42);
    EXPECT_EQ(text->GetValue(), QStringLiteral("hello"));
    EXPECT_EQ(bytes->GetBufferSize(), 2);
    char out[4] = {};
    // GetValue copies into the caller's buffer and returns that same pointer; the buffer of 4 is
    // larger than the 2 stored bytes.
    EXPECT_EQ(bytes->GetValue(out, 4), out);
    EXPECT_EQ(out[1], '\x02');

    // Storage: a boolean is the integer 1, an 8-byte type is binary.
    qint32 stored = 0;
    EXPECT_EQ(registry::Registry::Machine().readInt(kVersionKey, QStringLiteral("flag"), stored),
        registry::Status::Ok);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(registry::Registry::Machine().dataType(kVersionKey, QStringLiteral("when")),
        registry::ValueType::Binary);
    // GetSize reports the stored size, 8 for a date-time.
    EXPECT_EQ(when->GetSize(), 8);
}

TEST_F(DRegValueTest, ABooleanReadsAnyNonZeroIntegerAsTrue)
{
    // DRegBoolean itself stores 1, yet any non-zero integer such as 5 reads as true.
    registry::Registry::Machine().writeInt(kVersionKey, QStringLiteral("flag"), 5);
    auto* flag = add(new DRegBoolean(QStringLiteral("flag"), ValueAdd, false));
    // With a value already stored, Read replaces the default false.
    flag->Read();
    EXPECT_TRUE(flag->GetValue());
}

TEST_F(DRegValueTest, ReadingAnotherStoredTypeIsAnAssertionFailure)
{
    // Each name is stored with a type its object does not expect: a string for the integer, 4
    // binary bytes for the 8-byte float and an integer for the string.
    registry::Registry::Machine().writeString(kVersionKey, QStringLiteral("count"), QStringLiteral("x"));
    registry::Registry::Machine().writeBinary(kVersionKey, QStringLiteral("real"), QByteArray(4, 'x'));
    registry::Registry::Machine().writeInt(kVersionKey, QStringLiteral("text"), 1);
    auto* count = add(new DRegInteger(QStringLiteral("count"), ValueAdd, 0));
    auto* real = add(new DRegFloat(QStringLiteral("real"), ValueAdd, 0));
    auto* text = add(new DRegString(QStringLiteral("text"), ValueAdd, QString()));
    EXPECT_TRUE(assertionOf([&] { count->Read(); }).endsWith(QStringLiteral(", DRegInteger::Read() failed")));
    EXPECT_TRUE(assertionOf([&] { real->Read(); }).endsWith(QStringLiteral(", DRegFloat::Read() failed")));
    EXPECT_TRUE(assertionOf([&] { text->Read(); }).endsWith(QStringLiteral(", DRegString::Read() failed")));
    // The message starts with the asserted condition, here 0, and puts the class name where the
    // file name goes.
    EXPECT_TRUE(assertionOf([&] {
        count->Read();
    }).startsWith(QStringLiteral("Assertion failed: 0, file DRegInteger, line ")));
}

TEST_F(DRegValueTest, AValueOutsideAKeyIsAnAssertionFailure)
{
    DRegInteger loose(QStringLiteral("loose"), ValueAdd, 1);
    // GetValue and GetName both reach DRegValue::AssertValid, so each fails with the same line.
    const QString line = assertionOf([&] { loose.GetValue(); });
    EXPECT_TRUE(line.startsWith(QStringLiteral("Assertion failed: key, file DRegValue, line ")));
    EXPECT_TRUE(line.endsWith(QStringLiteral(", DRegValue::AssertValid() : key is NULL")));
    EXPECT_EQ(assertionOf([&] { loose.GetName(); }), line);
}

TEST_F(DRegValueTest, RenameMovesTheStoredValueButNotTheObjectsName)
{
    auto* v = add(new DRegString(QStringLiteral("old"), ValueForce, QStringLiteral("x")));
    v->Write();
    // Rename moves only the stored value; the object keeps old, so Exists and GetSize now look for
    // a value that is gone and GetSize gives -1.
    v->Rename(QStringLiteral("new"));
    EXPECT_FALSE(v->Exists());
    EXPECT_EQ(v->GetName(), QStringLiteral("old"));
    EXPECT_TRUE(registry::Registry::Machine().valueExists(kVersionKey, QStringLiteral("new")));
    EXPECT_EQ(v->GetSize(), -1);
}

} // namespace
