// u_dw: the key event with the keyboard-wedge capture and restore, the quick find and scrolling.
#include "ancestor/QuickFind.h"
#include "ancestor/u_dw.h"
#include "platform/object/KeyCodes.h"
#include "platform/object/KeyState.h"
#include "platform/object/Pointer.h"

void u_dw::ue_key(qint32 key, quint32 keyflags)
{
    const ScanStep scan = scanKey(key, keyflags);
    // scanKey's three flags drive the steps below. On a code's first key, the current cell is
    // saved before the code's characters can reach it. While the code arrives, each key stops
    // here. When it completes, the cell is put back.
    if (scan.started)
        captureItem();
    // Kept in a field so that code outside this event can tell whether the last key belonged to a
    // code.
    ibool_key_scanned = scan.taken;
    if (!ibool_key_scanned) {
        // A key outside a code ends a capture left open: drawing is switched on and the flag
        // dropped, so this runs once per capture.
        if (ibool_scan_capture) {
            SetRedraw(true);
            ibool_scan_capture = false;
        }
        // F1 and Enter never reach the quick find. Enter goes to ue_enter_key only while
        // ibool_enter_event is set.
        if (key == rt::KeyF1) {
            ue_help_key();
        } else if (key == rt::KeyEnter) {
            if (ibool_enter_event)
                ue_enter_key();
        } else if (ibool_quick_find && !cellTakesKeys()) {
            // Keys the current cell takes are typed into it: an open entry keeps them and the
            // focus, and a character on an editable cell opens its entry.
            uf_quick_find(key, QString(), false);
            // The focus is taken back after the search, which may have moved the current row.
            setFocus();
        }
        return;
    }
    // A code that is still arriving swallows the key: no help, enter or quick-find handling.
    if (!scan.complete)
        return;
    // The cell gets its saved value back before the parent is told of the code.
    restoreCapturedItem();
    tellParentOfCode();
}

// Empty here; ue_key calls it for F1.
void u_dw::ue_help_key() { }

// Empty here; ue_key calls it for Enter when ibool_enter_event is set.
void u_dw::ue_enter_key() { }

void u_dw::ue_setfocus()
{
    setFocus();
}

// Does nothing unless a scan code is in progress.
void u_dw::ue_scan_keep_focus()
{
    if (scanInProgress())
        ue_setfocus();
}

// --- capture and restore -------------------------------------------------------------------------

void u_dw::captureItem()
{
    // Cleared first, so an early return leaves no earlier capture marked current for
    // restoreCapturedItem.
    m_captureCurrent = false;
    const QString column = GetColumnName();
    const qint32 row = GetRow();
    // Only an editable cell is saved: a current column, a row above 0, and a Protect attribute of
    // exactly "0".
    if (column.isEmpty() || row <= 0 || Describe(column + QStringLiteral(".Protect")) != u"0")
        return;
    ibool_scan_capture = true;
    is_scan_column = column;
    il_scan_row = row;
    // The item status is saved as well, so finishRestore can set it back after SetItem.
    ie_scan_status = engine().GetItemStatus(row, engine().columnNumber(column));
    // The type key picks which of the five value fields holds the item; "numb" and "deci" are both
    // read as decimals. A column of any other type gets its entry dropped on restore, but no
    // value, status or focus is set back.
    is_scan_coltype = columnTypeKey(column, true);
    const grid::DataGrid& g = engine();
    if (is_scan_coltype == u"date")
        id_scan_value = g.GetItemDate(row, column);
    else if (is_scan_coltype == u"datetime")
        idt_scan_value = g.GetItemDateTime(row, column);
    else if (is_scan_coltype == u"char")
        is_scan_value = g.GetItemString(row, column);
    else if (is_scan_coltype == u"numb")
        il_scan_value = g.GetItemDecimal(row, column);
    else if (is_scan_coltype == u"deci")
        idc_scan_value = g.GetItemDecimal(row, column);
    // Set last: only a capture that got this far counts as current.
    m_captureCurrent = true;
}

void u_dw::restoreCapturedItem()
{
    // Only the item captured when this code started, and only once.
    if (!m_captureCurrent || is_scan_column.isEmpty() || !ownsCurrentCode())
        return;
    // The flag, column and row are cleared before any restore, so a second call returns at the
    // check above.
    m_captureCurrent = false;
    const QString column = std::exchange(is_scan_column, QString());
    const qint32 row = std::exchange(il_scan_row, 0);
    const QString type = is_scan_coltype;
    const grid::Status status = ie_scan_status;
    // The code's characters may have opened an entry on the item: it goes unapplied, or it would
    // store them over the value put back once the focus leaves the cell.
    dropEntry(row, column);
    // Each saved value is taken out with std::exchange, leaving it null for the next capture.
    if (type == u"date")
        ue_restore_item_date(row, column, std::exchange(id_scan_value, std::nullopt), status);
    else if (type == u"datetime")
        ue_restore_item_datetime(row, column, std::exchange(idt_scan_value, std::nullopt), status);
    else if (type == u"char")
        ue_restore_item_string(row, column, std::exchange(is_scan_value, std::nullopt), status);
    else if (type == u"numb")
        ue_restore_item_number(row, column, std::exchange(il_scan_value, std::nullopt), status);
    else if (type == u"deci")
        ue_restore_item_decimal(row, column, std::exchange(idc_scan_value, std::nullopt), status);
}

void u_dw::finishRestore(const QString& column, qint32 row, grid::Status status)
{
    // The status goes back after the value, so the status saved at capture is the one that stays.
    SetItemStatus(row, column, status);
    SetRedraw(true);
    setFocus();
    // The focus and column are set last, so the restored cell ends up current.
    SetColumn(column);
}

namespace {

// The item's present value against the saved one: a null differs from every value, also from
// "" or -998.
template <class T> bool differs(const std::optional<T>& current, const std::optional<T>& saved)
{
    // Two nulls are equal here, so a null item saved as null is not written again.
    return current != saved;
}

} // namespace

void u_dw::ue_restore_item_string(
    qint32 row, const QString& column, const rt::Nullable<QString>& value, grid::Status status)
{
    // The item is written only when it differs; a saved null writes a null string.
    if (differs(engine().GetItemString(row, column), value))
        SetItem(row, column, value ? rt::Value::fromString(*value) : rt::Value::null(rt::ValueType::String));
    finishRestore(column, row, status);
}

void u_dw::ue_restore_item_decimal(
    qint32 row, const QString& column, const rt::Nullable<rt::Decimal>& value, grid::Status status)
{
    if (differs(engine().GetItemDecimal(row, column), value))
        SetItem(
            row, column, value ? rt::Value::fromDecimal(*value) : rt::Value::null(rt::ValueType::Decimal));
    finishRestore(column, row, status);
}

void u_dw::ue_restore_item_number(
    qint32 row, const QString& column, const rt::Nullable<rt::Decimal>& value, grid::Status status)
{
    // Number columns were saved as decimals by captureItem, so they restore the same way.
    ue_restore_item_decimal(row, column, value, status);
}

void u_dw::ue_restore_item_date(
    qint32 row, const QString& column, const rt::Nullable<QDate>& value, grid::Status status)
{
    if (differs(engine().GetItemDate(row, column), value))
        SetItem(row, column, value ? rt::Value::fromDate(*value) : rt::Value::null(rt::ValueType::Date));
    finishRestore(column, row, status);
}

void u_dw::ue_restore_item_datetime(
    qint32 row, const QString& column, const rt::Nullable<QDateTime>& value, grid::Status status)
{
    if (differs(engine().GetItemDateTime(row, column), value))
        SetItem(
            row, column, value ? rt::Value::fromDateTime(*value) : rt::Value::null(rt::ValueType::DateTime));
    finishRestore(column, row, status);
}

// --- quick find and scrolling --------------------------------------------------------------------

qint16 u_dw::uf_quick_find(qint32 key, const rt::Nullable<QString>& text, rt::Nullable<bool> find_next)
{
    const int rows = engine().RowCount();
    // On an empty grid the search text is cleared and 0 is returned.
    if (rows <= 0) {
        is_quick_find_text.clear();
        return 0;
    }
    const int current = std::max(GetRow(), 1);
    const QString given = text.value_or(QString());
    const qsizetype lengthBefore = is_quick_find_text.size();
    int start = 0;
    qint16 result = 1;
    // find_next searches on from the row after the current one with the text unchanged. A given
    // text replaces the search text. Otherwise the key edits the text, and a key with no effect
    // answers 0 without searching.
    if (rt::isTrue(find_next)) {
        start = current;
    } else if (!given.isEmpty()) {
        is_quick_find_text = given;
    } else {
        const quickfind::KeyEffect effect = quickfind::keyEffect(key, rt::KeyDown(rt::KeyShift));
        if (effect.action == quickfind::Action::None)
            result = 0;
        else
            is_quick_find_text = quickfind::apply(effect, is_quick_find_text);
    }
    const rt::PointerScope hourglass(rt::Pointer::HourGlass);
    // Escape answers 1 after its edit of the text, without a search.
    if (result != 1 || key == rt::KeyEscape)
        return result;

    const QString expression = quickfind::searchExpression(
        is_find_column_1, is_find_column_2, is_find_column_3, is_quick_find_text);
    // The search runs from start + 1 to the last row. Example: a find-next from current row 4 of
    // 10 searches rows 5 to 10.
    const int found = engine().Find(expression, start + 1, rows);
    if (found > 0)
        uf_scroll_to_row(found, 0, QString(), false);
    else if (given.isEmpty() && is_quick_find_text.size() > lengthBefore)
        is_quick_find_text.chop(1);
    return result;
}

void u_dw::uf_scroll_to_row(rt::Nullable<qint32> row, rt::Nullable<qint16> column,
    const rt::Nullable<QString>& name, rt::Nullable<bool>)
{
    // A null or 0 row moves nothing. Example: row 15 of 10 is clamped to row 10.
    qint32 target = row.value_or(0);
    const int rows = engine().RowCount();
    if (target >= 1 && rows >= 1) {
        target = std::min(target, rows);
        // A row off the visible page is scrolled to; a visible row is only made current.
        if (target < FirstRowOnPage() || target > LastRowOnPage())
            ScrollToRow(target);
        else
            SetRow(target);
    }
    // A nonzero column number wins over the name; otherwise a non-empty name picks the column.
    if (column.value_or(0) != 0)
        SetColumn(int(*column));
    else if (!name.value_or(QString()).isEmpty())
        SetColumn(*name);
    SetRedraw(true);
}
