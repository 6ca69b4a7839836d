/*
 * Holds the application layers that hear how bus commands end, from connection requests and output
 * commands to register reads, and match each ending to the script line that sent it. A sent line
 * is recorded with SentLines::Track when it goes out. When the layer reports an ending,
 * SentLines::Take removes the matching line and returns it as a CommandOutcome. That outcome is
 * written to the status log on failure and handed to SentLines::Tell, and a message box is shown
 * only when Tell does not take it. A node's monitor dialog, when one is open, hears whether the
 * node answered and, for register commands, the reply itself.
 */
#include "diag/stackmgr.h"

#include "diag/monitor.h"
#include "platform/core/CLibrary.h"
#include "platform/kivwin/KivManager.h"
#include "platform/object/MessageBox.h"

#include <tuple>
#include <utility>

using namespace kivwin;

namespace {

// Shared by every SentLines and pre-incremented, so the first tracked line of the run gets 1 and
// orders stay unique across all layers.
std::uint64_t g_sentOrder = 0;

// Rounds up to whole seconds: 1500 ms gives "2 seconds", 10000 ms gives "10 seconds".
std::string seconds(std::uint32_t ms)
{
    return std::to_string((ms + 999) / 1000) + " seconds";
}

// A register monitor of the node hears whether it still answers.
void noteAnswer(std::uint32_t address, bool answered)
{
    // Nothing happens when no monitor is open for this address.
    if (MonitorDialog* monitor = FindMonitor(address))
        PostNodeAnswered(monitor, answered);
}

// How a transaction that timed out ended: no answer, or answers that came but could not be read.
std::pair<CommandOutcome::Result, std::string> timedOut(const KivApplicationLayer& layer, std::uint32_t ms)
{
    // A layer without a manager counts no unreadable answers, so its timeouts always read as no
    // answer.
    const int unreadable = layer.manager ? layer.manager->UnreadableAnswers() : 0;
    const std::string within = "within " + seconds(ms);
    // For example, 2 unreadable answers after 5000 ms give "within 5 seconds; 2 answers came but
    // could not be read: ...".
    if (unreadable == 0)
        return { CommandOutcome::Result::NoAnswer, within };
    return { CommandOutcome::Result::Unreadable,
        within + "; " + std::to_string(unreadable) + (unreadable == 1 ? " answer" : " answers")
            + " came but could not be read: noise on the line or a wrong speed?" };
}

// A refusal still came from the node, whereas a port failure, a silence or an unreadable answer
// did not.
bool answered(CommandOutcome::Result result)
{
    return result == CommandOutcome::Result::Passed || result == CommandOutcome::Result::Refused;
}

// The box of a failed command: the layer's own text, then which command to which node.
void tellFailure(
    buslog::DLogger& layer, const SentLines& lines, std::optional<CommandOutcome> outcome, const char* text)
{
    // An empty outcome means no tracked line matched this command, so nothing is logged or shown.
    if (!outcome)
        return;
    outcome->layerText = text;
    layer.EmitToStatusLog("error", outcome->Describe().toStdString());
    if (!lines.Tell(*outcome))
        rt::MessageBox("Tolvex", QString(text) + "\n\n" + outcome->Describe(), rt::Icon::None);
}

} // namespace

// Builds the line shown for an outcome, e.g. Command "OPEN 1f" to node 0000001f: done.
QString CommandOutcome::Describe() const
{
    QString what;
    // The line is taken as Latin-1 bytes, one character per byte.
    const QString text = QString::fromLatin1(line.data(), qsizetype(line.size()));
    switch (result) {
    case Result::Passed:
        what = "done";
        break;
    case Result::Refused:
    case Result::PortFailed:
        what = QString::fromStdString(reason);
        break;
    case Result::NoAnswer:
        what = "no answer" + QString::fromStdString(reason.empty() ? "" : " " + reason);
        break;
    case Result::Unreadable:
        what = "no readable answer" + QString::fromStdString(reason.empty() ? "" : " " + reason);
        break;
    }
    // A reason ending in '.' or '?' gets no extra full stop; the unreadable-answer reason ends in
    // '?', so it stays as written.
    const bool ended = what.endsWith('.') || what.endsWith('?');
    return QString("Command \"%1\" to node %2: %3%4")
        .arg(text, QString::asprintf("%08x", address), what, ended ? "" : ".");
}

void SentLines::Track(const void* command, std::uint32_t address, std::string line)
{
    // Lines stay in sending order, so Take below finds the oldest match first.
    m_lines.push_back(Line { ++g_sentOrder, command, address, std::move(line) });
}

std::optional<CommandOutcome> SentLines::Take(
    const void* command, std::uint32_t address, CommandOutcome::Result result, const std::string& reason)
{
    for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
        // A command pointer must match exactly; for the null pointer of a connection request the
        // address must match too, so two requests to one node end oldest first.
        if (it->command != command || (!command && it->address != address))
            continue;
        // The line is moved out before the erase, so each sent line is told at most once.
        CommandOutcome outcome { address, std::move(it->line), result, reason, QString() };
        m_lines.erase(it);
        return outcome;
    }
    return std::nullopt;
}

tolvexConnectionManager::tolvexConnectionManager(
    buslog::DLogger* parentLogger, KivManager* manager, bool notifyOn, QWidget* window)
    : buslog::DLogger(2, "tolvex::conMan", parentLogger)
    , KivConnectionManagerApp(manager)
    , notify(notifyOn)
    , parentWindow(window)
{
}

void tolvexConnectionManager::ConnectionFailed(std::uint32_t address)
{
    // A failed connection marks the node as silent before any box is shown, and the base class
    // still runs afterwards.
    noteAnswer(address, false);
    if (notify)
        rt::MessageBox(QString(), rt::formatC("Connection failed : %lx", static_cast<unsigned long>(address)),
            rt::Icon::None);
    KivConnectionManagerApp::ConnectionFailed(address);
}

void tolvexConnectionManager::NewAddressFound(std::uint32_t address)
{
    // Address 0 is never opened.
    if (address == 0)
        return;
    if (notify)
        rt::MessageBox(QString(), rt::formatC("New address found : %lx", static_cast<unsigned long>(address)),
            rt::Icon::None);
    OpenConnection(address);
}

// The ends of the layer's own requests. A failed open shows no box (the layer is built without
// notification); the owner hears of it. A close counts whether or not the node answered it, and a
// request for the state a connection is already in puts nothing on the line: neither tells of the node.
void tolvexConnectionManager::Ended(std::uint32_t address, CommandOutcome::Result result, bool fromNode)
{
    // Only an open or a failed open reaches the node, so only these change what its monitor shows.
    if (fromNode)
        noteAnswer(address, result == CommandOutcome::Result::Passed);
    std::string reason;
    // Every failure is rebuilt from the connect timeout, so a silence can turn into Unreadable
    // when answers came but could not be read.
    if (result != CommandOutcome::Result::Passed)
        std::tie(result, reason) = timedOut(*this, KivManager::kConnectTimeoutMs);
    // A null command makes Take match on the address alone.
    if (auto o = lines.Take(nullptr, address, result, reason)) {
        // Only failed outcomes go to the status log, but passed ones are still told.
        if (o->failed())
            EmitToStatusLog("error", o->Describe().toStdString());
        lines.Tell(*o);
    }
}

void tolvexConnectionManager::ConnectionOpened(std::uint32_t address)
{
    Ended(address, CommandOutcome::Result::Passed, true);
}

void tolvexConnectionManager::ConnectionAlreadyOpen(std::uint32_t address)
{
    Ended(address, CommandOutcome::Result::Passed, false);
}

void tolvexConnectionManager::ConnectionOpenFailed(std::uint32_t address)
{
    Ended(address, CommandOutcome::Result::NoAnswer, true);
}

void tolvexConnectionManager::ConnectionClosed(std::uint32_t address)
{
    Ended(address, CommandOutcome::Result::Passed, false);
}

void tolvexConnectionManager::ConnectionAlreadyClosed(std::uint32_t address)
{
    Ended(address, CommandOutcome::Result::Passed, false);
}

tolvexInventoryManager::tolvexInventoryManager(
    buslog::DLogger* parentLogger, KivManager* manager, QWidget* window)
    : buslog::DLogger(3, "tolvex::invMan", parentLogger)
    , KivInventoryManagerApp(manager, window)
    , parentWindow(window)
{
}

void tolvexInventoryManager::CalcDeltaQuantity(KivInvManEvent& event)
{
    KivInventoryManagerApp::CalcDeltaQuantity(event);
}

tolvexOutputManager::tolvexOutputManager(
    buslog::DLogger* parentLogger, KivManager* manager, KivInventoryManagerApp* inventory, QWidget* window)
    : buslog::DLogger(4, "tolvex::outCtl", parentLogger)
    , KivOutputControllerApp(manager, inventory)
    , parentWindow(window)
{
}

// A completed command proves the node answered, whether or not a script line is waiting for it.
void tolvexOutputManager::CommandCompleted(const KivOutCtlCommand& cmd)
{
    EmitToStatusLog("message", "Command Completed");
    noteAnswer(cmd.address, true);
    if (auto o = lines.Take(&cmd, cmd.address, CommandOutcome::Result::Passed, {}))
        lines.Tell(*o);
}

void tolvexOutputManager::CommandFailed(const KivOutCtlCommand& cmd, const buslog::LogMessage& reason)
{
    EmitToStatusLog("message", "Command Failed");
    *this << reason;
    // A port failure is local, so answered() reports the node as silent; any other reason counts
    // as the node's refusal.
    const auto result = reason.id == kReasonPortFailed ? CommandOutcome::Result::PortFailed
                                                       : CommandOutcome::Result::Refused;
    noteAnswer(cmd.address, answered(result));
    tellFailure(*this, lines, lines.Take(&cmd, cmd.address, result, reason.message), "Output Command Failed");
}

void tolvexOutputManager::CommandTimedOut(const KivOutCtlCommand& cmd)
{
    EmitToStatusLog("message", "Command Timed Out");
    noteAnswer(cmd.address, false);
    // Each command's own timeout is used here, not the connect timeout.
    const auto [result, reason] = timedOut(*this, cmd.timeout);
    tellFailure(*this, lines, lines.Take(&cmd, cmd.address, result, reason), "Output Command Timed out");
}

tolvexRegisterManager::tolvexRegisterManager(
    buslog::DLogger* parentLogger, KivManager* manager, QWidget* window)
    : buslog::DLogger(5, "tolvex::regMan", parentLogger)
    , KivRegisterManagerApp(manager)
    , parentWindow(window)
{
}

// For example, address 1f, position 3 and value 255 give "Address 1f", "Position 3" and "Value
// 0xff", followed by the static or dynamic flag and the general or specific flag.
QString tolvexRegisterManager::ResponseText(const KivRegisterPosition& cmd)
{
    QString text = "Register response recieved\n\n";
    text += rt::formatC("Address\t%lx\n", static_cast<unsigned long>(cmd.address));
    text += rt::formatC("Position\t%d\n", int(cmd.position));
    text += rt::formatC("Value\t0x%lx\n", static_cast<unsigned long>(cmd.value));
    text += cmd.staticReg ? "\tStatic\n" : "\tDynamic\n";
    text += cmd.generalReg ? "\tGeneral\n" : "\tSpecific\n";
    return text;
}

void tolvexRegisterManager::Ended(const KivRegisterPosition& cmd, CommandOutcome::Result result,
    const std::string& reason, const QString& text)
{
    // The line is taken before the monitor check, so a monitored node's command still ends its
    // script line.
    auto outcome = lines.Take(&cmd, cmd.address, result, reason);
    const bool passed = result == CommandOutcome::Result::Passed;
    // The layer's text is kept only for failures; a passed outcome is not written to the status
    // log.
    if (outcome && !passed) {
        outcome->layerText = text;
        EmitToStatusLog("error", outcome->Describe().toStdString());
    }
    const bool told = outcome && lines.Tell(*outcome);
    noteAnswer(cmd.address, answered(result));
    // An open monitor takes the reply instead of a box, and a box appears only for a tracked line
    // that Tell did not take, so an untracked command on an unmonitored node shows nothing.
    if (MonitorDialog* monitor = FindMonitor(cmd.address))
        PostRegisterMessage(monitor, passed, cmd);
    else if (outcome && !told)
        rt::MessageBox("Tolvex", passed ? text : text + "\n\n" + outcome->Describe(), rt::Icon::None);
}

void tolvexRegisterManager::CommandCompleted(const KivRegisterPosition& cmd)
{
    EmitToStatusLog("message", "tolvexRegisterManagerApp::CommandCompleted()");
    Ended(cmd, CommandOutcome::Result::Passed, {}, ResponseText(cmd));
}

void tolvexRegisterManager::CommandFailed(const KivRegisterPosition& cmd, const buslog::LogMessage& reason)
{
    EmitToStatusLog("error", "tolvexRegisterManagerApp::CommandFailed()");
    *this << reason;
    Ended(cmd,
        reason.id == kReasonPortFailed ? CommandOutcome::Result::PortFailed : CommandOutcome::Result::Refused,
        reason.message, "Register Command Failed");
}

void tolvexRegisterManager::CommandTimedOut(const KivRegisterPosition& cmd)
{
    EmitToStatusLog("error", "tolvexRegisterManagerApp::CommandTimedOut()");
    const auto [result, reason] = timedOut(*this, cmd.timeout);
    Ended(cmd, result, reason, "Register Command Timed out");
}

// An immediate ending counts as passed, but it neither marks the node as answering nor reaches a
// monitor.
void tolvexRegisterManager::CommandImmediate(const KivRegisterPosition& cmd)
{
    EmitToStatusLog("error", "tolvexRegisterManagerApp::CommandImmediate()");
    if (auto o = lines.Take(&cmd, cmd.address, CommandOutcome::Result::Passed, {}))
        lines.Tell(*o);
}

void tolvexRegisterManager::HandleUnexpectedEvent(const KivRegisterPosition& event)
{
    EmitToStatusLog("message", "tolvexRegisterManagerApp::HandleUnexpectedEvent()");
    // An unexpected register event reaches the monitor as a passed reply before the base class
    // handles it.
    if (MonitorDialog* monitor = FindMonitor(event.address))
        PostRegisterMessage(monitor, true, event);
    KivRegisterManagerApp::HandleUnexpectedEvent(event);
}
