// The script language's line reader on a whole script file: every line is read the way the runner
// hands it over (at most 511 characters, a carriage return before the line feed dropped), as a script
// reads it and as Command Entry does; ASSIGN lines take effect so later lines see their variables (up
// to the parser's limit on their number), and errors are the message texts the technician sees. A
// line Command Entry takes is one a script takes too. fuzz_tolvex_script.options lets an input be
// long enough to hold more ASSIGN lines than that limit.
#include "diag/scriptline.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    VariableMgr vars;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, std::min<std::size_t>(end - at, 511));
        at = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        bool typedRead = false;
        try {
            (void)ScriptReader(vars, LineSource::Typed).ReadLine(line);
            typedRead = true;
        } catch (const ScriptError& e) {
            if (std::string(e.what()).empty())
                std::abort();
        }
        try {
            ScriptStep step = ScriptReader(vars, LineSource::Script).ReadLine(line);
            if (step.action == ScriptStep::Action::Assign)
                ScriptReader::Assign(vars, step.address, step.text);
            if (step.action == ScriptStep::Action::Output && !step.output)
                std::abort();
            if (step.action == ScriptStep::Action::Register && !step.reg)
                std::abort();
            if (step.text.size() > line.size() || vars.Count() > VariableMgr::kMaxVariables)
                std::abort();
            if (auto* raw = dynamic_cast<kivwin::KivOutputRawCommand*>(step.output.get());
                raw && (raw->sizeOfData < 0 || raw->sizeOfData > ScriptReader::kMaxRawBytes))
                std::abort();
        } catch (const ScriptError& e) {
            if (std::string(e.what()).empty() || typedRead)
                std::abort();
        }
    }
    return 0;
}
