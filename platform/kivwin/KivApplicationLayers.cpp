/*
 * The base behaviour of the four application layers. Most connection hooks do nothing, but
 * ConnectionFailed writes the node's address to the status log. Each inventory report passes
 * through InventoryReported, then HandleEvent, then CalcDeltaQuantity, and is added to totalDelta.
 * Output and register commands are wrapped in a KivTransaction and passed to Submit. Finished
 * commands come back through OutputEnded and RegisterEnded, which route each outcome to the
 * program's overridable hooks in a fixed order.
 */
#include "platform/kivwin/KivApplicationLayers.h"

#include "platform/kivwin/KivManager.h"

#include <cstdio>

namespace kivwin {

namespace {

// The transaction that carries a command: its frame, its own time-out, and the command in its slot.
template <class Command, class Slot>
KivTransaction commandTransaction(
    KivTransaction::Kind kind, std::unique_ptr<Command> cmd, Slot KivTransaction::*slot)
{
    // Encode and the time-out are read through cmd before it is moved into the slot, because cmd
    // is empty after the move.
    KivTransaction tx;
    tx.kind = kind;
    cmd->Encode(tx.frame);
    tx.timeoutMs = cmd->timeout;
    // The member pointer chooses the slot: output for output commands, reg for register commands.
    tx.*slot = std::move(cmd);
    return tx;
}

} // namespace

// ---- connections: the base versions only note what happened ----

void KivConnectionManagerApp::ConnectionOpened(std::uint32_t) { }
void KivConnectionManagerApp::ConnectionAlreadyOpen(std::uint32_t) { }
void KivConnectionManagerApp::ConnectionOpenFailed(std::uint32_t) { }
void KivConnectionManagerApp::ConnectionOpenedByOther(std::uint32_t) { }
void KivConnectionManagerApp::ConnectionClosed(std::uint32_t) { }
void KivConnectionManagerApp::ConnectionAlreadyClosed(std::uint32_t) { }
void KivConnectionManagerApp::ConnectionClosedByOther(std::uint32_t) { }
void KivConnectionManagerApp::ConnectionFailed(std::uint32_t address)
{
    char text[40];
    // "%08x" pads the address to eight hex digits, so 0x1A prints as "0000001a". The full text is
    // 27 characters plus the terminator, which fits in 40.
    std::snprintf(text, sizeof text, "Connection failed: %08x", address);
    EmitToStatusLog("error", text);
}
void KivConnectionManagerApp::NewAddressFound(std::uint32_t) { }
void KivConnectionManagerApp::AddressNotFound(std::uint32_t) { }

// ---- inventory ----

bool KivInventoryManagerApp::IsIdle()
{
    return KivApplicationLayer::IsIdle();
}

void KivInventoryManagerApp::CalcDeltaQuantity(KivInvManEvent& event)
{
    // totalDelta is 64-bit while each delta is 32-bit, so large running sums can be held. For
    // example, reports of -3 and then +5 leave a total of 2.
    totalDelta += event.deltaQuantity;
}

void KivInventoryManagerApp::HandleEvent(KivInvManEvent& event)
{
    // HandleEvent is the only caller of CalcDeltaQuantity here. An override that does not call the
    // base version stops totalDelta from changing.
    CalcDeltaQuantity(event);
}

void KivInventoryManagerApp::InventoryReported(KivInvManEvent& event)
{
    HandleEvent(event);
}

// ---- output controller ----

void KivOutputControllerApp::Enqueue(std::unique_ptr<KivSinglePositionCommand> cmd)
{
    // A null command is dropped: nothing is submitted and no callback follows.
    if (cmd)
        Submit(commandTransaction(KivTransaction::Kind::Output, std::move(cmd), &KivTransaction::output));
}

bool KivOutputControllerApp::IsIdle()
{
    return KivApplicationLayer::IsIdle();
}

void KivOutputControllerApp::CommandCompleted(const KivOutCtlCommand&) { }
void KivOutputControllerApp::CommandFailed(const KivOutCtlCommand&, const buslog::LogMessage&) { }
void KivOutputControllerApp::CommandTimedOut(const KivOutCtlCommand&) { }
void KivOutputControllerApp::HandleEvent(const KivOutCtlCommand&) { }
void KivOutputControllerApp::HandleTimeout(const KivOutCtlCommand&) { }

void KivOutputControllerApp::OutputEnded(
    const KivOutCtlCommand& cmd, Outcome outcome, const buslog::LogMessage& reason)
{
    // Completed and Immediate both run HandleEvent and then CommandCompleted. A failure reaches
    // only CommandFailed, with the reason. A time-out runs HandleTimeout before CommandTimedOut.
    switch (outcome) {
    case Outcome::Completed:
    case Outcome::Immediate:
        HandleEvent(cmd);
        CommandCompleted(cmd);
        break;
    case Outcome::Failed:
        CommandFailed(cmd, reason);
        break;
    case Outcome::TimedOut:
        HandleTimeout(cmd);
        CommandTimedOut(cmd);
        break;
    }
}

// ---- registers ----

void KivRegisterManagerApp::Enqueue(std::unique_ptr<KivRegisterPosition> cmd)
{
    if (cmd)
        Submit(commandTransaction(KivTransaction::Kind::Register, std::move(cmd), &KivTransaction::reg));
}

bool KivRegisterManagerApp::IsIdle()
{
    return KivApplicationLayer::IsIdle();
}

void KivRegisterManagerApp::CommandCompleted(const KivRegisterPosition&) { }
void KivRegisterManagerApp::CommandFailed(const KivRegisterPosition&, const buslog::LogMessage&) { }
void KivRegisterManagerApp::CommandTimedOut(const KivRegisterPosition&) { }
void KivRegisterManagerApp::CommandImmediate(const KivRegisterPosition&) { }
void KivRegisterManagerApp::HandleEvent(const KivRegisterPosition&) { }
void KivRegisterManagerApp::HandleUnexpectedEvent(const KivRegisterPosition&) { }
void KivRegisterManagerApp::HandleTimeout(const KivRegisterPosition&) { }

void KivRegisterManagerApp::RegisterEnded(
    const KivRegisterPosition& cmd, Outcome outcome, const buslog::LogMessage& reason)
{
    // Unlike output commands, Immediate goes only to CommandImmediate and skips HandleEvent.
    switch (outcome) {
    case Outcome::Completed:
        HandleEvent(cmd);
        CommandCompleted(cmd);
        break;
    case Outcome::Immediate:
        CommandImmediate(cmd);
        break;
    case Outcome::Failed:
        CommandFailed(cmd, reason);
        break;
    case Outcome::TimedOut:
        HandleTimeout(cmd);
        CommandTimedOut(cmd);
        break;
    }
}

void KivRegisterManagerApp::RegisterReported(const KivRegisterPosition& event)
{
    // Values a node reports on its own go only to HandleUnexpectedEvent, never to the completion
    // hooks.
    HandleUnexpectedEvent(event);
}

} // namespace kivwin
