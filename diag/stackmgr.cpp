#include "diag/stackmgr.h"

#include "diag/monitor.h"
#include "platform/core/CLibrary.h"
#include "platform/object/MessageBox.h"

using namespace kivwin;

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
    if (notify)
        rt::MessageBox(QString(), rt::formatC("Connection failed : %lx", static_cast<unsigned long>(address)),
            rt::Icon::None);
    KivConnectionManagerApp::ConnectionFailed(address);
}

void tolvexConnectionManager::NewAddressFound(std::uint32_t address)
{
    if (address == 0)
        return;
    if (notify)
        rt::MessageBox(QString(), rt::formatC("New address found : %lx", static_cast<unsigned long>(address)),
            rt::Icon::None);
    OpenConnection(address);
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

void tolvexOutputManager::CommandCompleted(const KivOutCtlCommand&)
{
    EmitToStatusLog("message", "Command Completed");
}

void tolvexOutputManager::CommandFailed(const KivOutCtlCommand&, const buslog::LogMessage& reason)
{
    EmitToStatusLog("message", "Command Failed");
    *this << reason;
    rt::MessageBox("Tolvex", "Output Command Failed", rt::Icon::None);
}

void tolvexOutputManager::CommandTimedOut(const KivOutCtlCommand&)
{
    EmitToStatusLog("message", "Command Timed Out");
    rt::MessageBox("Tolvex", "Output Command Timed out", rt::Icon::None);
}

tolvexRegisterManager::tolvexRegisterManager(
    buslog::DLogger* parentLogger, KivManager* manager, QWidget* window)
    : buslog::DLogger(5, "tolvex::regMan", parentLogger)
    , KivRegisterManagerApp(manager)
    , parentWindow(window)
{
}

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

void tolvexRegisterManager::CommandCompleted(const KivRegisterPosition& cmd)
{
    EmitToStatusLog("message", "tolvexRegisterManagerApp::CommandCompleted()");
    if (MonitorDialog* monitor = FindMonitor(cmd.address))
        PostRegisterMessage(monitor, true, cmd);
    else
        rt::MessageBox("Tolvex", ResponseText(cmd), rt::Icon::None);
}

void tolvexRegisterManager::CommandFailed(const KivRegisterPosition& cmd, const buslog::LogMessage& reason)
{
    EmitToStatusLog("error", "tolvexRegisterManagerApp::CommandFailed()");
    *this << reason;
    if (MonitorDialog* monitor = FindMonitor(cmd.address))
        PostRegisterMessage(monitor, false, cmd);
    else
        rt::MessageBox("Tolvex", "Register Command Failed", rt::Icon::None);
}

void tolvexRegisterManager::CommandTimedOut(const KivRegisterPosition& cmd)
{
    EmitToStatusLog("error", "tolvexRegisterManagerApp::CommandTimedOut()");
    if (MonitorDialog* monitor = FindMonitor(cmd.address))
        PostRegisterMessage(monitor, false, cmd);
    else
        rt::MessageBox("Tolvex", "Register Command Timed out", rt::Icon::None);
}

void tolvexRegisterManager::CommandImmediate(const KivRegisterPosition&)
{
    EmitToStatusLog("error", "tolvexRegisterManagerApp::CommandImmediate()");
}

void tolvexRegisterManager::HandleUnexpectedEvent(const KivRegisterPosition& event)
{
    EmitToStatusLog("message", "tolvexRegisterManagerApp::HandleUnexpectedEvent()");
    if (MonitorDialog* monitor = FindMonitor(event.address))
        PostRegisterMessage(monitor, true, event);
    KivRegisterManagerApp::HandleUnexpectedEvent(event);
}
