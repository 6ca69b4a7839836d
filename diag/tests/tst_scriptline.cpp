// The script language's line reader and variables: argument readers, line syntax, every keyword's
// command with its fields, the error texts.
#include "diag/scriptline.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

using namespace kivwin;

namespace {

// A fresh fixture is built for each test, so its variable store starts with only the two names
// added in SetUp. Every helper call builds a new ScriptReader over that same store, so a variable
// added partway through a test is visible to every later line in that test.
class ScriptLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "node" and "seven" are the names the cases below write where an address or number
        // belongs. The expected results use these stored values.
        vars.AddVar(0x2a000606, "node");
        vars.AddVar(7, "seven");
    }
    // Script is the default source, so a case that names no source checks the lenient script
    // rules. Cases that pass LineSource::Typed check the stricter Command Entry rules.
    ScriptStep read(const std::string& line, LineSource source = LineSource::Script)
    {
        return ScriptReader(vars, source).ReadLine(line);
    }
    // A ScriptError becomes its message, so the texts can be compared directly. Any other
    // exception escapes and fails the test. A line that reads without error yields "no error",
    // which the tests use to assert that it is accepted.
    std::string error(const std::string& line, LineSource source = LineSource::Script)
    {
        try {
            read(line, source);
        } catch (const ScriptError& e) {
            return e.what();
        }
        return "no error";
    }
    VariableMgr vars;
};

// ParseAddress returns the value and reports through end how many characters it read. A prefix (0x
// or 0d) overrides the base passed in, and a name that starts with a letter is looked up in the
// variable store.
TEST_F(ScriptLineTest, ParseAddressBasesPrefixesAndVariables)
{
    // Worked examples: "  12 5" in base 10 gives 12 with 4 consumed, because the leading blanks
    // count and reading stops at the blank before 5. "1F" in base 10 gives 1 with 1 consumed. A
    // sign or a comma reads nothing, leaving end at the start. A bare "0d" consumes its 2
    // characters and yields 0.
    struct Case {
        const char* text;
        int base;
        std::uint32_t value;
        int consumed;
    } cases[] = {
        { "1F", 16, 31, 2 }, { "0x1F", 16, 31, 4 }, { "0d31", 16, 31, 4 }, { "12", 10, 12, 2 },
        { "0x0C", 10, 12, 4 }, { "0d12", 10, 12, 4 }, { "  12 5", 10, 12, 4 }, { "1F", 10, 1, 1 },
        { "-5", 10, 0, 0 }, { "+5", 16, 0, 0 }, { ",3", 16, 0, 0 }, { "", 16, 0, 0 },
        { "node 4", 16, 0x2a000606, 4 }, { "seven,", 10, 7, 5 }, { "0d", 16, 0, 2 },
        { "0ffffffff", 16, 0xFFFFFFFF, 9 },
        { "0D00a3f2", 16, 0, 4 }, // a typed "0d" chooses decimal: the hex digits after it end the number
    };
    // One reader serves every case because the base is passed on each call.
    ScriptReader r(vars, LineSource::Script);
    for (const auto& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(r.ParseAddress(c.text, &end, c.base), c.value) << c.text;
        // The difference between the end pointer and the start is the number of characters
        // consumed. A count of 0 means end was left at the start.
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
    // Names are case-sensitive; an unknown one is an error naming it.
    EXPECT_THROW(r.ParseAddress("Node", nullptr, 16), ScriptError);
    // In base 16, "ff" still counts as a name because it starts with a letter. A hex value that
    // starts with a letter needs a leading 0, as "0ffffffff" shows above.
    EXPECT_THROW(r.ParseAddress("ff", nullptr, 16), ScriptError); // a letter first: a variable name
    EXPECT_EQ(error("open Node"), "The variable: \"Node\" is unknown.");
    // A 50-character name is shown cut to its first 49 characters followed by "...". The limit
    // named in the message is 49.
    EXPECT_EQ(error("open " + std::string(50, 'v')),
        "The variable name: \"" + std::string(49, 'v') + "...\" is longer than 49 characters.");
    // Exactly 49 characters is accepted: once a variable of that length exists, OPEN resolves it
    // to 9.
    vars.AddVar(9, std::string(49, 'v'));
    EXPECT_EQ(read("open " + std::string(49, 'v')).address, 9u);
}

// ParseInt is static and never looks up names, so "node" reads 0 with nothing consumed. A number
// out of range still consumes all its digits but clamps to the int32 limits: 99999999999 gives
// 2147483647.
TEST_F(ScriptLineTest, ParseIntAndBitMask)
{
    struct IntCase {
        const char* text;
        int base;
        std::int32_t value;
        int consumed;
    } ints[] = {
        { "-12 3", 10, -12, 3 },
        { "  7", 10, 7, 3 },
        { "ff", 16, 255, 2 },
        { "0x1f", 16, 31, 4 },
        { "x", 10, 0, 0 },
        { "99999999999", 10, 2147483647, 11 },
        { "-99999999999", 10, -2147483647 - 1, 12 },
        { "node", 10, 0, 0 },
    };
    for (const auto& c : ints) {
        const char* end = nullptr;
        EXPECT_EQ(ScriptReader::ParseInt(c.text, &end, c.base), c.value) << c.text;
        EXPECT_EQ(end - c.text, c.consumed) << c.text;
    }
    // Each digit from 1 to 8 sets bit (digit - 1): "1 3 8" gives 0x01 | 0x04 | 0x80 = 0x85. Digits
    // need no blank between them, so "12" gives 0x03. A 9 or a letter stops the reading and stays
    // in rest, while blanks before it are consumed.
    struct MaskCase {
        const char* text;
        std::uint8_t mask;
        const char* rest;
    } masks[] = {
        { "1 3 8", 0x85, "" },
        { "12", 0x03, "" },
        { "", 0, "" },
        { "8 1", 0x81, "" },
        { "9", 0, "9" },
        { " 2 x", 0x02, "x" },
    };
    for (const auto& c : masks) {
        const char* end = nullptr;
        EXPECT_EQ(ScriptReader::ParseBitMask(c.text, &end), c.mask) << c.text;
        EXPECT_STREQ(end, c.rest) << c.text;
    }
}

TEST_F(ScriptLineTest, LineSyntax)
{
    // Blank lines and lines starting with ;, // or # are comments, even when a keyword follows the
    // marker.
    for (const char* line : { "", "   \t", "; a comment", "// pulse 1", "#pulse", ";pulse 1 1" })
        EXPECT_EQ(read(line).action, ScriptStep::Action::None) << line;
    // A lone slash is not a comment marker; it joins the word. The command word runs up to the
    // next blank or comma and is reported whole, so a keyword must match the whole word, not just
    // its start, as "pulses" shows.
    EXPECT_EQ(error("/pulse 1"), "The command: \"/pulse\" is invalid.");
    EXPECT_EQ(error("frobnicate 1 2"), "The command: \"frobnicate\" is invalid.");
    EXPECT_EQ(error("pulses 1"), "The command: \"pulses\" is invalid.");
    // Keywords match in any case, and leading blanks and tabs are skipped.
    for (const char* line : { "PULSE 5", "pulse 5", "PuLsE 5", "\t pulse 5" })
        EXPECT_EQ(read(line).keyword, kwPulse) << line;
    EXPECT_EQ(read("SETMODEALL 3").keyword, kwSetModeAll);
    EXPECT_EQ(read("setmodeall 3").keyword, kwSetModeAll);
    // A comma right after the keyword: the word ends there, the first argument reads as 0 and keeps
    // the comma, so every later argument reads as 0 too. Typed, the comma is left over.
    const ScriptStep s = read("pulse,5 3");
    ASSERT_EQ(s.action, ScriptStep::Action::Output);
    EXPECT_EQ(s.output->address, 0u);
    // A position read as 0 comes out as 1, the same value "pulse 5" gets when no position is
    // written.
    EXPECT_EQ(s.output->position, 1u);
    // The typed message gives the keyword in upper case, and the left-over text starts at the
    // comma.
    EXPECT_EQ(error("pulse,5 3", LineSource::Typed),
        "The command: \"PULSE\" takes no more arguments: \",5 3\" is left over.");
}

// Text after the last argument a keyword reads: a script ignores it, as stored scripts rely on; typed
// in Command Entry only blanks or a comment may follow, since a second command typed onto the first or
// a word where a number belongs would be dropped unread while the command went out with what could be
// read: "pulse 16000101 1pulse 16000102 2" pulsed 16000101 again.
TEST_F(ScriptLineTest, TextAfterTheLastArgument)
{
    struct Case {
        const char* line;
        const char* keyword;
        const char* leftOver;
    } cases[] = {
        { "pulse 16000101 1pulse 16000102 2", "PULSE", "pulse 16000102 2" },
        { "pulse 16000101 1 25 pulse 16000102 2", "PULSE", "pulse 16000102 2" },
        { "pulsewait 16000101 1 2 3", "PULSEWAIT", "3" },
        { "indicate node 1 on", "INDICATE", "on" },
        { "setmodeall 3 4", "SETMODEAll", "4" },
        { "siadispense 5 seven 3 1 1", "SIADISPENSE", "seven 3 1 1" },
        { "outputraw 5 1 zz 3", "OUTPUTRAW", "zz 3" },
        { "inctranscount 5 1 5 0 0 3 3", "INCTRANSCOUNT", "3 3" },
        { "registerset 5 2 1 0x12 9", "REGISTERSET", "9" },
        { "register 5 1 1 1 x", "REGISTER", "x" },
        { "lock 5 1 1 9", "LOCK", "9" },
        { "open 16000101 16000102", "OPEN", "16000102" },
        { "cancelmonitor 5 5", "CANCELMONITOR", "5" },
        { "assign x 1f 2", "ASSIGN", "2" },
        { "userassign v w", "USERASSIGN", "w" },
        { "pause 3 seconds", "PAUSE", "seconds" },
        { "beep beep", "BEEP", "beep" },
        { "pulse 5 / 1", "PULSE", "/ 1" },
    };
    // Each line is checked both ways: typed it is refused, and in a script it is accepted.
    for (const auto& c : cases) {
        EXPECT_EQ(error(c.line, LineSource::Typed),
            std::string("The command: \"") + c.keyword + "\" takes no more arguments: \"" + c.leftOver
                + "\" is left over.")
            << c.line;
        EXPECT_EQ(error(c.line), "no error") << c.line;
    }
    // More than 255 bytes: a script sends the first 255, Command Entry refuses the line.
    std::string many = "outputraw 5";
    // This builds one byte more than kMaxRawBytes. Typed, only that last "7" is reported as left
    // over, so reading stops after the limit. From a script, the test expects 255 bytes to be
    // kept.
    for (int i = 0; i < ScriptReader::kMaxRawBytes + 1; ++i)
        many += " 7";
    EXPECT_EQ(error(many, LineSource::Typed),
        "The command: \"OUTPUTRAW\" takes no more arguments: \"7\" is left over.");
    EXPECT_EQ(static_cast<KivOutputRawCommand*>(read(many).output.get())->data.size(), 255u);

    // Blanks and comments after the arguments, and the texts of SETTITLE and MONITOR, are not left over.
    for (const char* line : { "pulse 5 3 25 \t\r", "pulse 5 3 ; the lock", "pulse 5 3 // the lock",
             "pulse 5 3 # the lock", "beep ;", "settitle pulse 5 3 pulse 6", "monitor 5 Door 1 2" })
        EXPECT_NE(read(line, LineSource::Typed).action, ScriptStep::Action::None) << line;
}

// A number that does not fit the 32 bits of its reader is refused, in a script and typed alike: read as
// the largest number, a node address of nine digits went to node ffffffff. Where only zero or not zero
// counts, where any position out of 1 to 18 is ignored, and in PAUSE, the number is read as strtol
// reads it.
TEST_F(ScriptLineTest, NumbersThatDoNotFit32Bits)
{
    // The message quotes each number exactly as written, prefix included. OUTPUTRAW reads its
    // bytes in hex, so 80000000 is past the signed 32-bit range. Likewise 2147483648 is refused as
    // a pulse time and -2147483649 is below int32's minimum.
    struct Case {
        const char* line;
        const char* number;
    } refused[] = {
        { "pulse 160001011 1", "160001011" },
        { "open 0d4294967296", "0d4294967296" },
        { "close 0x100000000", "0x100000000" },
        { "assign x 100000000", "100000000" },
        { "pulsewait 5 1 99999999999", "99999999999" },
        { "pulse 5 4294967296", "4294967296" },
        { "pulse 5 1 2147483648", "2147483648" },
        { "registerset 5 2 1 4294967296", "4294967296" },
        { "setmode 5 0x1ffffffff", "0x1ffffffff" },
        { "siaopen 5 1 4294967297", "4294967297" },
        { "siadispense 5 -2147483649", "-2147483649" },
        { "outputraw 5 1 80000000 2", "80000000" },
        { "inctranscount 5 1 99999999999 0 0", "99999999999" },
    };
    // Both sources give the same message, unlike the left-over check.
    for (const auto& c : refused)
        for (const LineSource source : { LineSource::Script, LineSource::Typed })
            EXPECT_EQ(
                error(c.line, source), std::string("The number: \"") + c.number + "\" does not fit 32 bits.")
                << c.line;
    EXPECT_EQ(read("pulse 0xffffffff 1").output->address, 0xFFFFFFFFu); // the largest that fits
    // Only the low byte of each value is kept: 0x7fffffff gives 0xFF and -0x80000000 gives 0x00.
    EXPECT_EQ(static_cast<KivOutputRawCommand*>(read("outputraw 5 7fffffff -80000000").output.get())->data,
        (std::vector<std::uint8_t> { 0xFF, 0x00 }));

    // INDICATE only tests its state for zero, so a huge number, clamped rather than refused, turns
    // the light on.
    EXPECT_TRUE(
        static_cast<KivOutputIndicatorCommand*>(read("indicate 5 1 99999999999").output.get())->lightOn);
    // -99999999999 clamps to the int32 minimum. Both flags only test for zero, so both come out
    // true.
    const ScriptStep reg = read("register 5 1 99999999999 -99999999999");
    EXPECT_TRUE(reg.reg->generalReg && reg.reg->staticReg);
    // A position clamped out of the range 1 to 18 is ignored, so no position is counted.
    const ScriptStep inc = read("inctranscount 5 99999999999 4 0 0");
    for (std::uint32_t counted : static_cast<KivOutputIncrTransCountCommand*>(inc.output.get())->positionList)
        EXPECT_EQ(counted, 0u);
    // PAUSE clamps a too-large number to 2147483647 instead of refusing it.
    EXPECT_EQ(read("pause 99999999999").seconds, 2147483647);
}

// A command that names no node at all is refused instead of going to every node; a node written as 0
// (every node, on purpose) and the commands that name no node keep working.
TEST_F(ScriptLineTest, ANodeAddressLeftOutIsRefused)
{
    // "PulseWait" is written in mixed case to show that the message upper-cases whatever case was
    // typed. Each keyword is tried bare and with trailing blanks and a tab.
    for (const char* keyword :
        { "pulse", "PulseWait", "lock", "indicate", "flashall", "outputraw", "setmode", "siaopen",
            "siadispense", "open", "close", "register", "registerset", "monitor", "cancelmonitor" }) {
        std::string upper = keyword;
        for (char& c : upper)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& line : { std::string(keyword), std::string(keyword) + "  \t" })
            EXPECT_EQ(error(line), "The command: \"" + upper + "\" needs a node address.") << line;
    }
    // Typed, a comment after the keyword leaves the node out as well; a script reads the comment
    // where the address belongs, as 0.
    EXPECT_EQ(error("pulse ; the lock", LineSource::Typed), "The command: \"PULSE\" needs a node address.");
    EXPECT_EQ(error("open // node 5", LineSource::Typed), "The command: \"OPEN\" needs a node address.");
    EXPECT_EQ(read("pulse ; the lock").output->address, 0u);
    // A node written explicitly as 0 is accepted in both the output and the register commands.
    EXPECT_EQ(read("pulse 0").output->address, 0u);
    EXPECT_EQ(read("registerset 0 1 1 5").reg->address, 0u);
    // These three keywords name no node, so leaving the address out is not an error for them.
    EXPECT_EQ(read("setmodeall").action, ScriptStep::Action::Output);
    EXPECT_EQ(read("assign v").action, ScriptStep::Action::Assign);
    EXPECT_EQ(read("beep").action, ScriptStep::Action::Beep);
}

// The expected fields of an output command line. The dynamic type name is matched as a substring
// because the strings typeid returns differ between compilers.
struct OutputExpect {
    const char* line;
    const char* type; // dynamic type name fragment
    std::uint32_t address;
    std::int32_t quantity;
    std::uint32_t position;
    std::uint8_t mask;
    bool waits;
};

TEST_F(ScriptLineTest, OutputCommandsCarryTheirFields)
{
    // Quantity is -1 except for PULSEWAIT, where the third argument is negated: 4 gives -4, while
    // 0 gives -1. LOCK and UNLOCK keep a written position of 0, where PULSE turns it into 1.
    // SIAOPEN with 257 ends at position 1. The "all" variants have position 0.
    const OutputExpect cases[] = {
        { "pulse 5", "KivPulseOutputCommand", 5, -1, 1, 0, false },
        { "pulse 5 3 25", "KivPulseOutputCommand", 5, -1, 3, 0, false },
        { "pulsewait node 2 4", "KivPulseOutputCommand", 0x2a000606, -4, 2, 0, true },
        { "pulsewait 5 0 0", "KivPulseOutputCommand", 5, -1, 1, 0, true },
        { "lock 5 0 1 3 8", "KivPulseOutputCommand", 5, -1, 0, 0x85, false },
        { "unlock 5 2 12", "KivPulseOutputCommand", 5, -1, 2, 0x03, false },
        { "unlockwait 5 2 12", "KivPulseOutputCommand", 5, -1, 2, 0x03, false },
        { "indicate 5 3 1", "KivOutputIndicatorCommand", 5, 0, 3, 0, false },
        { "indicateall 5 1", "KivOutputIndicatorCommand", 5, 0, 0, 0, false },
        { "flash 5 4 0", "KivOutputIndicatorCommand", 5, 0, 4, 0, false },
        { "flashall 5 9", "KivOutputIndicatorCommand", 5, 0, 0, 0, false },
        { "outputraw 5 01 2 ff", "KivOutputRawCommand", 5, 0, 0, 0, false },
        { "endtransaction 5 7", "KivOutputEndTransCommand", 5, 0, 7, 0, false },
        { "inctranscount 5 1 5 18 2", "KivOutputIncrTransCountCommand", 5, 0, 0, 0, false },
        { "setmode 5 0x0C", "KivOutputSetTransCommand", 5, 0, 0, 0, false },
        { "setmodeall 3", "KivSetAllTransMode", 0, 0, 0, 0, false },
        { "siaconfig 5 2 3", "KivConfigSiaCommand", 5, -1, 2, 0, true },
        { "siaindex 5 2 3", "KivIndexSiaCommand", 5, -1, 2, 0, true },
        { "siaindexopenhome 5 2 3", "KivIndexOpenHomeSiaCommand", 5, -1, 2, 0, true },
        { "siaindexopen 5 2 3", "KivIndexOpenSiaCommand", 5, -1, 2, 0, true },
        { "siaopenhome 5 2 3", "KivOpenHomeSiaCommand", 5, -1, 2, 0, true },
        { "siaopen 5 257 256", "KivOpenSiaCommand", 5, -1, 1, 0, true },
        { "siahome 5 2 3", "KivHomeSiaCommand", 5, -1, 2, 0, true },
        { "siadispense 5 4 2 0 5", "KivDispenseSIACommand", 5, -1, 4, 0, true },
        { "newsiaindex 5 4 2 1 0", "KivNewSIAIndexCommand", 5, -1, 4, 0, true },
    };
    for (const auto& c : cases) {
        const ScriptStep s = read(c.line);
        ASSERT_EQ(s.action, ScriptStep::Action::Output) << c.line;
        ASSERT_TRUE(s.output) << c.line;
        // typeid of the dereferenced command names its dynamic type, so the real subclass is
        // checked.
        EXPECT_NE(std::strstr(typeid(*s.output).name(), c.type), nullptr)
            << c.line << " " << typeid(*s.output).name();
        EXPECT_EQ(s.output->address, c.address) << c.line;
        EXPECT_EQ(s.output->quantity, c.quantity) << c.line;
        // Every output command is expected to carry a timeout of 10000.
        EXPECT_EQ(s.output->timeout, 10000u) << c.line;
        EXPECT_EQ(s.output->position, c.position) << c.line;
        EXPECT_EQ(s.output->positionMask, c.mask) << c.line;
        EXPECT_EQ(s.waits, c.waits) << c.line;
    }
}

TEST_F(ScriptLineTest, KindSpecificFields)
{
    // Each reference returned by the lambdas points into a step held in keep, so the command
    // outlives the lambda call.
    std::vector<ScriptStep> keep; // the commands live until the test ends
    auto pulse = [&](const char* line) -> const KivPulseOutputCommand& {
        keep.push_back(read(line));
        return *static_cast<KivPulseOutputCommand*>(keep.back().output.get());
    };
    // The pulse width defaults to 600, and a written time counts tenths: 25 gives 250. 429496729
    // gives 4294967290, the largest tenfold value that fits 32 bits. 429496730 would overflow and
    // is refused, as is a negative time.
    EXPECT_EQ(pulse("pulse 5").pulseWidth, 600u);
    EXPECT_EQ(pulse("pulse 5 3 25").pulseWidth, 250u);
    EXPECT_EQ(pulse("pulse 5 3 25").offDelay, 500u);
    EXPECT_EQ(pulse("pulse 5 1 429496729").pulseWidth, 4294967290u);
    EXPECT_EQ(error("pulse 5 1 -1"), "The pulse time: \"-1\" is invalid.");
    EXPECT_EQ(error("pulse 5 1 429496730"), "The pulse time: \"429496730\" is invalid.");
    EXPECT_EQ(pulse("lock 5 0 1").pulseWidth, 600u);

    auto ind = [&](const char* line) -> const KivOutputIndicatorCommand& {
        keep.push_back(read(line));
        return *static_cast<KivOutputIndicatorCommand*>(keep.back().output.get());
    };
    struct I {
        const char* line;
        // INDICATEALL 7 turns the light on because only zero means off. FLASHALL 0 flashes with
        // the light off.
        bool on, single, flash;
    } inds[] = {
        { "indicate 5 3 1", true, true, false },
        { "indicate 5 3 0", false, true, false },
        { "indicateall 5 7", true, false, false },
        { "flash 5 3 2", true, true, true },
        { "flashall 5 0", false, false, true },
    };
    for (const auto& c : inds) {
        const auto& cmd = ind(c.line);
        EXPECT_EQ(cmd.lightOn, c.on) << c.line;
        EXPECT_EQ(cmd.singlePosition, c.single) << c.line;
        EXPECT_EQ(cmd.flashIndicator, c.flash) << c.line;
    }

    // The data is returned by value, so the step may be destroyed when the lambda returns.
    auto raw = [&](const char* line) {
        ScriptStep s = read(line);
        return static_cast<KivOutputRawCommand*>(s.output.get())->data;
    };
    EXPECT_EQ(raw("outputraw 5"), std::vector<std::uint8_t> {});
    EXPECT_EQ(raw("outputraw 5 01 2 ff   "), (std::vector<std::uint8_t> { 0x01, 0x02, 0xFF }));
    EXPECT_EQ(raw("outputraw 5 1 zz 3"), (std::vector<std::uint8_t> { 0x01 })); // a word ends the bytes
    // Bytes are read in hex with an optional sign or 0x prefix, and only the low byte is kept: -1
    // gives 0xFF and 1ff gives 0xFF.
    EXPECT_EQ(raw("outputraw 5 -1 +2 0x1f 1ff"), (std::vector<std::uint8_t> { 0xFF, 0x02, 0x1F, 0xFF }));

    // A pair 0 0 ends the reading even if more numbers follow.
    ScriptStep s = read("inctranscount 5 1 5 0 9 19 4 18 2 1 6 0 0 3 3");
    auto* inc = static_cast<KivOutputIncrTransCountCommand*>(s.output.get());
    std::uint32_t pos[18] = {}, qty[18] = {};
    pos[0] = 1, qty[0] = 6; // a later pair for the same position replaces the quantity
    pos[17] = 1, qty[17] = 2;
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(inc->positionList[i], pos[i]) << i;
        EXPECT_EQ(inc->quantityList[i], qty[i]) << i;
    }

    EXPECT_EQ(static_cast<KivOutputSetTransCommand*>(read("setmode 5 12").output.get())->mode, 12u);
    // SETMODEALL accepts a variable name, so "seven" gives mode 7.
    EXPECT_EQ(static_cast<KivOutputSetTransCommand*>(read("setmodeall seven").output.get())->mode, 7u);

    auto sia = [&](const char* line) {
        ScriptStep st = read(line);
        // The owning pointer is moved out of the step, so the command outlives the step that held
        // it.
        return std::move(st.output);
    };
    auto open = sia("siaopen 5 0");
    // A compartment of 0 becomes 1, and so does 256 in the next case. SIAOPEN also carries the
    // pulse default of 600, and its position offset is 1, where SIADISPENSE's is 0.
    EXPECT_EQ(static_cast<KivSiaCommandBase*>(open.get())->siaCompartment, 1);
    EXPECT_EQ(open->SIAPositionOffset(), 1);
    EXPECT_EQ(static_cast<KivPulseOutputCommand*>(open.get())->pulseWidth, 600u);
    EXPECT_EQ(static_cast<KivSiaCommandBase*>(sia("siaopen 5 257 256").get())->siaCompartment, 1);
    // The older SIA commands accept a name as the position.
    EXPECT_EQ(static_cast<KivSiaCommandBase*>(sia("siaopen 5 seven 3").get())->position, 7u);
    auto dispense = sia("siadispense 5 4 2 0 5");
    auto* d = static_cast<KivNewSiaCommandBase*>(dispense.get());
    EXPECT_FALSE(d->enableTamperDetection);
    // The tamper and jam flags follow their arguments, 0 and 5: only zero counts as false.
    EXPECT_TRUE(d->enableJamDetection);
    EXPECT_EQ(dispense->SIAPositionOffset(), 0);
    // The newer commands read numbers only: a name stays put and everything after it reads as 0.
    auto named = sia("siadispense 5 seven 3 1 1");
    auto* n = static_cast<KivNewSiaCommandBase*>(named.get());
    EXPECT_EQ(n->position, 0u);
    EXPECT_EQ(n->siaCompartment, 1);
    EXPECT_FALSE(n->enableTamperDetection || n->enableJamDetection);
}

TEST_F(ScriptLineTest, RegisterAndLocalCommands)
{
    using A = ScriptStep::Action;
    // "register 5 300 1 1" expects position 44, which is 300 modulo 256. REGISTERSET reads
    // position, general flag and value in that order, so 0x1234 gives 4660, and its value may be a
    // variable name. Every register step carries a timeout of 5000, and only REGISTERWAIT waits.
    struct R {
        const char* line;
        std::uint32_t address;
        int position;
        bool general, isStatic, set;
        std::uint32_t value;
        bool waits;
    } regs[] = {
        { "register 5", 5, 0, false, false, false, 0, false },
        { "register 5 300 1 1", 5, 44, true, true, false, 0, false },
        { "registerwait node 3 0 1", 0x2a000606, 3, false, true, false, 0, true },
        { "registerset 5 2 1 0x1234", 5, 2, true, false, true, 4660, false },
        { "registerset 5 2 0 seven", 5, 2, false, false, true, 7, false },
    };
    for (const auto& c : regs) {
        const ScriptStep s = read(c.line);
        ASSERT_EQ(s.action, A::Register) << c.line;
        EXPECT_EQ(s.reg->address, c.address) << c.line;
        EXPECT_EQ(s.reg->position, c.position) << c.line;
        EXPECT_EQ(s.reg->generalReg, c.general) << c.line;
        EXPECT_EQ(s.reg->staticReg, c.isStatic) << c.line;
        EXPECT_EQ(s.reg->setValue, c.set) << c.line;
        EXPECT_EQ(s.reg->value, c.value) << c.line;
        EXPECT_EQ(s.reg->timeout, 5000u) << c.line;
        EXPECT_EQ(s.waits, c.waits) << c.line;
    }
    // The expected fields of a local step. OPEN, CLOSE and ASSIGN read their values in hex by
    // default, so 1f gives 0x1f. ASSIGN stores the variable's name in text, and a name may start
    // with a digit, as "9x" shows. SETTITLE keeps the quotes and trailing blanks but drops the
    // blanks after the keyword.
    struct L {
        const char* line;
        A action;
        std::uint32_t address;
        std::int32_t seconds;
        const char* text;
        bool hasTitle;
        int base;
    } locals[] = {
        { "beep", A::Beep, 0, 0, "", false, 10 },
        { "pause", A::Pause, 0, 0, "", false, 10 },
        { "pause 3", A::Pause, 0, 3, "", false, 10 },
        { "pause -2", A::Pause, 0, -2, "", false, 10 },
        { "open node", A::Open, 0x2a000606, 0, "", false, 10 },
        { "close 1f", A::Close, 0x1f, 0, "", false, 10 },
        { "settitle   Should Say \"VALUE 0x0\"  ", A::SetTitle, 0, 0, "Should Say \"VALUE 0x0\"  ", false,
            10 },
        { "settitle", A::SetTitle, 0, 0, "", false, 10 },
        { "monitor 5", A::Monitor, 5, 0, "", false, 10 },
        { "monitor 5  Door node ", A::Monitor, 5, 0, "Door node ", true, 10 },
        { "cancelmonitor node", A::CancelMonitor, 0x2a000606, 0, "", false, 10 },
        { "assign x 1f", A::Assign, 0x1f, 0, "x", false, 10 },
        { "assign x", A::Assign, 0, 0, "x", false, 10 },
        { "assign y node", A::Assign, 0x2a000606, 0, "y", false, 10 },
        { "assign 9x 0d12", A::Assign, 12, 0, "9x", false, 10 },
        { "userassign v", A::Prompt, 0, 0, "v", false, 10 },
        { "userassignhex v", A::Prompt, 0, 0, "v", false, 16 },
    };
    for (const auto& c : locals) {
        const ScriptStep s = read(c.line);
        EXPECT_EQ(s.action, c.action) << c.line;
        EXPECT_EQ(s.address, c.address) << c.line;
        EXPECT_EQ(s.seconds, c.seconds) << c.line;
        EXPECT_EQ(s.text, c.text) << c.line;
        EXPECT_EQ(s.hasTitle, c.hasTitle) << c.line;
        EXPECT_EQ(s.base, c.base) << c.line;
        EXPECT_FALSE(s.waits) << c.line;
    }
    EXPECT_EQ(error("assign x nothere"), "The variable: \"nothere\" is unknown.");
}

// A prefix in the answer overrides the prompt's base. Text after the digits is ignored, so "7abc"
// gives 7.
TEST(ScriptPrompt, AnswersAndTheirBases)
{
    struct Case {
        const char* answer;
        int base;
        std::uint32_t value;
    } cases[] = {
        { "12", 10, 12 },
        { "0x1f", 10, 31 },
        { "0d12", 16, 12 },
        { "1f", 16, 31 },
        { "12", 16, 18 },
        { "7abc", 10, 7 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScriptReader::ReadPromptAnswer(c.answer, c.base), c.value) << c.answer;
    // A zero answer, an empty answer, an answer that starts with a letter, a bare prefix and a
    // number too large for 32 bits are all refused. The message quotes the answer as typed.
    for (const char* bad : { "0", "", "abc", "0x", "100000000000", "0x100000000" }) {
        try {
            ScriptReader::ReadPromptAnswer(bad, 10);
            ADD_FAILURE() << bad;
        } catch (const ScriptError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("The address: \"") + bad + "\" is invalid.");
        }
    }
}

TEST(VariableMgrTest, AssignReplaceCaseAndOrder)
{
    VariableMgr vars;
    std::uint32_t v = 1;
    // A failed lookup sets its output to 0, overwriting the 1 stored before.
    EXPECT_FALSE(vars.GetAddress("x", v));
    EXPECT_EQ(v, 0u);
    // Adding an existing name replaces its value and keeps its place. Names are case-sensitive, so
    // "X" is a separate variable.
    vars.AddVar(1, "x");
    vars.AddVar(2, "X");
    vars.AddVar(3, "x");
    ASSERT_TRUE(vars.GetAddress("x", v));
    EXPECT_EQ(v, 3u);
    ASSERT_TRUE(vars.GetAddress("X", v));
    EXPECT_EQ(v, 2u);
    std::vector<std::string> order;
    // The list starts at root->link, and each variable points to the next through link until null.
    for (Variable* p = vars.root->link; p; p = p->link)
        order.push_back(p->name);
    EXPECT_EQ(order, (std::vector<std::string> { "x", "X" }));
    // DeleteVars removes every variable after the one given and keeps that one, so deleting after
    // "x" leaves only "x".
    vars.DeleteVars(vars.root->link);
    EXPECT_FALSE(vars.GetAddress("X", v));
    EXPECT_TRUE(vars.GetAddress("x", v));
    // A new variable after a deletion joins the end of what is left.
    vars.AddVar(4, "y");
    order.clear();
    for (Variable* p = vars.root->link; p; p = p->link)
        order.push_back(p->name);
    EXPECT_EQ(order, (std::vector<std::string> { "x", "y" }));
    EXPECT_EQ(vars.Count(), 2u);
}

// At the limit a new name is refused, by the store and by the readers of ASSIGN and the prompts (the
// technician is not asked); an existing name still takes a new value, and a deletion makes room.
TEST(VariableMgrTest, LimitOnTheNumberOfVariables)
{
    VariableMgr vars;
    // The store is filled to its limit with the names v0 upward.
    for (std::size_t i = 0; i < VariableMgr::kMaxVariables; ++i)
        ASSERT_TRUE(vars.AddVar(std::uint32_t(i), "v" + std::to_string(i)));
    EXPECT_EQ(vars.Count(), VariableMgr::kMaxVariables);
    // At the limit, a new name is refused by CanAdd and AddVar alike, and nothing is stored.
    EXPECT_FALSE(vars.CanAdd("extra"));
    EXPECT_FALSE(vars.AddVar(1, "extra"));
    std::uint32_t v = 0;
    EXPECT_FALSE(vars.GetAddress("extra", v));
    // An existing name still takes its new value at the limit.
    EXPECT_TRUE(vars.AddVar(77, "v0"));
    ASSERT_TRUE(vars.GetAddress("v0", v));
    EXPECT_EQ(v, 77u);

    const std::string tooMany = "The variable: \"extra\" cannot be added: a script has at most "
        + std::to_string(VariableMgr::kMaxVariables) + " variables.";
    // ASSIGN and both prompt keywords report the same limit message.
    for (const char* line : { "assign extra 1", "userassign extra", "userassignhex extra" }) {
        try {
            ScriptReader(vars, LineSource::Script).ReadLine(line);
            ADD_FAILURE() << line;
        } catch (const ScriptError& e) {
            EXPECT_EQ(e.what(), tooMany) << line;
        }
    }
    EXPECT_THROW(ScriptReader::Assign(vars, 1, "extra"), ScriptError);
    // Assigning to an existing name, using another variable's value, still works at the limit.
    EXPECT_EQ(ScriptReader(vars, LineSource::Script).ReadLine("assign v1 v0").address, 77u);

    Variable* keep = vars.root;
    // Ten steps from root land on the tenth variable, v9, so deleting after it leaves 10 and frees
    // room for "extra".
    for (int i = 0; i < 10; ++i)
        keep = keep->link;
    vars.DeleteVars(keep);
    EXPECT_EQ(vars.Count(), 10u);
    EXPECT_TRUE(vars.AddVar(5, "extra"));
    EXPECT_TRUE(vars.GetAddress("extra", v));
    EXPECT_FALSE(vars.GetAddress("v10", v));
}

} // namespace
