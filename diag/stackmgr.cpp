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

void tolvexOutputManager::CommandCompleted(KivOutCtlCommand* cmd)
{
    EmitToStatusLog("message", "Command Completed");
    delete cmd;
}

void tolvexOutputManager::CommandFailed(KivOutCtlCommand* cmd, buslog::LogMessage* reason)
{
    EmitToStatusLog("message", "Command Failed");
    if (reason)
        *this << *reason;
    // The command goes before the box: the box's event loop may run further bus callbacks.
    delete cmd;
    rt::MessageBox("Tolvex", "Output Command Failed", rt::Icon::None);
}

void tolvexOutputManager::CommandTimedOut(KivOutCtlCommand* cmd)
{
    EmitToStatusLog("message", "Command Timed Out");
    delete cmd;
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

void tolvexRegisterManager::CommandCompleted(KivRegisterPosition* cmd)
{
    EmitToStatusLog("message", "tolvexRegisterManagerApp::CommandCompleted()");
    if (MonitorDialog* monitor = FindMonitor(cmd->address)) {
        PostRegisterMessage(monitor, true, *cmd);
        delete cmd;
        return;
    }
    const QString text = ResponseText(*cmd);
    delete cmd;
    rt::MessageBox("Tolvex", text, rt::Icon::None);
}

void tolvexRegisterManager::CommandFailed(KivRegisterPosition* cmd, buslog::LogMessage* reason)
{
    EmitToStatusLog("error", "tolvexRegisterManagerApp::CommandFailed()");
    if (reason)
        *this << *reason;
    MonitorDialog* monitor = FindMonitor(cmd->address);
    if (monitor)
        PostRegisterMessage(monitor, false, *cmd);
    delete cmd;
    if (!monitor)
        rt::MessageBox("Tolvex", "Register Command Failed", rt::Icon::None);
}

void tolvexRegisterManager::CommandTimedOut(KivRegisterPosition* cmd)
{
    EmitToStatusLog("error", "tolvexRegisterManagerApp::CommandTimedOut()");
    MonitorDialog* monitor = FindMonitor(cmd->address);
    if (monitor)
        PostRegisterMessage(monitor, false, *cmd);
    delete cmd;
    if (!monitor)
        rt::MessageBox("Tolvex", "Register Command Timed out", rt::Icon::None);
}

void tolvexRegisterManager::CommandImmediate(KivRegisterPosition* cmd)
{
    EmitToStatusLog("error", "tolvexRegisterManagerApp::CommandImmediate()");
    delete cmd;
}

void tolvexRegisterManager::HandleUnexpectedEvent(KivRegisterPosition* event)
{
    EmitToStatusLog("message", "tolvexRegisterManagerApp::HandleUnexpectedEvent()");
    if (MonitorDialog* monitor = FindMonitor(event->address))
        PostRegisterMessage(monitor, true, *event);
    KivRegisterManagerApp::HandleUnexpectedEvent(event);
}
