#include "diag/scriptline.h"

#include "platform/core/CLibrary.h"

#include <limits>

using namespace kivwin;

namespace {

// What may follow a keyword's arguments.
enum class Tail : unsigned char {
    Unread, // text the keyword does not read: a script ignores it, Command Entry takes only blanks or a
            // comment
    Text // the rest of the line is the command's own text
};

// What the script waits for after the line: nothing, or the output or the register layer idle.
enum class Wait : unsigned char { None, Output, Register };

struct KeywordRow {
    ScriptKeyword keyword;
    const char* name; // matched without regard to ASCII case, shown in the error texts as it is
    Tail tail;
    Wait wait;
};

// One row per keyword, in the order of ScriptKeyword.
constexpr KeywordRow kKeywords[kKeywordCount] = {
    { kwBeep, "BEEP", Tail::Unread, Wait::None },
    { kwPulse, "PULSE", Tail::Unread, Wait::None },
    { kwAssign, "ASSIGN", Tail::Unread, Wait::None },
    { kwPause, "PAUSE", Tail::Unread, Wait::None },
    { kwOpen, "OPEN", Tail::Unread, Wait::None },
    { kwClose, "CLOSE", Tail::Unread, Wait::None },
    { kwUserAssign, "USERASSIGN", Tail::Unread, Wait::None },
    { kwUserAssignHex, "USERASSIGNHEX", Tail::Unread, Wait::None },
    { kwPulseWait, "PULSEWAIT", Tail::Unread, Wait::Output },
    { kwRegister, "REGISTER", Tail::Unread, Wait::None },
    { kwRegisterSet, "REGISTERSET", Tail::Unread, Wait::None },
    { kwSetTitle, "SETTITLE", Tail::Text, Wait::None },
    { kwMonitor, "MONITOR", Tail::Text, Wait::None },
    { kwCancelMonitor, "CANCELMONITOR", Tail::Unread, Wait::None },
    { kwRegisterWait, "REGISTERWAIT", Tail::Unread, Wait::Register },
    { kwIndicate, "INDICATE", Tail::Unread, Wait::None },
    { kwIndicateAll, "INDICATEALL", Tail::Unread, Wait::None },
    { kwOutputRaw, "OUTPUTRAW", Tail::Unread, Wait::None },
    { kwLock, "LOCK", Tail::Unread, Wait::None },
    { kwUnlock, "UNLOCK", Tail::Unread, Wait::None },
    { kwUnlockWait, "UNLOCKWAIT", Tail::Unread, Wait::None }, // waits for nothing: it is UNLOCK
    { kwEndTransaction, "ENDTRANSACTION", Tail::Unread, Wait::None },
    { kwIncTransCount, "INCTRANSCOUNT", Tail::Unread, Wait::None },
    { kwSetMode, "SETMODE", Tail::Unread, Wait::None },
    { kwSetModeAll, "SETMODEAll", Tail::Unread, Wait::None },
    { kwFlash, "FLASH", Tail::Unread, Wait::None },
    { kwFlashAll, "FLASHALL", Tail::Unread, Wait::None },
    { kwSiaConfig, "SIACONFIG", Tail::Unread, Wait::Output },
    { kwSiaIndex, "SIAINDEX", Tail::Unread, Wait::Output },
    { kwSiaIndexOpenHome, "SIAINDEXOPENHOME", Tail::Unread, Wait::Output },
    { kwSiaIndexOpen, "SIAINDEXOPEN", Tail::Unread, Wait::Output },
    { kwSiaOpenHome, "SIAOPENHOME", Tail::Unread, Wait::Output },
    { kwSiaOpen, "SIAOPEN", Tail::Unread, Wait::Output },
    { kwSiaHome, "SIAHOME", Tail::Unread, Wait::Output },
    { kwSiaDispense, "SIADISPENSE", Tail::Unread, Wait::Output },
    { kwNewSiaIndex, "NEWSIAINDEX", Tail::Unread, Wait::Output },
};

constexpr bool everyKeywordHasItsRow()
{
    for (int k = 0; k < kKeywordCount; ++k) {
        const KeywordRow& row = kKeywords[k];
        if (row.keyword != k || !row.name || !*row.name)
            return false;
    }
    return true;
}
// A keyword without its row leaves the last row empty; rows out of order name the wrong keyword.
static_assert(everyKeywordHasItsRow(), "kKeywords has one row per ScriptKeyword, in its order");

} // namespace

bool IsScriptBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

namespace {

const char* skipBlanks(const char* p)
{
    while (IsScriptBlank(*p))
        ++p;
    return p;
}

// A comment begins with ";", "//" or "#", as a whole line or after a command's arguments.
bool isComment(const char* p)
{
    return p[0] == ';' || p[0] == '#' || (p[0] == '/' && p[1] == '/');
}

// The run of letters and digits at p: a variable name. Over-long names are refused, never cut.
std::string readName(const char* p, const char** end)
{
    const char* q = p;
    while (rt::cIsAlnum(static_cast<unsigned char>(*q)))
        ++q;
    std::string name(p, q);
    if (name.size() > VariableMgr::kMaxNameLength)
        throw ScriptError("The variable name: \"" + name.substr(0, VariableMgr::kMaxNameLength)
            + "...\" is longer than 49 characters.");
    *end = q;
    return name;
}

// A number written where its reader holds 32 bits, read from `from` up to `to`, that does not fit.
ScriptError doesNotFit(const char* from, const char* to)
{
    return ScriptError("The number: \"" + std::string(from, to) + "\" does not fit 32 bits.");
}

ScriptError tooManyVariables(const std::string& name)
{
    return ScriptError("The variable: \"" + name + "\" cannot be added: a script has at most "
        + std::to_string(VariableMgr::kMaxVariables) + " variables.");
}

// A command with the fields every output command of the scripts shares.
template <class T>
std::unique_ptr<T> outputCommand(std::uint32_t address, std::int32_t quantity, std::uint32_t position)
{
    auto c = std::make_unique<T>(address, quantity, ScriptReader::kCommandTimeoutMs);
    c->position = position;
    c->positionMask = 0;
    return c;
}

template <class T>
std::unique_ptr<T> siaCommand(std::uint32_t address, std::uint32_t drawer, std::uint32_t compartment)
{
    auto c = outputCommand<T>(address, -1, drawer & 0xFFu);
    const auto comp = static_cast<std::uint8_t>(compartment & 0xFFu);
    c->siaCompartment = comp == 0 ? 1 : comp;
    return c;
}

} // namespace

std::uint32_t ScriptReader::ParseAddress(const char* text, const char** endptr, int defaultBase) const
{
    const char* p = skipBlanks(text);
    std::uint32_t value = 0;
    if (rt::cIsDigit(static_cast<unsigned char>(*p))) {
        const char* start = p;
        int base = defaultBase;
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
            base = 16;
        } else if (p[0] == '0' && (p[1] == 'd' || p[1] == 'D')) {
            base = 10;
            p += 2;
        }
        const char* end = p;
        bool outOfRange = false;
        value = rt::strtoul32(p, &end, base, &outOfRange);
        if (outOfRange)
            throw doesNotFit(start, end);
        p = end;
    } else if (rt::cIsAlpha(static_cast<unsigned char>(*p))) {
        const std::string name = readName(p, &p);
        if (!m_vars.GetAddress(name, value))
            throw ScriptError("The variable: \"" + name + "\" is unknown.");
    }
    if (endptr)
        *endptr = p;
    return value;
}

std::int32_t ScriptReader::ParseInt(const char* text, const char** endptr, int defaultBase, bool* outOfRange)
{
    const char* end = text;
    const std::int32_t value = rt::strtol32(text, &end, defaultBase, outOfRange);
    if (endptr)
        *endptr = end;
    return value;
}

std::uint8_t ScriptReader::ParseBitMask(const char* text, const char** endptr)
{
    const char* p = skipBlanks(text);
    std::uint8_t mask = 0;
    while (*p >= '1' && *p <= '8') {
        mask = static_cast<std::uint8_t>(mask | (1u << (*p - '1')));
        p = skipBlanks(p + 1);
    }
    if (endptr)
        *endptr = p;
    return mask;
}

void ScriptReader::Assign(VariableMgr& vars, std::uint32_t value, const std::string& name)
{
    if (!vars.AddVar(value, name))
        throw tooManyVariables(name);
}

std::uint32_t ScriptReader::ReadPromptAnswer(const std::string& answer, int defaultBase)
{
    const char* p = answer.c_str();
    int base = defaultBase;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
    } else if (p[0] == '0' && (p[1] == 'd' || p[1] == 'D')) {
        base = 10;
        p += 2;
    }
    bool outOfRange = false;
    const std::uint32_t value = rt::strtoul32(p, nullptr, base, &outOfRange);
    if (value == 0 || outOfRange)
        throw ScriptError("The address: \"" + answer + "\" is invalid.");
    return value;
}

ScriptStep ScriptReader::ReadLine(const std::string& line) const
{
    const char* start = skipBlanks(line.c_str());
    const char* p = start;
    if (rt::cIsAlnum(static_cast<unsigned char>(*p))) {
        while (rt::cIsAlnum(static_cast<unsigned char>(*p)))
            ++p;
    } else {
        while (*p && !IsScriptBlank(*p))
            ++p;
    }
    const std::string word(start, p);
    if (word.empty() || isComment(word.c_str()))
        return {};
    for (const KeywordRow& row : kKeywords)
        if (rt::compareAsciiNoCase(
                QByteArrayView(word.data(), qsizetype(word.size())), QByteArrayView(row.name))
            == 0)
            return Read(row.keyword, skipBlanks(p));
    throw ScriptError("The command: \"" + word + "\" is invalid.");
}

namespace {

using Action = ScriptStep::Action;

// The arguments of one line, read from left to right.
class LineArgs {
public:
    LineArgs(const ScriptReader& reader, const char* keyword, const char* text, LineSource source)
        : m_reader(reader)
        , m_keyword(keyword)
        , m_p(text)
        , m_source(source)
    {
    }

    // A node address left out would read as 0, every node: a command that names none is refused.
    // Typed, a comment ends the line as its end does: "pulse ; the lock" names no node either.
    std::uint32_t node()
    {
        if (!*m_p || (m_source == LineSource::Typed && isComment(m_p)))
            throw ScriptError(std::string("The command: \"") + m_keyword + "\" needs a node address.");
        return hex();
    }
    std::uint32_t hex() { return m_reader.ParseAddress(m_p, &m_p, 16); }
    std::uint32_t decimal() { return m_reader.ParseAddress(m_p, &m_p, 10); }
    // A signed decimal number; one that does not fit 32 bits is refused.
    std::int32_t number() { return checked(10); }
    // A signed decimal number as strtol reads it, one out of range as the nearest that fits: for the
    // readings that say what any value does (INCTRANSCOUNT's position, PAUSE's seconds, the flags).
    std::int32_t anyNumber() { return ScriptReader::ParseInt(m_p, &m_p, 10); }
    // Zero or not.
    bool flag() { return anyNumber() != 0; }
    std::uint8_t bitMask() { return ScriptReader::ParseBitMask(m_p, &m_p); }
    std::string name() { return readName(skipBlanks(m_p), &m_p); }
    // The next base-16 byte of OUTPUTRAW; false when no number follows.
    bool rawByte(std::uint8_t& out)
    {
        const char* start = m_p;
        const std::int32_t v = checked(16);
        if (m_p == start)
            return false;
        out = static_cast<std::uint8_t>(v & 0xFF);
        return true;
    }
    // The rest of the line as it is written.
    std::string rest() const { return m_p; }
    void skipLeadingBlanks() { m_p = skipBlanks(m_p); }
    // After the last argument: a script ignores what follows, as stored scripts rely on. Typed, only
    // blanks or a comment may follow: anything else (a second command typed onto the first, a word
    // where a number belongs) would be dropped unread while the command went out with the arguments
    // read so far.
    void end() const
    {
        if (m_source == LineSource::Script)
            return;
        const char* p = skipBlanks(m_p);
        if (!*p || isComment(p))
            return;
        throw ScriptError(std::string("The command: \"") + m_keyword + "\" takes no more arguments: \"" + p
            + "\" is left over.");
    }

private:
    std::int32_t checked(int base)
    {
        const char* start = skipBlanks(m_p);
        bool outOfRange = false;
        const std::int32_t v = ScriptReader::ParseInt(m_p, &m_p, base, &outOfRange);
        if (outOfRange)
            throw doesNotFit(start, m_p);
        return v;
    }

    const ScriptReader& m_reader;
    const char* m_keyword; // its name, for the error texts
    const char* m_p;
    LineSource m_source;
};

void setOutput(ScriptStep& step, std::unique_ptr<KivSinglePositionCommand> c)
{
    step.action = Action::Output;
    step.output = std::move(c);
}

void readPulse(LineArgs& args, ScriptStep& step)
{
    const std::uint32_t address = args.node();
    const std::uint32_t position = args.decimal();
    const std::int32_t time = args.number(); // in tens of milliseconds; 0 keeps the command's own width
    if (time < 0 || std::uint64_t(time) * 10 > std::numeric_limits<std::uint32_t>::max())
        throw ScriptError("The pulse time: \"" + std::to_string(time) + "\" is invalid.");
    auto c = outputCommand<KivPulseOutputCommand>(address, -1, position == 0 ? 1 : position);
    if (time != 0)
        c->pulseWidth = std::uint32_t(time) * 10;
    setOutput(step, std::move(c));
}

void readPulseWait(LineArgs& args, ScriptStep& step)
{
    const std::uint32_t address = args.node();
    const std::uint32_t position = args.decimal();
    std::uint32_t count = args.decimal();
    if (count == 0)
        count = 1;
    auto c = outputCommand<KivPulseOutputCommand>(
        address, static_cast<std::int32_t>(0u - count), position == 0 ? 1 : position);
    setOutput(step, std::move(c));
}

// LOCK, UNLOCK and UNLOCKWAIT.
void readLock(LineArgs& args, ScriptStep& step)
{
    const std::uint32_t address = args.node();
    const std::uint32_t position = args.decimal();
    const std::uint8_t mask = args.bitMask();
    auto c = outputCommand<KivPulseOutputCommand>(address, -1, position);
    c->positionMask = mask;
    setOutput(step, std::move(c));
}

// INDICATE, FLASH (one position) and INDICATEALL, FLASHALL.
void readIndicator(ScriptKeyword keyword, LineArgs& args, ScriptStep& step)
{
    const bool single = keyword == kwIndicate || keyword == kwFlash;
    const std::uint32_t address = args.node();
    const std::uint32_t position = single ? args.decimal() : 0;
    const bool on = args.flag();
    auto c = outputCommand<KivOutputIndicatorCommand>(address, 0, position);
    c->lightOn = on;
    c->singlePosition = single;
    c->flashIndicator = keyword == kwFlash || keyword == kwFlashAll;
    setOutput(step, std::move(c));
}

void readOutputRaw(LineArgs& args, ScriptStep& step)
{
    const std::uint32_t address = args.node();
    std::uint8_t bytes[ScriptReader::kMaxRawBytes];
    int size = 0;
    while (size < ScriptReader::kMaxRawBytes && args.rawByte(bytes[size]))
        ++size;
    auto c = outputCommand<KivOutputRawCommand>(address, 0, 0);
    c->SetData(bytes, size);
    setOutput(step, std::move(c));
}

void readEndTransaction(LineArgs& args, ScriptStep& step)
{
    const std::uint32_t address = args.node();
    const std::uint32_t position = args.decimal();
    setOutput(step, outputCommand<KivOutputEndTransCommand>(address, 0, position));
}

void readIncTransCount(LineArgs& args, ScriptStep& step)
{
    const std::uint32_t address = args.node();
    auto c = outputCommand<KivOutputIncrTransCountCommand>(address, 0, 0);
    c->Clear();
    // A pair that reads nothing is 0 0, so the loop always ends.
    for (;;) {
        const std::int32_t position = args.anyNumber(); // any out of 1 to 18 changes nothing
        const std::int32_t quantity = args.number();
        if (position == 0 && quantity == 0)
            break;
        c->SetTransCount(static_cast<std::uint32_t>(position), static_cast<std::uint32_t>(quantity));
    }
    setOutput(step, std::move(c));
}

void readSetMode(LineArgs& args, ScriptStep& step)
{
    const std::uint32_t address = args.node();
    const std::uint32_t mode = args.decimal();
    auto c = outputCommand<KivOutputSetTransCommand>(address, 0, 0);
    c->mode = mode;
    setOutput(step, std::move(c));
}

void readSetModeAll(LineArgs& args, ScriptStep& step)
{
    const std::uint32_t mode = args.decimal();
    auto c = std::make_unique<KivSetAllTransMode>(0, ScriptReader::kCommandTimeoutMs);
    c->position = 0;
    c->positionMask = 0;
    c->mode = mode;
    setOutput(step, std::move(c));
}

// The older SIA commands: SIACONFIG, SIAINDEX, SIAINDEXOPENHOME, SIAINDEXOPEN, SIAOPENHOME, SIAOPEN
// and SIAHOME, each with its command.
template <class T> void readSia(LineArgs& args, ScriptStep& step)
{
    const std::uint32_t address = args.node();
    const std::uint32_t drawer = args.decimal();
    const std::uint32_t compartment = args.decimal();
    setOutput(step, siaCommand<T>(address, drawer, compartment));
}

// The newer SIA commands, SIADISPENSE and NEWSIAINDEX, each with its command: numbers only, no
// variables.
template <class T> void readNewSia(LineArgs& args, ScriptStep& step)
{
    const std::uint32_t address = args.node();
    const auto drawer = static_cast<std::uint32_t>(args.number());
    const auto compartment = static_cast<std::uint32_t>(args.number());
    const bool tamper = args.flag();
    const bool jam = args.flag();
    auto c = siaCommand<T>(address, drawer, compartment);
    c->enableTamperDetection = tamper;
    c->enableJamDetection = jam;
    setOutput(step, std::move(c));
}

void readAssign(LineArgs& args, const VariableMgr& vars, ScriptStep& step)
{
    step.text = args.name();
    step.address = args.hex();
    if (!vars.CanAdd(step.text))
        throw tooManyVariables(step.text);
    step.action = Action::Assign;
}

// USERASSIGN and USERASSIGNHEX.
void readUserAssign(ScriptKeyword keyword, LineArgs& args, const VariableMgr& vars, ScriptStep& step)
{
    step.text = args.name();
    if (!vars.CanAdd(step.text)) // before the technician is asked
        throw tooManyVariables(step.text);
    step.base = keyword == kwUserAssignHex ? 16 : 10;
    step.action = Action::Prompt;
}

// REGISTER, REGISTERWAIT and REGISTERSET.
void readRegister(ScriptKeyword keyword, LineArgs& args, ScriptStep& step)
{
    const std::uint32_t address = args.node();
    const std::uint32_t position = args.decimal();
    const bool general = args.flag();
    const bool set = keyword == kwRegisterSet;
    bool isStatic = false;
    std::uint32_t value = 0;
    if (set)
        value = args.decimal();
    else
        isStatic = args.flag();
    step.reg = std::make_unique<KivRegisterPosition>(address, static_cast<std::uint8_t>(position & 0xFFu),
        general, isStatic, set, value, ScriptReader::kRegisterTimeoutMs);
    step.action = Action::Register;
}

void readMonitor(LineArgs& args, ScriptStep& step)
{
    step.address = args.node();
    args.skipLeadingBlanks();
    step.text = args.rest();
    step.hasTitle = !step.text.empty();
    step.action = Action::Monitor;
}

} // namespace

bool ScriptReader::WaitsOnRegisterLayer(int keyword)
{
    return keyword >= 0 && keyword < kKeywordCount && kKeywords[keyword].wait == Wait::Register;
}

ScriptStep ScriptReader::Read(ScriptKeyword keyword, const char* p) const
{
    const KeywordRow& row = kKeywords[keyword];
    ScriptStep step;
    step.keyword = keyword;
    step.waits = row.wait != Wait::None;
    LineArgs args(*this, row.name, p, m_source);
    switch (keyword) {
    case kwBeep:
        step.action = Action::Beep;
        break;
    case kwPulse:
        readPulse(args, step);
        break;
    case kwPulseWait:
        readPulseWait(args, step);
        break;
    case kwLock:
    case kwUnlock:
    case kwUnlockWait:
        readLock(args, step);
        break;
    case kwIndicate:
    case kwFlash:
    case kwIndicateAll:
    case kwFlashAll:
        readIndicator(keyword, args, step);
        break;
    case kwOutputRaw:
        readOutputRaw(args, step);
        break;
    case kwEndTransaction:
        readEndTransaction(args, step);
        break;
    case kwIncTransCount:
        readIncTransCount(args, step);
        break;
    case kwSetMode:
        readSetMode(args, step);
        break;
    case kwSetModeAll:
        readSetModeAll(args, step);
        break;
    case kwSiaConfig:
        readSia<KivConfigSiaCommand>(args, step);
        break;
    case kwSiaIndex:
        readSia<KivIndexSiaCommand>(args, step);
        break;
    case kwSiaIndexOpenHome:
        readSia<KivIndexOpenHomeSiaCommand>(args, step);
        break;
    case kwSiaIndexOpen:
        readSia<KivIndexOpenSiaCommand>(args, step);
        break;
    case kwSiaOpenHome:
        readSia<KivOpenHomeSiaCommand>(args, step);
        break;
    case kwSiaOpen:
        readSia<KivOpenSiaCommand>(args, step);
        break;
    case kwSiaHome:
        readSia<KivHomeSiaCommand>(args, step);
        break;
    case kwSiaDispense:
        readNewSia<KivDispenseSIACommand>(args, step);
        break;
    case kwNewSiaIndex:
        readNewSia<KivNewSIAIndexCommand>(args, step);
        break;
    case kwAssign:
        readAssign(args, m_vars, step);
        break;
    case kwUserAssign:
    case kwUserAssignHex:
        readUserAssign(keyword, args, m_vars, step);
        break;
    case kwPause:
        step.seconds = args.anyNumber();
        step.action = Action::Pause;
        break;
    case kwOpen:
    case kwClose:
        step.address = args.node();
        step.action = keyword == kwOpen ? Action::Open : Action::Close;
        break;
    case kwRegister:
    case kwRegisterWait:
    case kwRegisterSet:
        readRegister(keyword, args, step);
        break;
    case kwSetTitle:
        step.text = args.rest();
        step.action = Action::SetTitle;
        break;
    case kwMonitor:
        readMonitor(args, step);
        break;
    case kwCancelMonitor:
        step.address = args.node();
        step.action = Action::CancelMonitor;
        break;
    case kKeywordCount: // no keyword: ReadLine finds no row that names it
        break;
    }
    if (row.tail == Tail::Unread)
        args.end();
    return step;
}
