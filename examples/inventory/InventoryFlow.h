#pragma once
// The inventory application's whole flow run offscreen, as a user would go through it: start,
// login, the supplies retrieved, a filter and a sort chosen in their dialogs (and saved), a lot
// found through the find dialog, its supply's description typed into the grid key by key and
// saved, a GS1-128 scan read from a serial scanner (played on a pseudo-terminal) and resolved by
// the scanner window, the grid printed to a PDF file and the log-out. Dialogs and message boxes are played
// through the window layer's scripting seams, so the real windows run and nobody needs to be at the keyboard.
// One line per step goes to the sink ("<step>: <what happened>"); the flow stops at the first
// step that fails and says why ("<step>: FAILED <reason>"). A step in which a database error was
// reported fails on it; the error itself is on standard error.
//
// The run needs prepareInventory (InventorySetup.h) first and an application object.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class PostgresScratchDatabase;
class w_inventory_frame;

struct InventoryFlowSettings {
    QString userId = QStringLiteral("nurse");
    QString password = QStringLiteral("Change-4me");
    QString newPassword = QStringLiteral("Lots4me"); // when the password must be changed
    QString pdfPath; // where the print goes
    // The workstation's part in a scratch database, recorded as the frame connects (none: nothing).
    PostgresScratchDatabase* workstation = nullptr;
};

class InventoryFlow {
public:
    using Sink = std::function<void(const QString& line)>;

    InventoryFlow(InventoryFlowSettings settings, Sink sink);
    ~InventoryFlow();

    // Runs every step in order; true when all of them passed.
    bool run();
    // Runs the steps up to and including `last` (a step's name); true when all of them passed.
    // The application stays up for the caller to go on with (frame()).
    bool runThrough(const QString& last);
    w_inventory_frame* frame() const { return m_frame.get(); }

    // What the steps saw, for the checks of a test.
    struct Figures {
        int offlineReplayed = -1;
        int retrieved = -1;
        int filtered = -1;
        QString firstLotAfterSort;
        QString foundLot;
        QString savedDescription; // what the supply table holds after the edit step
        int scannedSupply = -1; // the supply and lot keys the scan resolved to
        int scannedLot = -1;
        int pages = -1;
        QStringList dialogTitles; // of the filter, sort and find dialogs, as they were shown
    };
    const Figures& figures() const { return m_figures; }

private:
    bool start(QString& line);
    bool login(QString& line);
    bool retrieve(QString& line);
    bool filter(QString& line);
    bool sort(QString& line);
    bool find(QString& line);
    bool edit(QString& line);
    bool scan(QString& line);
    bool print(QString& line);
    bool logOut(QString& line);

    InventoryFlowSettings m_settings;
    Sink m_sink;
    std::unique_ptr<w_inventory_frame> m_frame;
    Figures m_figures;
};

// The number of pages of a PDF file (its page objects), -1 when it cannot be read.
int pdfPageCount(const QString& path);
