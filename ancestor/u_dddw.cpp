/*
 * Implements the one-row selection grid. uf_setup binds a child list to the drop-down column, and
 * retrieveChildRows fills that list, adding the optional extra entry. ue_set_value,
 * uf_refresh_child and uf_type_ahead each pick an entry by writing its data value into row 1 and
 * tracking it in il_current_value. The private helpers move 32-bit values between the list and the
 * grid. The scripts that need idwc_child check for it first and report its absence through
 * m_missing. ue_key offers each key to the scan decoder first, then to F1 help, then to
 * type-ahead; ue_value_changed and ue_help_key are empty hooks.
 */
#include "ancestor/u_dddw.h"

#include "ancestor/MissingObjectLog_p.h"
#include "ancestor/QuickFind.h"
#include "ancestor/u_filter.h"
#include "platform/core/TextFunctions.h"
#include "platform/grid/Expression.h"
#include "platform/object/KeyCodes.h"
#include "platform/object/KeyState.h"
#include "platform/object/Pointer.h"
#include "util/globals.h"

#include <limits>

u_dddw::u_dddw(QWidget* parent, const QString& name)
    : GridAncestor(parent, name)
{
    // Any-key editing is left out, so typed keys reach ue_key for type-ahead instead of starting
    // the editor.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
}

u_dddw::~u_dddw() = default;

bool u_dddw::haveChild(const char* script)
{
    // A bound list returns true without a report; otherwise the caller's script name is reported
    // and the caller skips its work.
    if (idwc_child)
        return true;
    m_missing->report(
        this, QString::fromLatin1(script), QStringLiteral("The child list idwc_child (uf_setup first)"));
    return false;
}

namespace {

// A data value as a long: whole part toward zero; a value beyond the 32-bit range is none.
rt::Nullable<qint32> asLong(const std::optional<rt::Decimal>& value)
{
    if (!value)
        return std::nullopt;
    const std::optional<qint64> whole = value->toInt64();
    // For example, 3000000000 is above 2147483647 and so gives none, as does a value toInt64
    // cannot convert.
    if (!whole || *whole < std::numeric_limits<qint32>::min() || *whole > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(*whole);
}

} // namespace

rt::Nullable<qint32> u_dddw::childValue(int row) const
{
    return asLong(idwc_child->GetItemDecimal(row, is_data_column));
}

rt::Nullable<qint32> u_dddw::gridValue() const
{
    return asLong(engine().GetItemDecimal(1, is_dddw_column));
}

int u_dddw::findValue(qint32 value, const QString& equals) const
{
    // With is_data_column "id", equals "=" and value 7, the expression is "id=7", searched over
    // every row. The callers treat a result below 1 as no match.
    return idwc_child->Find(is_data_column + equals + QString::number(value), 1, idwc_child->RowCount());
}

void u_dddw::writeValue(const rt::Nullable<qint32>& value)
{
    // A null writes a Long-typed null, which clears the cell instead of storing 0; the redraw then
    // shows the new display text.
    engine().SetItem(
        1, is_dddw_column, value ? rt::Value::fromLong(*value) : rt::Value::null(rt::ValueType::Long));
    redrawRows();
}

// --- set-up and the child list ---------------------------------------------------------------------

qint16 u_dddw::uf_setup(const rt::Nullable<QString>& section, const rt::Nullable<QString>& title,
    const rt::Nullable<QString>& data_object, const rt::Nullable<QString>& dddw_column,
    const rt::Nullable<QString>& data_column, const rt::Nullable<QString>& display_column,
    const rt::Nullable<QString>& description, const rt::Nullable<QString>& top_row_text)
{
    if (section)
        is_registry_section = rt::Trim(*section);
    if (title)
        is_title = rt::Trim(*title);
    // Unlike the trimmed texts above, a null column name resets the field to empty.
    is_dddw_column = dddw_column.value_or(QString());
    is_data_column = data_column.value_or(QString());
    is_display_column = display_column.value_or(QString());
    if (description)
        is_description = rt::Trim(*description);
    if (top_row_text)
        is_top_row_text = *top_row_text;

    setDataObject(data_object.value_or(QString()));
    engine().Reset();
    engine().InsertRow(0);
    refresh();
    // The child is fetched only after setDataObject, because it belongs to the drop-down column of
    // the newly set object.
    idwc_child = engine().GetChild(is_dddw_column);
    if (!haveChild("uf_setup"))
        return 1;
    idwc_child->SetTransObject(&sqlca);
    // The set-up answers 1 whatever the list gave: a list that could not be read keeps only its
    // extra entry, which is picked; a descendant that reads the list again sees its answer.
    (void)ue_retrieve_child();
    // The extra entry makes row 1's value 0. An empty list passes 0, which is not written because
    // an empty list has no extra entry; emptyList then still sets il_current_value to 0 and fires
    // ue_value_changed.
    ue_set_value(idwc_child->RowCount() >= 1 ? childValue(1) : rt::Nullable<qint32>(0));
    return 1;
}

qint32 u_dddw::retrieveChildRows()
{
    qint32 result = 1;
    // The list is emptied first, so old rows never mix with the new ones.
    idwc_child->Reset();
    if (idwc_child->Retrieve() == -1)
        result = -1;
    // The extra entry is inserted even after a failed retrieve, so a failing list still offers it.
    if (!is_top_row_text.isEmpty()) {
        const int row = idwc_child->InsertRow(1);
        idwc_child->SetItem(row, is_display_column, rt::Value::fromString(is_top_row_text));
        idwc_child->SetItem(row, is_data_column, rt::Value::fromLong(0));
    }
    redrawRows();
    return result;
}

qint32 u_dddw::ue_retrieve_child()
{
    if (!haveChild("ue_retrieve_child"))
        return -1;
    return retrieveChildRows();
}

void u_dddw::ue_value_changed() { }

void u_dddw::ue_help_key() { }

void u_dddw::ue_set_value(rt::Nullable<qint32> value)
{
    qint32 v = value.value_or(0);
    // For example, a grid holding 12 gives v = 12, which is written back unchanged.
    if (v == -5)
        v = gridValue().value_or(0);
    if (v < 0)
        return;
    // A 0 without an extra entry is not written: the grid keeps its old value, but
    // il_current_value may still become 0 below.
    if (v > 0 || !is_top_row_text.isEmpty())
        writeValue(v);
    // A missing list counts as non-empty here, so without a list only a changed value fires the
    // hook.
    const bool emptyList = idwc_child && idwc_child->RowCount() == 0;
    if (!idwc_child)
        m_missing->report(this, QStringLiteral("ue_set_value"),
            QStringLiteral("The child list idwc_child (uf_setup first)"));
    if (v != il_current_value || emptyList) {
        il_current_value = v;
        ue_value_changed();
    }
}

qint16 u_dddw::uf_refresh_child()
{
    if (!haveChild("uf_refresh_child"))
        return -1;
    // Redraw stays off while the list is refilled and the value moved, and is turned back on
    // below; the early return above happens before it is switched off.
    SetRedraw(false);
    rt::Nullable<qint32> value = gridValue();
    QString oldText;
    // The old display text is read before retrieval, because the Reset inside retrieveChildRows
    // removes that row.
    if (value && idwc_child->RowCount() >= 1) {
        const int found = findValue(*value, QStringLiteral("="));
        if (found >= 1)
            oldText = idwc_child->GetItemString(found, is_display_column).value_or(QString());
    }
    const qint16 result = qint16(retrieveChildRows());
    if (value) {
        const int rows = idwc_child->RowCount();
        if (rows == 0) {
            value.reset();
        } else if (findValue(*value, QStringLiteral("=")) < 1) {
            // The value left the list: the next entry by display text, the old text quoted.
            int found = idwc_child->Find(QStringLiteral("Upper(") + is_display_column + QStringLiteral(") > ")
                    + grid::quoted(rt::Upper(oldText)),
                1, rows);
            if (found < 1)
                found = 1;
            value = childValue(found);
        }
    }
    writeValue(value);
    SetRedraw(true);
    // A grid that held null keeps null and fires nothing unless the list is empty.
    if ((value && *value != il_current_value) || idwc_child->RowCount() == 0) {
        il_current_value = value.value_or(0);
        ue_value_changed();
    }
    return result;
}

QString u_dddw::uf_get_display_text(rt::Nullable<qint32> value)
{
    if (!haveChild("uf_get_display_text") || idwc_child->RowCount() < 1)
        return QString();
    // A null is searched as -1, so it matches only an entry whose data value is -1.
    const int found = findValue(value.value_or(-1), QStringLiteral(" = "));
    return found >= 1 ? idwc_child->GetItemString(found, is_display_column).value_or(QString()) : QString();
}

// --- keys and type-ahead ---------------------------------------------------------------------------

void u_dddw::ue_key(qint32 key, quint32 keyflags)
{
    // Both flags are cleared on each key, so they describe only the current key.
    ibool_key_scanned = false;
    ibool_scan_keystroke = false;
    const ScanStep scan = scanKey(key, keyflags);
    if (scan.started)
        il_scan_value = il_current_value;
    ibool_key_scanned = scan.taken;
    if (ibool_key_scanned) {
        ibool_scan_keystroke = true;
        if (scan.complete) {
            // Only a code that started here puts this grid's value back.
            const bool ours = ownsCurrentCode();
            tellParentOfCode();
            if (ours) {
                dropEntry(1, is_dddw_column);
                // ue_scan_restore clears ibool_scan_keystroke before it re-picks the saved value.
                ue_scan_restore(il_scan_value);
            }
        }
        // Taken keys stop here, so scanner characters never reach F1 help or type-ahead.
        return;
    }
    if (key == rt::KeyF1) {
        ue_help_key();
    } else if (ibool_quick_find) {
        uf_type_ahead(key, false);
        setFocus();
    }
}

void u_dddw::ue_scan_restore(qint32 value)
{
    ibool_scan_keystroke = false;
    ue_set_value(value);
}

qint16 u_dddw::uf_set_type_ahead(rt::Nullable<bool> on, const rt::Nullable<QString>& column)
{
    ibool_quick_find = rt::isTrue(on);
    is_type_ahead_column = column.value_or(QString());
    return 1;
}

qint16 u_dddw::uf_type_ahead(qint32 key, rt::Nullable<bool> find_next)
{
    if (!haveChild("uf_type_ahead"))
        return 0;
    const int rows = idwc_child->RowCount();
    if (rows < 1)
        return 0;
    // The list's current entry is the picked one.
    int start = 0;
    qint16 result = 1;
    if (rt::isTrue(find_next)) {
        // If the current value sits in row 4, the search covers rows 5 to the last; an unlisted
        // value starts at row 2.
        start = std::max(findValue(il_current_value, QStringLiteral("=")), 1);
    } else {
        const quickfind::KeyEffect effect = quickfind::keyEffect(key, rt::KeyDown(rt::KeyShift));
        // None and Escape return 0 without a search and leave the typed text as it was.
        if (effect.action == quickfind::Action::None || effect.action == quickfind::Action::Escape)
            result = 0;
        else
            is_quick_find_text = quickfind::apply(effect, is_quick_find_text);
    }
    const rt::PointerScope hourglass(rt::Pointer::HourGlass);
    if (result != 1)
        return result;
    const int found = idwc_child->Find(
        quickfind::startsWithTerm(is_type_ahead_column, is_quick_find_text), start + 1, rows);
    // For example, typing "abx" when entries only begin with "ab" cuts the text back to "ab" and
    // keeps the current pick.
    if (found < 1)
        is_quick_find_text.chop(1);
    else
        ue_set_value(childValue(found));
    return result;
}

// --- filter helper -----------------------------------------------------------------------------

qint16 u_dddw::uf_set_filter_helper(const rt::Nullable<QString>& value_name)
{
    ibool_filter_helper = true;
    // This replaces any earlier filter object; a null or blank name falls back to the registry
    // value "filter".
    iuo_filter = std::make_unique<u_filter>();
    const QString name = rt::Trim(value_name.value_or(QString()));
    is_filter_registry_value = name.isEmpty() ? QStringLiteral("filter") : name;
    return 1;
}

void u_dddw::uf_destroy_filter_helper()
{
    // Only the object is destroyed: ibool_filter_helper stays true.
    iuo_filter.reset();
}
