// The keyboard-wedge decoder: its key vocabulary, the scan states row by row, the time window
// against an injected server clock, the switches, the one-time registry note and the cut of
// symbology identifiers and NDC codes.
#include "ancestor/globals.h"
#include "ancestor/u_scanner.h"
#include "util/tests/TempRegistryTest.h"

#include "platform/registry/RegistryFunctions.h"

#include <vector>

namespace {

// Key codes as uf_key_text names them: 112 is "F1" up to 123 "F12", so 122 is F11, and 16 and 17
// are Shift and Ctrl.
constexpr qint32 kF11 = 122;
constexpr qint32 kF12 = 123;
constexpr qint32 kShift = 16;
constexpr qint32 kCtrl = 17;

// One call of uf_process_key. The flags default to 0, and the state table shows that two marker
// keys with different flags do not pair up.
struct Key {
    qint32 key;
    quint32 flags = 0;
};

// The default markers: F11 F12 <body> F12 F11 F12.
const std::vector<Key> kPrefix { { kF11 }, { kF12 } };
// Three keys close a scan. A Shift may only come between the second and third of them, as the
// state table shows.
const std::vector<Key> kSuffix { { kF12 }, { kF11 }, { kF12 } };

// Wraps a body in the default markers without reading any clock. For example, scanOf({A}) yields
// F11 F12 A F12 F11 F12, which is six keys and six answers.
std::vector<Key> scanOf(const std::vector<Key>& body)
{
    std::vector<Key> keys = kPrefix;
    keys.insert(keys.end(), body.begin(), body.end());
    keys.insert(keys.end(), kSuffix.begin(), kSuffix.end());
    return keys;
}

// Each test starts with both switches set to true. Each leaves them null, which the decoder treats
// like true.
class Decoder : public TempRegistryTest {
protected:
    void SetUp() override
    {
        TempRegistryTest::SetUp();
        g_scanner_switch_1 = true;
        g_scanner_switch_2 = true;
    }
    void TearDown() override
    {
        // reset() makes the switch null rather than false, so the next test in any fixture finds a
        // switch that does not stop decoding.
        g_scanner_switch_1.reset();
        g_scanner_switch_2.reset();
        TempRegistryTest::TearDown();
    }

    // Feeds the keys and answers what each call returned.
    std::vector<int> feed(const std::vector<Key>& keys)
    {
        // One answer per key, in order. In every case below, 1 means the key was taken into a scan
        // and 0 means it was not.
        std::vector<int> answers;
        for (const Key& k : keys)
            answers.push_back(decoder.uf_process_key(k.key, k.flags));
        return answers;
    }
    QString storedUsed()
    {
        QString v = QStringLiteral("<none>");
        registry::RegistryGet(
            g_registry_root + QStringLiteral("\\system"), QStringLiteral("keyboardscannerused"), v);
        return v;
    }

    // The injected server time. Tests move it between keys, and setting it to null stands for a
    // time that could not be read.
    rt::Nullable<QTime> now = QTime(10, 0, 0);
    int clockReads = 0;
    // Every clock read goes through this lambda, so clockReads counts exactly how often the
    // decoder asks for the time.
    u_scanner decoder { [this] {
        ++clockReads;
        return now;
    } };
};

} // namespace

// uf_key_text is static and ignores the flags: 65 gives "A" with flags 0 and 1, and 90 gives "Z"
// with flags 3. The high bits are not masked off either, so 65536 + 65 names nothing.
TEST(DecoderKeyText, NamesKeysWhateverTheFlags)
{
    struct Case {
        qint32 key;
        quint32 flags;
        const char* text;
    };
    // Codes in the gaps of the table, such as 47, 58, 91 or 124, and negative codes all give the
    // empty text.
    const Case cases[] = { { 8, 0, "Back" }, { 9, 0, "Tab" }, { 13, 0, "Enter" }, { 16, 1, "Shift" },
        { 17, 2, "Ctrl" }, { 18, 0, "Alt" }, { 19, 0, "Pause" }, { 20, 0, "Caps" }, { 27, 0, "Esc" },
        { 32, 0, " " }, { 33, 0, "Pup" }, { 34, 0, "PDown" }, { 35, 0, "End" }, { 36, 0, "Home" },
        { 37, 0, "Left" }, { 38, 0, "Up" }, { 39, 0, "Right" }, { 40, 0, "Down" }, { 44, 0, "PScr" },
        { 45, 0, "Ins" }, { 46, 0, "Del" }, { 48, 0, "0" }, { 49, 1, "1" }, { 57, 0, "9" }, { 65, 0, "A" },
        { 65, 1, "A" }, { 90, 3, "Z" }, { 96, 0, "kp0" }, { 105, 0, "kp9" }, { 106, 0, "Multiply" },
        { 112, 0, "F1" }, { 123, 0, "F12" }, { 186, 0, ";" }, { 187, 0, "=" }, { 188, 0, "," },
        { 189, 1, "-" }, { 190, 0, "." }, { 191, 0, "/" }, { 192, 0, "Back\"" }, { 219, 0, "[" },
        { 220, 0, "\\" }, { 221, 0, "]" }, { 222, 0, "\"" },
        // Outside the vocabulary.
        { 0, 0, "" }, { 47, 0, "" }, { 58, 0, "" }, { 91, 0, "" }, { 107, 0, "" }, { 111, 0, "" },
        { 124, 0, "" }, { 185, 0, "" }, { 193, 0, "" }, { 223, 0, "" }, { -1, 0, "" },
        { 65536 + 65, 0, "" } };
    for (const Case& c : cases)
        EXPECT_EQ(u_scanner::uf_key_text(c.key, c.flags), QString::fromUtf8(c.text)) << c.key;
}

// Each case runs on its own decoder. The expected flags and text are the ones left after the
// case's last key.
TEST_F(Decoder, StateTable)
{
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::vector<int> answers;
        bool complete; // after the last key
        bool inProgress;
        const char* barcode;
    };
    // "whole scan" traced: 2 prefix keys, 3 body keys and 3 suffix keys give eight answers of 1,
    // b_code_complete becomes true, and the body keys read "AB1".
    const std::vector<Case> cases = {
        { "whole scan", scanOf({ { 65 }, { 66 }, { 49 } }), { 1, 1, 1, 1, 1, 1, 1, 1 }, true, false, "AB1" },
        { "shift between the prefixes", { { kF11 }, { kShift, 1 }, { kF12 }, { 65 } }, { 1, 1, 1, 1 }, false,
            true, "A" },
        { "shift in the body is skipped, a shifted letter stays upper case",
            scanOf({ { kShift, 1 }, { 65, 1 }, { kShift, 1 }, { 66 } }), { 1, 1, 1, 1, 1, 1, 1, 1, 1 }, true,
            false, "AB" },
        { "shift between suffix 2 and 3",
            { { kF11 }, { kF12 }, { 65 }, { kF12 }, { kF11 }, { kShift, 1 }, { kF12 } },
            { 1, 1, 1, 1, 1, 1, 1 }, true, false, "A" },
        { "shift between suffix 1 and 2 breaks off", { { kF11 }, { kF12 }, { 65 }, { kF12 }, { kShift, 1 } },
            { 1, 1, 1, 1, 0 }, false, false, "A" },
        { "a key outside the vocabulary adds nothing; ctrl is named",
            scanOf({ { 65 }, { 0 }, { kCtrl, 2 }, { 66 } }), { 1, 1, 1, 1, 1, 1, 1, 1, 1 }, true, false,
            "ACtrlB" },
        { "keys before a scan are not taken", { { 65 }, { kF12 }, { kF11, 1 } }, { 0, 0, 0 }, false, false,
            "" },
        { "the first prefix key twice: the second breaks off and is not a new start",
            { { kF11 }, { kF11 }, { kF12 }, { 65 } }, { 1, 0, 0, 0 }, false, false, "" },
        { "a wrong key after the first suffix key", { { kF11 }, { kF12 }, { 65 }, { kF12 }, { kF12 } },
            { 1, 1, 1, 1, 0 }, false, false, "A" },
        { "a wrong key after the second suffix key",
            { { kF11 }, { kF12 }, { 65 }, { kF12 }, { kF11 }, { 66 } }, { 1, 1, 1, 1, 1, 0 }, false, false,
            "A" },
        { "marker flags must be equal", { { kF11 }, { kF12, 1 } }, { 1, 0 }, false, false, "" },
    };
    for (const Case& c : cases) {
        // A fixed clock, so no case here can run out of time.
        u_scanner fresh { [] { return QTime(10, 0, 0); } };
        // Setting "Y" in advance keeps the completed scans in this table from writing the registry
        // note, as TheFirstCodeNotes... below shows.
        fresh.is_keyboard_scanner_used = QStringLiteral("Y");
        std::vector<int> answers;
        for (const Key& k : c.keys)
            answers.push_back(fresh.uf_process_key(k.key, k.flags));
        EXPECT_EQ(answers, c.answers) << c.name;
        EXPECT_EQ(fresh.b_code_complete, c.complete) << c.name;
        EXPECT_EQ(fresh.b_scan_in_progress, c.inProgress) << c.name;
        EXPECT_EQ(fresh.is_barcode, QString::fromUtf8(c.barcode)) << c.name;
    }
}

// b_code_complete holds only until the next call: the key after a completed code answers 0 and
// clears it, while is_barcode keeps "A".
TEST_F(Decoder, FlagsHoldForOneCallAndABrokenScanKeepsItsTextUntilTheNextStart)
{
    feed(scanOf({ { 65 } }));
    EXPECT_TRUE(decoder.b_code_complete);
    EXPECT_FALSE(decoder.b_scan_in_progress);
    EXPECT_EQ(decoder.uf_process_key(66, 0), 0);
    EXPECT_FALSE(decoder.b_code_complete);
    EXPECT_EQ(decoder.is_barcode, "A");

    // The sixth key, 69, breaks off after the first suffix key. The text read so far, "CD", stays
    // in place.
    EXPECT_EQ(feed({ { kF11 }, { kF12 }, { 67 }, { 68 }, { kF12 }, { 69 } }),
        (std::vector<int> { 1, 1, 1, 1, 1, 0 }));
    EXPECT_EQ(decoder.is_barcode, "CD");
    // Only a new first prefix key empties the text left by a broken scan.
    EXPECT_EQ(decoder.uf_process_key(kF11, 0), 1);
    EXPECT_EQ(decoder.is_barcode, "");
}

// The window counts from the first prefix key, not from the previous key. At 10:00:01.999 one
// whole second has passed, so the key is in time. At 10:00:02.000 two whole seconds have passed,
// so the key answers 0, the scan ends, and the text read so far stays.
TEST_F(Decoder, BodyKeysTimeOutAfterMoreThanOneWholeSecondFromTheFirstPrefix)
{
    feed(kPrefix);
    now = QTime(10, 0, 0, 900);
    EXPECT_EQ(decoder.uf_process_key(65, 0), 1);
    now = QTime(10, 0, 1, 999); // one whole second: in time
    EXPECT_EQ(decoder.uf_process_key(66, 0), 1);
    now = QTime(10, 0, 2, 0); // two seconds from the first prefix key, not from the last key
    EXPECT_EQ(decoder.uf_process_key(67, 0), 0);
    EXPECT_FALSE(decoder.b_scan_in_progress);
    EXPECT_EQ(decoder.is_barcode, "AB");

    // Suffix keys are never timed.
    now = QTime(10, 0, 10);
    // A new scan starting at 10:00:10 while its suffix arrives at 10:05:00 still completes,
    // because suffix keys are never compared with the clock.
    feed(kPrefix);
    feed({ { 65 } });
    now = QTime(10, 5, 0);
    EXPECT_EQ(feed(kSuffix), (std::vector<int> { 1, 1, 1 }));
    EXPECT_TRUE(decoder.b_code_complete);
}

// The start at 23:59:59.5 and a body key at 00:00:05 wrap past midnight, and the key still counts
// as in time. A null time for a body key, or for the start, is also treated as in time.
TEST_F(Decoder, MidnightAndAMissingTimeCountAsInTime)
{
    now = QTime(23, 59, 59, 500);
    feed(kPrefix);
    now = QTime(0, 0, 5);
    EXPECT_EQ(decoder.uf_process_key(65, 0), 1);
    now = std::nullopt;
    EXPECT_EQ(decoder.uf_process_key(66, 0), 1);
    EXPECT_EQ(feed(kSuffix), (std::vector<int> { 1, 1, 1 }));
    EXPECT_EQ(decoder.is_barcode, "AB");

    now = std::nullopt; // no start time
    feed(kPrefix);
    now = QTime(12, 0, 0);
    EXPECT_EQ(decoder.uf_process_key(65, 0), 1);
}

// Expected reads: key 65 outside a scan reads nothing, while F11 reads once (1). The second prefix
// key reads nothing. Each body key reads once, even Shift and code 0, which add no text, giving 1
// + 3 = 4. Suffix keys read nothing.
TEST_F(Decoder, ServerTimeIsReadForThePrefixAndEveryBodyKeyOnly)
{
    feed({ { 65 }, { kF11 } });
    EXPECT_EQ(clockReads, 1);
    feed({ { kF12 } });
    EXPECT_EQ(clockReads, 1);
    feed({ { 65 }, { kShift, 1 }, { 0 } });
    EXPECT_EQ(clockReads, 4);
    feed(kSuffix);
    EXPECT_EQ(clockReads, 4);
}

// A false g_scanner_switch_2 stops the decoder at once. It answers 0 and clears both the complete
// flag and the in-progress flag.
TEST_F(Decoder, OnlyAnExplicitFalseSwitchStopsTheDecoder)
{
    feed(scanOf({ { 65 } }));
    ASSERT_TRUE(decoder.b_code_complete);
    g_scanner_switch_2 = false;
    EXPECT_EQ(decoder.uf_process_key(kF11, 0), 0);
    EXPECT_FALSE(decoder.b_code_complete);
    EXPECT_FALSE(decoder.b_scan_in_progress);

    g_scanner_switch_2 = true;
    feed({ { kF11 }, { kF12 } });
    // A false g_scanner_switch_1 answers 0 in the middle of a scan but leaves the scan open, so it
    // can go on once the switch allows it.
    g_scanner_switch_1 = false;
    EXPECT_EQ(decoder.uf_process_key(65, 0), 0);
    EXPECT_TRUE(decoder.b_scan_in_progress); // kept while the switch is off

    g_scanner_switch_1.reset(); // null: does not stop
    g_scanner_switch_2.reset();
    EXPECT_EQ(decoder.uf_process_key(65, 0), 1);
    EXPECT_EQ(feed(kSuffix), (std::vector<int> { 1, 1, 1 }));
    EXPECT_EQ(decoder.is_barcode, "A");
}

// The first completed code writes "Y" to the registry and sets is_keyboard_scanner_used to "Y".
// With the field at "Y", later codes on the same decoder write nothing, so the "N" set here
// survives.
TEST_F(Decoder, TheFirstCodeNotesTheKeyboardScannerOncePerDecoder)
{
    feed(scanOf({ { 65 } }));
    EXPECT_EQ(storedUsed(), "Y");
    EXPECT_EQ(decoder.is_keyboard_scanner_used, QStringLiteral("Y"));

    registry::RegistrySet(g_registry_root + QStringLiteral("\\system"), QStringLiteral("keyboardscannerused"),
        QStringLiteral("N"));
    feed(scanOf({ { 66 } }));
    EXPECT_EQ(storedUsed(), "N");

    // A new decoder notes it again; one whose note is null never does.
    u_scanner second { [] { return QTime(10, 0, 0); } };
    for (const Key& k : scanOf({ { 67 } }))
        second.uf_process_key(k.key, k.flags);
    EXPECT_EQ(storedUsed(), "Y");
    registry::RegistrySet(g_registry_root + QStringLiteral("\\system"), QStringLiteral("keyboardscannerused"),
        QStringLiteral("N"));
    // A decoder whose note field is null completes its codes but never writes the registry.
    u_scanner silent { [] { return QTime(10, 0, 0); } };
    silent.is_keyboard_scanner_used = std::nullopt;
    for (const Key& k : scanOf({ { 68 } }))
        silent.uf_process_key(k.key, k.flags);
    EXPECT_TRUE(silent.b_code_complete);
    EXPECT_EQ(storedUsed(), "N");
}

TEST_F(Decoder, AFailedRegistryWriteIsNotRetried)
{
    {
        // Overwrites the registry store with text that is not a store, so the decoder's write
        // fails.
        QFile f(store());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("this is no registry store \x01\x02\n[[[");
    }
    // The code still completes, and the field is set to "Y" despite the failed write. That is why
    // the second code does not try again, and only one error line is logged.
    feed(scanOf({ { 65 } }));
    EXPECT_TRUE(decoder.b_code_complete);
    EXPECT_EQ(decoder.is_keyboard_scanner_used, QStringLiteral("Y"));
    feed(scanOf({ { 66 } }));
    EXPECT_TRUE(decoder.b_code_complete);
    EXPECT_EQ(textLog().count(QStringLiteral("system error writing to registry")), 1)
        << textLog().toStdString();
}

// Worked rule from the cases. A leading "]" and the two characters after it are removed. If those
// three were "]C0" in any letter case and the rest is "3" followed by 15 or 17 characters, only
// the ten characters after the "3" remain. For example, "3123456789012345" has 16 characters, so
// it becomes "1234567890". A rest of 17 characters is kept whole.
TEST(DecoderParse, SymbologyIdentifierAndNdcCut)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        { "]C03123456789012345", "1234567890" }, // "3" + 15: the first ten after the "3"
        { "]c03123456789012345", "1234567890" }, // the identifier in any letter case
        { "]C0312345678901234567", "1234567890" }, // "3" + 17
        { "]C031234567890123456", "31234567890123456" }, // "3" + 16: only the identifier goes
        { "]C04123456789012345", "4123456789012345" }, // not a "3"
        { "]C13123456789012345", "3123456789012345" }, // another identifier
        { "]E012345678", "12345678" },
        { "]C0", "" },
        { "]", "" },
        { "12345", "12345" },
        { " ]C03123456789012345", " ]C03123456789012345" }, // "]" must come first
        { "", "" },
    };
    for (const Case& c : cases) {
        // A default-built decoder is enough here, since parsing reads no clock.
        u_scanner decoder;
        decoder.is_barcode = QString::fromUtf8(c.in);
        decoder.uf_parse_barcode();
        EXPECT_EQ(decoder.is_barcode, QString::fromUtf8(c.out)) << c.in;
    }
}

// Keys 221, 67 and 48 type "]", "C" and "0", followed by sixteen digits starting with "3", so the
// parse keeps "1234567890".
TEST_F(Decoder, ACompletedCodeIsParsed)
{
    // "]C0" is typed as "]", "C", "0": the identifier reaches the body like any other keys.
    feed(scanOf({ { 221 }, { 67 }, { 48 }, { 51 }, { 49 }, { 50 }, { 51 }, { 52 }, { 53 }, { 54 }, { 55 },
        { 56 }, { 57 }, { 48 }, { 49 }, { 50 }, { 51 }, { 52 }, { 53 } }));
    EXPECT_TRUE(decoder.b_code_complete);
    EXPECT_EQ(decoder.is_barcode, "1234567890");
}
