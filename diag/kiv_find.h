#pragma once
// tolvexFindDlg: the node search dialog (template 800). It opens the COM port itself, bisects the
// 32-bit address space with range pings (NodeSearch) and lists every node found; the technician may
// pick one for a test run, which the caller reads from its address buffer afterwards.
//
// Rules kept: the search starts once the dialog is shown and runs on the GUI thread, letting waiting
// events through while it waits for replies (so Abort and the list work); a try waits at most 200 ms
// for its 18 bytes; the input is not emptied between tries; a search that ends shows "Done." and
// turns Abort into Close. Mended: a reply whose echo is not the ping just sent (a late answer to an
// earlier try) is skipped instead of deciding this try; a port that does not open runs no search, and a
// line that dies during the search (NodeSearch) stops it: both say so in the window instead of "Done.".
// The caption tells how the search ended once it has, and the text under the list agrees with it
// ("Aborted." after Abort). A try whose answer came but could not be read is made again (NodeSearch);
// the end of the search says how many such answers there were, since the list may then lack nodes.
// The close box during the search aborts it and closes the window once it has stopped. Every search
// writes its result (nodes, range searched, time, unreadable answers) to the status log, an error
// entry when it could not finish or answers could not be read.

#include "diag/commport.h"
#include "diag/fletcher.h"
#include "diag/nodesearch.h"
#include "platform/buslog/DLogger.h"

#include <QDialog>

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;

class tolvexFindDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kReplyWindowMs = 200;
    static constexpr int kResponseBufferSize = 256;
    static inline const char* kSearching = "Finding Nodes...";
    static inline const char* kCaptionDone = "Node Search Done";
    static inline const char* kCaptionAborted = "Node Search Aborted";
    static inline const char* kCaptionStopped = "Node Search Stopped";

    tolvexFindDlg(QWidget* parent, int comPort, char* selectedAddress, int selectedAddressSize);
    ~tolvexFindDlg() override;

    // The state the tests look at.
    QListWidget* nodesBox = nullptr;
    QLabel* rangeCtrl = nullptr;
    QPushButton* abortButton = nullptr;
    QPushButton* runButton = nullptr;
    bool Working() const { return workingFlag; }
    const NodeSearch& Search() const { return search; }

public slots:
    void StartSearch(); // WM_START_SEARCH
    void AbortOrClose();
    void RunTest();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

    buslog::DLogger logger;

private:
    TryResult TryOnce(std::uint32_t low, std::uint32_t high);
    void AddNode(std::uint32_t address);
    void SelectionChanged();
    // Shows and logs how the search ended.
    void Report(qint64 elapsedMs);

    std::unique_ptr<TCommPort> serial_port;
    kivFletchersSum fletch;
    unsigned char response_buffer[kResponseBufferSize] = {};
    int bytes_received = 0;
    int comPort;
    volatile bool workingFlag = false;
    volatile bool abortFlag = false;
    bool searched = false;
    bool closeWhenStopped = false; // the close box was used during the search
    char* selectedAddress;
    int selectedAddressSize;
    NodeSearch search;
};
