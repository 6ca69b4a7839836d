#include "platform/kivwin/KivApplicationLayers.h"

#include "platform/kivwin/KivManager.h"

#include <cstdio>

namespace kivwin {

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
    totalDelta += event.deltaQuantity;
}

void KivInventoryManagerApp::HandleEvent(KivInvManEvent& event)
{
    CalcDeltaQuantity(event);
}

void KivInventoryManagerApp::InventoryReported(KivInvManEvent& event)
{
    HandleEvent(event);
}

// ---- output controller ----

void KivOutputControllerApp::Enqueue(KivSinglePositionCommand* cmd)
{
    if (!cmd)
        return;
    cmd->next = nullptr;
    wire::Frame frame;
    cmd->Encode(frame);
    Submit(KivTransaction::Kind::Output, std::move(frame), cmd->timeout, cmd);
}

bool KivOutputControllerApp::IsIdle()
{
    return KivApplicationLayer::IsIdle();
}

void KivOutputControllerApp::CommandCompleted(KivOutCtlCommand* cmd)
{
    delete cmd;
}
void KivOutputControllerApp::CommandFailed(KivOutCtlCommand* cmd, buslog::LogMessage*)
{
    delete cmd;
}
void KivOutputControllerApp::CommandTimedOut(KivOutCtlCommand* cmd)
{
    delete cmd;
}
void KivOutputControllerApp::HandleEvent(KivOutCtlCommand*) { }
void KivOutputControllerApp::HandleTimeout(KivOutCtlCommand*) { }

void KivOutputControllerApp::OutputEnded(
    KivOutCtlCommand* cmd, Outcome outcome, const buslog::LogMessage* reason)
{
    switch (outcome) {
    case Outcome::Completed:
    case Outcome::Immediate:
        HandleEvent(cmd);
        CommandCompleted(cmd);
        break;
    case Outcome::Failed: {
        buslog::LogMessage copy = reason ? *reason : buslog::LogMessage(this, "error", "Command failed.");
        CommandFailed(cmd, &copy);
        break;
    }
    case Outcome::TimedOut:
        HandleTimeout(cmd);
        CommandTimedOut(cmd);
        break;
    }
}

// ---- registers ----

void KivRegisterManagerApp::Enqueue(KivRegisterPosition* cmd)
{
    if (!cmd)
        return;
    wire::Frame frame;
    cmd->Encode(frame);
    Submit(KivTransaction::Kind::Register, std::move(frame), cmd->timeout, nullptr, cmd);
}

bool KivRegisterManagerApp::IsIdle()
{
    return KivApplicationLayer::IsIdle();
}

void KivRegisterManagerApp::CommandCompleted(KivRegisterPosition* cmd)
{
    delete cmd;
}
void KivRegisterManagerApp::CommandFailed(KivRegisterPosition* cmd, buslog::LogMessage*)
{
    delete cmd;
}
void KivRegisterManagerApp::CommandTimedOut(KivRegisterPosition* cmd)
{
    delete cmd;
}
void KivRegisterManagerApp::CommandImmediate(KivRegisterPosition* cmd)
{
    delete cmd;
}
void KivRegisterManagerApp::HandleEvent(KivRegisterPosition*) { }
void KivRegisterManagerApp::HandleUnexpectedEvent(KivRegisterPosition*) { }
void KivRegisterManagerApp::HandleTimeout(KivRegisterPosition*) { }

void KivRegisterManagerApp::RegisterEnded(
    KivRegisterPosition* cmd, Outcome outcome, const buslog::LogMessage* reason)
{
    switch (outcome) {
    case Outcome::Completed:
        HandleEvent(cmd);
        CommandCompleted(cmd);
        break;
    case Outcome::Immediate:
        CommandImmediate(cmd);
        break;
    case Outcome::Failed: {
        buslog::LogMessage copy = reason ? *reason : buslog::LogMessage(this, "error", "Command failed.");
        CommandFailed(cmd, &copy);
        break;
    }
    case Outcome::TimedOut:
        HandleTimeout(cmd);
        CommandTimedOut(cmd);
        break;
    }
}

void KivRegisterManagerApp::RegisterReported(KivRegisterPosition& event)
{
    HandleUnexpectedEvent(&event);
}

} // namespace kivwin
