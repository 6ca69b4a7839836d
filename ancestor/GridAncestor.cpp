/*
 * Holds the grid ancestors' shared behaviour. The constructor names the grid, registers it with
 * its window and installs the key-state tracker. scanKey passes keys to the global decoder and
 * marks this grid as origin when a code starts. The helpers drop an open entry, repaint, and
 * notify the parent. A missing decoder or parent is reported through the grid's MissingObjectLog.
 */
#include "ancestor/GridAncestor.h"

#include "ancestor/MissingObjectLog_p.h"
#include "ancestor/globals.h"
#include "ancestor/u_scanner.h"
#include "platform/object/Events.h"
#include "platform/object/KeyState.h"
#include "platform/object/ObjectIdentity.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/Window.h"

GridAncestor::GridAncestor(QWidget* parent, const QString& name)
    : gridview::GridView(parent)
    , m_missing(std::make_unique<MissingObjectLog>())
{
    // With an empty name the grid is left unnamed and unflagged.
    if (!name.isEmpty()) {
        setObjectName(name);
        setProperty(rt::kNamedControlProperty, true);
    }
    // The grid is registered with its parent only when that parent is an rt::Window.
    if (auto* window = qobject_cast<rt::Window*>(parent))
        window->addControl(this);
    rt::installKeyStateTracker(); // Shift and Ctrl are read as held at the time of the key
}

GridAncestor::~GridAncestor() = default;

bool GridAncestor::scannerSwitchesOn()
{
    return rt::isTrue(g_scanner_switch_1) && rt::isTrue(g_scanner_switch_2);
}

bool GridAncestor::scanInProgress()
{
    return scannerSwitchesOn() && g_scanner_decoder && g_scanner_decoder->b_scan_in_progress;
}

GridAncestor::ScanStep GridAncestor::scanKey(qint32 key, quint32 keyflags)
{
    ScanStep step;
    // With the switches off every flag stays false and the decoder is not touched, not even
    // checked for null.
    if (!scannerSwitchesOn())
        return step;
    if (!g_scanner_decoder) {
        m_missing->report(
            this, QStringLiteral("ue_key"), QStringLiteral("The keyboard decoder g_scanner_decoder"));
        return step;
    }
    u_scanner& decoder = *g_scanner_decoder;
    const bool wasReading = decoder.b_scan_in_progress;
    step.taken = decoder.uf_process_key(key, keyflags) == 1;
    step.complete = decoder.b_code_complete;
    // For example, with the decoder idle, a taken key that starts scanning sets taken and started
    // and makes this grid the origin; a later key of the same scan sees wasReading true and leaves
    // started false.
    if (step.taken && !wasReading && decoder.b_scan_in_progress) {
        step.started = true;
        decoder.setScanOrigin(this);
    }
    return step;
}

bool GridAncestor::ownsCurrentCode() const
{
    return g_scanner_decoder && g_scanner_decoder->scanOrigin() == this;
}

void GridAncestor::dropEntry(qint32 row, const QString& column)
{
    QWidget* editor = currentEditor();
    // The entry is dropped only when a visible editor is open on exactly this row and on this
    // column, with the column name compared without regard to case.
    if (!editor || editor->isHidden() || GetRow() != row
        || GetColumnName().compare(column, Qt::CaseInsensitive) != 0)
        return;
    // RevertModelCache closes the editor without writing its text into the model.
    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// The view draws the engine's rows and selection when it paints: a change of values, order or
// selection needs only a repaint (rows that come or go are the view's own announcement).
void GridAncestor::redrawRows()
{
    viewport()->update();
}

void GridAncestor::tellParentOfCode()
{
    if (QWidget* parent = rt::GetParent(this))
        rt::trigger_event(parent, "ue_keyboard_barcode_scanned");
    else
        m_missing->report(this, QStringLiteral("ue_key"), QStringLiteral("The grid's parent"));
}
