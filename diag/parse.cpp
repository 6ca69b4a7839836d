/*
 * The parser's methods: construction gets the port's bus manager and adds the inventory,
 * connection, output and register layers in that order, and stops at the first failure. Parse
 * reads a line into a ScriptStep, and Execute hands that step to its layer or carries it out at
 * once. While a waiting command's layer is busy, Parse only polls, and Poll finds that layer from
 * the keyword kept in commandNumber. The destructor takes the layers off the manager before it
 * destroys them.
 */
#include "diag/parse.h"

#include "diag/kivscript.h"
#include "diag/monitor.h"
#include "platform/buslog/LogManager.h"
#include "platform/kivwin/KivManager.h"
#include "platform/object/InputBox.h"
#include "platform/object/MessageBox.h"

#include <QApplication>
#include <QMetaObject>
#include <QWidget>

#include <exception>

namespace {

// The size is passed, so a NUL inside the line does not cut the text short.
QString latin1(const std::string& s)
{
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

} // namespace

Parser::Parser(QWidget* window, buslog::DLogger* logger, int port, tolvexScriptRunDlg* runner)
    : parentWindow(window)
    , scriptRunDlg(runner)
    , comPort(port)
{
    // The close is queued rather than called, so the window gets it after the constructor has
    // returned to its creator.
    ready = Construct(logger);
    if (!ready && parentWindow)
        QMetaObject::invokeMethod(parentWindow, "close", Qt::QueuedConnection);
}

bool Parser::Construct(buslog::DLogger* logger)
{
    // A LogMessage goes to the status log only; any other exception raises a box. In every case
    // construction stops.
    try {
        kivManager = kivwin::KivManager::GetOrCreateManager(logger, comPort);
    } catch (const buslog::LogMessage& m) {
        buslog::LogManager::GetStatusLog() << m;
        return false;
    } catch (const std::exception& e) {
        rt::MessageBox("GetOrCreateManager Exception", QString::fromLatin1(e.what()), rt::Icon::StopSign);
        return false;
    } catch (...) {
        rt::MessageBox(QString(), "Unknown Exception on GetOrCreateManager.", rt::Icon::StopSign);
        return false;
    }
    // A layer the manager does not take counts as a failure to add it, like an exception would.
    auto add = [this](kivwin::KivApplicationLayer* layer, const char* what) {
        bool joined = false;
        try {
            joined = kivManager->AddApplicationLayer(layer);
        } catch (...) {
            joined = false;
        }
        if (!joined)
            rt::MessageBox("Tolvex Parser", QString("Could not add our %1 manager to the stack.").arg(what),
                rt::Icon::StopSign);
        return joined;
    };
    kivwin::KivManager* manager = kivManager.get();
    // The inventory layer is built first because the output layer is given a pointer to it.
    kivInvMan = std::make_unique<tolvexInventoryManager>(logger, manager, parentWindow);
    if (!add(kivInvMan.get(), "inventory"))
        return false;
    kivConMan = std::make_unique<tolvexConnectionManager>(logger, manager, false, parentWindow);
    if (!add(kivConMan.get(), "connection"))
        return false;
    kivOutMan = std::make_unique<tolvexOutputManager>(logger, manager, kivInvMan.get(), parentWindow);
    if (!add(kivOutMan.get(), "output"))
        return false;
    kivRegMan = std::make_unique<tolvexRegisterManager>(logger, manager, parentWindow);
    if (!add(kivRegMan.get(), "register"))
        return false;
    varMgr = std::make_unique<VariableMgr>();
    // The monitor table is reset only on success, and the destructor deletes monitors only when
    // ready, so a failed construction leaves the table alone.
    for (MonitorEntry& e : monitorList)
        e = MonitorEntry {};
    for (SentLines* l : { &kivConMan->lines, &kivOutMan->lines, &kivRegMan->lines })
        l->onOutcome = [this](const CommandOutcome& o) { return onOutcome && onOutcome(o); };
    return true;
}

int Parser::CommandsOnTheBus() const
{
    return ready ? int(kivConMan->lines.Count() + kivOutMan->lines.Count() + kivRegMan->lines.Count()) : 0;
}

const SentLines::Line* Parser::OnTheBus() const
{
    if (!ready)
        return nullptr;
    // Each layer's Oldest gives its own earliest line; the line with the lowest order across the
    // three is the oldest overall.
    const SentLines::Line* oldest = nullptr;
    for (const SentLines* l : { &kivConMan->lines, &kivOutMan->lines, &kivRegMan->lines })
        if (const SentLines::Line* line = l->Oldest(); line && (!oldest || line->order < oldest->order))
            oldest = line;
    return oldest;
}

Parser::~Parser()
{
    varMgr.reset();
    if (kivManager) {
        // The layers are removed from the manager before any of them is destroyed, so the manager
        // is left holding no pointer to a freed layer.
        kivManager->RemoveApplicationLayer(kivConMan.get());
        kivManager->RemoveApplicationLayer(kivInvMan.get());
        kivManager->RemoveApplicationLayer(kivOutMan.get());
        kivManager->RemoveApplicationLayer(kivRegMan.get());
        kivManager.reset(); // the last owner closes the port
    }
    // The output layer goes before the inventory layer it points to.
    kivOutMan.reset();
    kivConMan.reset();
    kivInvMan.reset();
    kivRegMan.reset();
    if (ready) {
        for (MonitorEntry& e : monitorList) {
            delete e.monitor;
            e = MonitorEntry {};
        }
    }
}

int Parser::Poll() const
{
    // commandNumber holds the keyword of the waiting line: REGISTERWAIT waits on the register
    // layer, and every other waiting keyword waits on the output layer.
    kivwin::KivApplicationLayer* layer = ScriptReader::WaitsOnRegisterLayer(commandNumber)
        ? static_cast<kivwin::KivApplicationLayer*>(kivRegMan.get())
        : static_cast<kivwin::KivApplicationLayer*>(kivOutMan.get());
    return layer->IsIdle() ? 0 : 1;
}

void Parser::Parse(const std::string& userString, const QString& where)
{
    if (!ready)
        return;
    // While a command waits, the line passed in is not read; the call only updates the flag from
    // Poll.
    if (commandNotFinished) {
        commandNotFinished = Poll() == 1;
        return;
    }
    try {
        ScriptStep step = Reader().ReadLine(userString);
        const int result = Execute(step, userString);
        // Only an Output or Register step whose keyword waits (PULSEWAIT, REGISTERWAIT, the SIA
        // commands) returns 1.
        commandNotFinished = result == 1;
        if (result == 1)
            commandNumber = step.keyword;
    } catch (const ScriptError& e) {
        commandNotFinished = false;
        ++lineErrors;
        QString text = QString::fromLatin1(e.what());
        if (!where.isEmpty())
            text += "\n\n" + where + ": " + latin1(userString);
        rt::MessageBox("Parser Error", text, rt::Icon::StopSign);
    }
}

int Parser::Execute(ScriptStep& step, const std::string& line)
{
    using Action = ScriptStep::Action;
    // Tracked before it is handed over: a command may end within the hand-over.
    switch (step.action) {
    case Action::None:
        return 0;
    case Action::Output:
        kivOutMan->lines.Track(step.output.get(), step.output->address, line);
        kivOutMan->Enqueue(std::move(step.output));
        return step.waits ? 1 : 0;
    case Action::Register:
        kivRegMan->lines.Track(step.reg.get(), step.reg->address, line);
        kivRegMan->Enqueue(std::move(step.reg));
        return step.waits ? 1 : 0;
    case Action::Open:
    case Action::Close:
        // OPEN and CLOSE have no command object, so the line is tracked under null with only the
        // node address.
        kivConMan->lines.Track(nullptr, step.address, line);
        if (step.action == Action::Open)
            kivConMan->OpenConnection(step.address);
        else
            kivConMan->CloseConnection(step.address);
        return 0;
    case Action::Beep:
        QApplication::beep();
        return 0;
    case Action::Pause:
        if (scriptRunDlg)
            scriptRunDlg->DelayTime(step.seconds == 0 ? -1 : step.seconds);
        return 0;
    case Action::SetTitle:
        if (parentWindow)
            parentWindow->setWindowTitle(latin1(step.text));
        return 0;
    case Action::Monitor:
        Monitor(step.address, step.hasTitle, step.text);
        return 0;
    case Action::CancelMonitor:
        CancelMonitor(step.address);
        return 0;
    case Action::Assign:
        ScriptReader::Assign(*varMgr, step.address, step.text);
        return 0;
    case Action::Prompt: {
        const QString prompt = step.base == 16 ? "What is the hex value for the variable %1?"
                                               : "What is the value for the variable %1?";
        const auto answer = rt::InputBox("Tolvex Script Parser", prompt.arg(latin1(step.text)), 19);
        // Cancelling assigns nothing and sets commandCancelled, which the owner reads through
        // GetCommandCancelled; the line itself counts as done.
        if (!answer) {
            commandCancelled = true;
            return 0;
        }
        // An answer of 0, or one that does not fit 32 bits, throws ScriptError, which Parse
        // reports as an error of this line.
        ScriptReader::Assign(
            *varMgr, ScriptReader::ReadPromptAnswer(answer->toLatin1().toStdString(), step.base), step.text);
        return 0;
    }
    }
    return 0;
}

void Parser::Monitor(std::uint32_t address, bool hasTitle, const std::string& title)
{
    // A second MONITOR of the same address only brings its dialog forward; no new one is opened.
    for (MonitorEntry& e : monitorList)
        if (e.address == address) {
            if (e.monitor)
                e.monitor->setFocus();
            return;
        }
    for (MonitorEntry& e : monitorList)
        if (e.address == 0 && !e.monitor) {
            e.address = address;
            const QString text = latin1(title);
            e.monitor = new MonitorDialog(parentWindow, this, address, hasTitle ? &text : nullptr);
            e.monitor->show();
            return;
        }
    rt::MessageBox("Error", "Too many monitors already running.", rt::Icon::StopSign);
}

void Parser::CancelMonitor(std::uint32_t address)
{
    for (MonitorEntry& e : monitorList)
        if (e.address == address) {
            delete e.monitor;
            e = MonitorEntry {};
            return;
        }
}
