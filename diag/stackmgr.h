#pragma once
// The program's four bus application layers, one per layer kind of the bus library. Each is its own
// logger (ids 2-5 below the parser's logger), writes a status entry as the first step of the callbacks
// it overrides, tells the technician about failed output and register commands with a message box,
// and (the register layer) forwards register results to the register monitor of the command's address
// as posted window messages, never by a direct call. The bus stack owns the commands: a callback sees
// its command only for the duration of the call.

#include "platform/kivwin/KivApplicationLayers.h"

#include <QString>

class QWidget;

class tolvexConnectionManager : public kivwin::KivConnectionManagerApp {
public:
    tolvexConnectionManager(
        buslog::DLogger* parentLogger, kivwin::KivManager* manager, bool notify, QWidget* parentWindow);
    void ConnectionFailed(std::uint32_t address) override;
    void NewAddressFound(std::uint32_t address) override;

    bool notify;
    QWidget* parentWindow;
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
};
