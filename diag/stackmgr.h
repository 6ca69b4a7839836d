#pragma once
// The program's four bus application layers, one per layer kind of the bus library. Each is its own
// logger (ids 2-5 below the parser's logger), writes a status entry as the first step of the callbacks
// it overrides, tells the technician about failed output and register commands with a message box,
// and (the register layer) forwards register results to the register monitor of the command's address
// as posted window messages, never by a direct call. The bus stack owns the commands: a callback sees
// its command only for the duration of the call.
//
// The parser tells a layer which line sent each command (SentLines). When the command ends, the layer
// hands its outcome to the parser's owner first (onOutcome); the box the layer shows for a failed or
// timed-out command then names the node and the line, and the layer shows none when the owner has told
// the technician itself. A register result for a command no line sent (a monitor's own read) whose
// monitor has gone shows no box. A time-out after answers that came but could not be read says so,
// rather than that the node never answered.

#include "platform/kivwin/KivApplicationLayers.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

// What became of a command that a script line or the technician sent.
struct CommandOutcome {
    // Unreadable: no answer could be read, although answers came (noise on the line, a wrong speed).
    enum class Result { Passed, Refused, NoAnswer, Unreadable, PortFailed };
    std::uint32_t address = 0;
    std::string line; // the line that sent it
    Result result = Result::Passed;
    std::string reason; // why it failed, as the bus library or the layer put it
    QString layerText; // the text of the layer's own box for a failure; empty where the layer shows none
    bool failed() const { return result != Result::Passed; }
    // No answer at all: the node, or the line, may be dead.
    bool silent() const { return result == Result::NoAnswer || result == Result::PortFailed; }
    bool unreadable() const { return result == Result::Unreadable; }
    // "Command "<line>" to node <address>: <what became of it>."
    QString Describe() const;
};

// The lines whose commands one layer has on the bus, oldest first.
class SentLines {
public:
    struct Line {
        std::uint64_t order = 0; // across all layers: which was sent first
        const void* command = nullptr; // null for a connection request, found by its address
        std::uint32_t address = 0;
        std::string line;
    };
    // Told of every outcome of a tracked command; true when the owner has told the technician.
    std::function<bool(const CommandOutcome&)> onOutcome;

    void Track(const void* command, std::uint32_t address, std::string line);
    // The outcome of a tracked command, which is no longer tracked; none for a command no line sent.
    std::optional<CommandOutcome> Take(
        const void* command, std::uint32_t address, CommandOutcome::Result result, const std::string& reason);
    // Hands an outcome to onOutcome; true when the owner has told the technician.
    bool Tell(const CommandOutcome& outcome) const { return onOutcome && onOutcome(outcome); }
    const Line* Oldest() const { return m_lines.empty() ? nullptr : &m_lines.front(); }
    std::size_t Count() const { return m_lines.size(); }

private:
    std::vector<Line> m_lines;
};

class tolvexConnectionManager : public kivwin::KivConnectionManagerApp {
public:
    tolvexConnectionManager(
        buslog::DLogger* parentLogger, kivwin::KivManager* manager, bool notify, QWidget* parentWindow);
    void ConnectionFailed(std::uint32_t address) override;
    void NewAddressFound(std::uint32_t address) override;
    // The ends of this layer's own open and close requests: outcomes, never boxes.
    void ConnectionOpened(std::uint32_t address) override;
    void ConnectionAlreadyOpen(std::uint32_t address) override;
    void ConnectionOpenFailed(std::uint32_t address) override;
    void ConnectionClosed(std::uint32_t address) override;
    void ConnectionAlreadyClosed(std::uint32_t address) override;

    bool notify;
    QWidget* parentWindow;
    SentLines lines;

private:
    // fromNode: the node's answer, or its silence, decided the end.
    void Ended(std::uint32_t address, CommandOutcome::Result result, bool fromNode);
};

class tolvexInventoryManager : public kivwin::KivInventoryManagerApp {
public:
    tolvexInventoryManager(buslog::DLogger* parentLogger, kivwin::KivManager* manager, QWidget* parentWindow);
    void CalcDeltaQuantity(kivwin::KivInvManEvent& event) override;

    QWidget* parentWindow;
};

class tolvexOutputManager : public kivwin::KivOutputControllerApp {
public:
    tolvexOutputManager(buslog::DLogger* parentLogger, kivwin::KivManager* manager,
        kivwin::KivInventoryManagerApp* inventory, QWidget* parentWindow);
    void CommandCompleted(const kivwin::KivOutCtlCommand& cmd) override;
    void CommandFailed(const kivwin::KivOutCtlCommand& cmd, const buslog::LogMessage& reason) override;
    void CommandTimedOut(const kivwin::KivOutCtlCommand& cmd) override;

    QWidget* parentWindow;
    SentLines lines;
};

class tolvexRegisterManager : public kivwin::KivRegisterManagerApp {
public:
    tolvexRegisterManager(buslog::DLogger* parentLogger, kivwin::KivManager* manager, QWidget* parentWindow);
    void CommandCompleted(const kivwin::KivRegisterPosition& cmd) override;
    void CommandFailed(const kivwin::KivRegisterPosition& cmd, const buslog::LogMessage& reason) override;
    void CommandTimedOut(const kivwin::KivRegisterPosition& cmd) override;
    void CommandImmediate(const kivwin::KivRegisterPosition& cmd) override;
    void HandleUnexpectedEvent(const kivwin::KivRegisterPosition& event) override;

    // The text of the box that shows a register reply for an address without a monitor.
    static QString ResponseText(const kivwin::KivRegisterPosition& cmd);

    QWidget* parentWindow;
    SentLines lines;

private:
    // A monitor of the address gets the result; otherwise the box, unless the owner told the technician
    // or no line sent the command.
    void Ended(const kivwin::KivRegisterPosition& cmd, CommandOutcome::Result result,
        const std::string& reason, const QString& text);
};
