#pragma once
// What the two grid ancestors (u_dw and u_dddw, siblings over the platform's grid control) share
// in their code: the decoder step of their key events, dropping an entry a scanned code typed
// into a cell, repainting after the engine changed, and the log of missing objects.
//
// The decoder step (scanKey): only while both scanner switches are TRUE (null counts as off). It
// hands the key to g_scanner_decoder and tells whether the decoder took it, whether this key
// started a code (the grid is then noted as the code's origin, so no other control puts its own
// saved state back for it) and whether it completed one. A missing decoder skips the step and is
// logged once. ownsCurrentCode() tells whether the code being read started in this grid.

#include "platform/gridview/GridView.h"

#include <memory>

class MissingObjectLog;

class GridAncestor : public gridview::GridView {
    Q_OBJECT
public:
    explicit GridAncestor(QWidget* parent, const QString& name);
    ~GridAncestor() override;

    // Typed keys search the grid only through the ancestors' own type-ahead, never through the
    // view's keyboard search, which would move the current row on its own.
    void keyboardSearch(const QString&) override { }

protected:
    struct ScanStep {
        bool taken = false;
        bool started = false;
        bool complete = false;
    };
    ScanStep scanKey(qint32 key, quint32 keyflags);
    static bool scannerSwitchesOn();
    // Both switches on, a decoder, and a code being read.
    static bool scanInProgress();
    bool ownsCurrentCode() const;
    // Closes an entry open on the item without applying it.
    void dropEntry(qint32 row, const QString& column);
    void redrawRows();
    // Triggers "ue_keyboard_barcode_scanned" on the grid's parent.
    void tellParentOfCode();

    std::unique_ptr<MissingObjectLog> m_missing; // MissingObjectLog_p.h
};
