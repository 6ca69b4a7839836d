#pragma once
// Parser: carries out the script language one line at a time for a script run or the command entry
// dialog. It obtains the bus manager of its COM port, builds and owns the four application layers and
// the script variables, reads each line with ScriptReader and hands the commands to the layers; its
// MONITOR lines fill monitorList. Errors in a line are shown under "Parser Error" and the caller goes
// on with the next line. A parser with a runner reads script lines, where the text after a command's
// last argument is ignored; the command entry dialog's (no runner) refuses such text.
//
// The wait protocol: a line whose command must finish (PULSEWAIT, REGISTERWAIT, the SIA commands) leaves
// the parser "not finished"; every later Parse call only polls, and the wait ends when the command's
// layer has nothing queued or running, whatever the outcome (the layers report failures themselves).
//
// A parser whose construction stopped (no bus manager, a layer not added) asks its window to close and
// handles no line. Removing the layers drops their queued commands without callbacks, so ending a run
// while a command waits never calls back into a layer that is gone.
//
// Every command a line puts on the bus is tracked with its line until it ends: OnTheBus names the
// oldest still there, and onOutcome (the owner's) hears how each ended before the layer tells the
// technician.

#include "diag/scriptline.h"
#include "diag/stackmgr.h"
#include "diag/variable.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>

class QWidget;
class tolvexScriptRunDlg;
namespace buslog {
class DLogger;
}
namespace kivwin {
class KivManager;
}

class Parser {
public:
    Parser(QWidget* parentWindow, buslog::DLogger* logger, int comPort, tolvexScriptRunDlg* runner);
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // Handles one line (Latin-1 text), or polls the waiting command. A script says where the line lies
    // ("Line 3 of door.txt"): a Parser Error then names the place and the line under its own text.
    void Parse(const std::string& userString, const QString& where = QString());
    bool ReadyForMore() const { return !commandNotFinished; }
    bool GetCommandCancelled() const { return commandCancelled; }
    tolvexRegisterManager* GetRegisterManager() const { return kivRegMan.get(); }
    // False when construction stopped.
    bool IsReady() const { return ready; }
    // The oldest command a line put on the bus that has not ended yet, or null; how many there are.
    const SentLines::Line* OnTheBus() const;
    int CommandsOnTheBus() const;
    // Told of the end of every command a line sent; true when the owner has told the technician, so
    // that the layer shows no box of its own.
    std::function<bool(const CommandOutcome&)> onOutcome;

    std::uint32_t ParseAddress(const char* text, const char** endptr, int defaultBase) const
    {
        return Reader().ParseAddress(text, endptr, defaultBase);
    }

    QWidget* parentWindow;
    std::shared_ptr<kivwin::KivManager> kivManager; // one of the port manager's owners
    std::unique_ptr<tolvexConnectionManager> kivConMan;
    std::unique_ptr<tolvexInventoryManager> kivInvMan;
    std::unique_ptr<tolvexOutputManager> kivOutMan;
    std::unique_ptr<tolvexRegisterManager> kivRegMan;
    std::unique_ptr<VariableMgr> varMgr;
    tolvexScriptRunDlg* scriptRunDlg;
    int comPort;
    bool commandNotFinished = false;
    bool commandCancelled = false;
    int commandNumber = 0;
    int lineErrors = 0; // lines refused under "Parser Error"

private:
    bool Construct(buslog::DLogger* logger);
    ScriptReader Reader() const
    {
        return ScriptReader(*varMgr, scriptRunDlg ? LineSource::Script : LineSource::Typed);
    }
    // 1 while the command's layer is busy, else 0.
    int Poll() const;
    int Execute(ScriptStep& step, const std::string& line);
    void Monitor(std::uint32_t address, bool hasTitle, const std::string& title);
    void CancelMonitor(std::uint32_t address);
    bool ready = false;
};
