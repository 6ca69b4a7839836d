#pragma once
// The script language's line reader: the syntax of one line, the keyword table, the argument readers
// and, for every keyword, the reading of its arguments into the bus command or local action it stands
// for. It touches neither the bus nor a window: the Parser (parse.h) carries out what it reads. Every
// handler reads all of its arguments before it builds anything, so a line that fails sends nothing.
//
// Rules kept:
// - the command word is the longest run of letters and digits when it starts with one, else the text
//   up to the first blank; a word starting with ";", "//" or "#" and an empty line are comments;
// - keywords match without regard to ASCII case ("SETMODEAll" is stored as it always was);
// - a missing argument reads as 0 (an address of 0 means every node: technicians write the scripts
//   and rely on this), except a node address left out altogether: a line that ends at its keyword
//   where a node address belongs is refused, rather than sent to every node;
// - in a base-16 address argument "0x" selects base 16 and "0d" selects base 10, so a typed "0d31"
//   is 31;
// - a keyword reads its arguments from left to right and stops where its reading ends: in a script
//   the text after that is ignored, and stored scripts rely on it (INCTRANSCOUNT's numbers after its
//   0 0 pair, the word that ends OUTPUTRAW's bytes, a word where a number belongs reading as 0).
// Mended:
// - a line typed in Command Entry (LineSource::Typed) is refused when anything but blanks or a comment
//   follows its last argument, so a second command typed onto the first never goes out as the first
//   with what could be read; SETTITLE and MONITOR take the rest of the line as their text;
// - a number that does not fit its 32 bits is refused rather than read as the largest one (a node
//   address of nine digits went to node ffffffff), except where only zero or not zero counts (the
//   on, general, static, tamper and jam flags), in INCTRANSCOUNT's positions, where any position
//   out of 1 to 18 is ignored, and in PAUSE, whose seconds are read as they always were.
// Limits: a variable name has at most VariableMgr::kMaxNameLength characters; a longer one is refused
// with a "Parser Error" (the readers never cut it), and so is a new variable beyond
// VariableMgr::kMaxVariables. OUTPUTRAW takes at most kMaxRawBytes bytes; a script ignores any after
// them and Command Entry refuses them, as any text left over. A PULSE time below 0, or one whose
// tenfold does not fit the 32-bit pulse width, is refused rather than sent as a pulse of days.

#include "diag/variable.h"
#include "platform/kivwin/KivCommands.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

// The message exception of a script line; its text is shown under "Parser Error".
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a line comes from: a script (a file or a built-in test), read as scripts always were, or
// Command Entry, where the technician types it and nothing may follow the last argument.
enum class LineSource { Script, Typed };

// The keywords in table order. Each has one row in the keyword table (scriptline.cpp): its name,
// what may follow its arguments and what the script waits for after it; the reader's switch over
// the keywords has no default, so the compiler names every place a new keyword must fill.
enum ScriptKeyword {
    kwBeep,
    kwPulse,
    kwAssign,
    kwPause,
    kwOpen,
    kwClose,
    kwUserAssign,
    kwUserAssignHex,
    kwPulseWait,
    kwRegister,
    kwRegisterSet,
    kwSetTitle,
    kwMonitor,
    kwCancelMonitor,
    kwRegisterWait,
    kwIndicate,
    kwIndicateAll,
    kwOutputRaw,
    kwLock,
    kwUnlock,
    kwUnlockWait,
    kwEndTransaction,
    kwIncTransCount,
    kwSetMode,
    kwSetModeAll,
    kwFlash,
    kwFlashAll,
    kwSiaConfig,
    kwSiaIndex,
    kwSiaIndexOpenHome,
    kwSiaIndexOpen,
    kwSiaOpenHome,
    kwSiaOpen,
    kwSiaHome,
    kwSiaDispense,
    kwNewSiaIndex,
    kKeywordCount // not a keyword: how many there are
};

// What one line asks for.
struct ScriptStep {
    enum class Action {
        None,
        Output,
        Register,
        Open,
        Close,
        Beep,
        Pause,
        SetTitle,
        Monitor,
        CancelMonitor,
        Assign,
        Prompt
    };
    Action action = Action::None;
    int keyword = -1;
    bool waits = false; // the script waits until the command's layer is idle
    std::unique_ptr<kivwin::KivSinglePositionCommand> output;
    std::unique_ptr<kivwin::KivRegisterPosition> reg;
    std::uint32_t address = 0; // OPEN, CLOSE, MONITOR, CANCELMONITOR; the value of ASSIGN
    std::int32_t seconds = 0; // PAUSE as written
    std::string text; // SETTITLE caption, MONITOR title, ASSIGN / prompt variable name
    bool hasTitle = false; // MONITOR
    int base = 10; // USERASSIGN 10, USERASSIGNHEX 16
};

class ScriptReader {
public:
    static constexpr int kMaxRawBytes = 255;
    static constexpr std::uint32_t kCommandTimeoutMs = 10000;
    static constexpr std::uint32_t kRegisterTimeoutMs = 5000;

    ScriptReader(const VariableMgr& vars, LineSource source)
        : m_vars(vars)
        , m_source(source)
    {
    }

    // A number (in defaultBase, or by its "0x" / "0d" prefix) or a variable's value. Anything else reads
    // as 0 and consumes nothing. Throws for an unknown or over-long variable name and for a number that
    // does not fit 32 bits.
    std::uint32_t ParseAddress(const char* text, const char** endptr, int defaultBase) const;
    // strtol in defaultBase with a 32-bit long; no variables. *outOfRange (when given) says whether
    // the number did not fit and was read as the nearest one that does.
    static std::int32_t ParseInt(
        const char* text, const char** endptr, int defaultBase, bool* outOfRange = nullptr);
    // Digits 1-8 (blanks between allowed) set bits 0-7.
    static std::uint8_t ParseBitMask(const char* text, const char** endptr);

    // Reads one line. Throws ScriptError with the text the technician sees.
    ScriptStep ReadLine(const std::string& line) const;

    // The technician's answer to a variable prompt; "0x" or "0d" in front choose the base. Throws for a
    // value of 0 (no digits included) and for one that does not fit 32 bits.
    static std::uint32_t ReadPromptAnswer(const std::string& answer, int defaultBase);

    // Stores an ASSIGN or prompt value. Throws ScriptError when the name is new and the parser already
    // holds VariableMgr::kMaxVariables variables.
    static void Assign(VariableMgr& vars, std::uint32_t value, const std::string& name);

    // True when the keyword's wait ends with the register layer idle (else the output layer).
    static bool WaitsOnRegisterLayer(int keyword);

private:
    ScriptStep Read(ScriptKeyword keyword, const char* args) const;
    const VariableMgr& m_vars;
    LineSource m_source;
};

// The blanks of a script line: space, tab, carriage return, line feed, vertical tab, form feed.
bool IsScriptBlank(char c);
