// u_dw: row selection, clicks, toggle buttons and the header-button sort.
#include "ancestor/u_dw.h"

#include "ancestor/MissingObjectLog_p.h"
#include "ancestor/u_sort.h"
#include "ancestor/u_toggle.h"
#include "platform/core/TextFunctions.h"
#include "platform/grid/ExpressionLiteral.h"
#include "platform/object/Events.h"
#include "platform/object/KeyCodes.h"
#include "platform/object/KeyState.h"
#include "platform/object/Message.h"

#include <QScopedValueRollback>

void u_dw::rowfocuschanged()
{
    rowfocuschanged(rt::Message().LongParm);
}

void u_dw::rowfocuschanged(qint32 row)
{
    if (row <= 0 && engine().RowCount() > 0)
        row = 1;
    if (!ibool_row_select || row <= 0)
        return;
    if (!ibool_multi_select) {
        engine().SelectRow(0, false);
        SelectRow(row, true);
        return;
    }
    if (rt::KeyDown(rt::KeyShift)) {
        if (engine().GetSelectedRow(0) == 0)
            return; // nothing selected: no range, and the anchor stays
        engine().SelectRow(0, false);
        const qint32 first = std::min(row, ii_anchor_row);
        const qint32 last = std::max(row, ii_anchor_row);
        for (qint32 r = first; r <= last; ++r)
            engine().SelectRow(r, true);
        redrawRows();
    } else {
        const bool control = rt::KeyDown(rt::KeyControl);
        if (!control)
            engine().SelectRow(0, false);
        if (engine().IsSelected(row)) {
            if (control)
                engine().SelectRow(row, false);
        } else {
            engine().SelectRow(row, true);
        }
        redrawRows();
    }
    ii_anchor_row = row;
}

void u_dw::clicked()
{
    clicked(0, 0, rt::Message().LongParm, QString());
}

void u_dw::clicked(qint32, qint32, qint32 row, const QString& dwo)
{
    if (row > 0) {
        if (row != GetRow())
            SetRow(row); // rowfocuschanged selects
        else if (ibool_row_select && engine().GetSelectedRow(row - 1) != row)
            SelectRow(row, true);
        return;
    }
    bool found = false;
    if (ibool_toggle_helper) {
        found = toggleButton(dwo);
        if (found)
            pressButton(row, dwo);
    }
    if (!found && ibool_sort_helper && rt::Lower(Describe(dwo + QStringLiteral(".Type"))) == u"button"
        && rt::Lower(rt::Left(dwo, 3)) == u"cb_")
        pressButton(row, dwo);
}

void u_dw::pressButton(qint32 row, const QString& dwo)
{
    const QScopedValueRollback<bool> fromClick(m_pressFromClick, true);
    rt::trigger_event(this, "buttonclicked", row, qint32(0), dwo);
}

// The first toggle entry of the button: caption, tag and the object shown switch over. False when
// the button has no entry.
bool u_dw::toggleButton(const QString& name)
{
    if (!iuo_toggle) {
        m_missing->report(this, QStringLiteral("clicked"), QStringLiteral("The toggle helper iuo_toggle"));
        return false;
    }
    const qsizetype index = iuo_toggle->is_button.indexOf(name);
    if (index < 0)
        return false;
    const auto entry = [&](const QStringList& list) { return index < list.size() ? list[index] : QString(); };
    const QString first = entry(iuo_toggle->is_first_object);
    const QString second = entry(iuo_toggle->is_second_object);
    const bool firstShown = Describe(name + QStringLiteral(".Tag")) == first;
    const QString shown = firstShown ? second : first;
    const QString hidden = firstShown ? first : second;
    // Set as properties, not through Modify text: a caption with a quote in it is set as it is.
    grid::DataGrid& g = engine();
    g.setProperty(name + QStringLiteral(".text"),
        firstShown ? entry(iuo_toggle->is_second_text) : entry(iuo_toggle->is_first_text));
    g.setProperty(name + QStringLiteral(".tag"), shown);
    g.setProperty(hidden + QStringLiteral(".visible"), QStringLiteral("0"));
    g.setProperty(shown + QStringLiteral(".visible"), QStringLiteral("1"));
    // The view rebuilds its columns and buttons after this event: the press may come from one of
    // those buttons, which must outlive its own signal.
    QMetaObject::invokeMethod(this, &u_dw::refresh, Qt::QueuedConnection);
    return true;
}

void u_dw::buttonclicked(qint32, qint32, const QString& dwo)
{
    // Our grid control reports a press on a button object here alone: its toggle step is taken
    // here then, and only then.
    if (!m_pressFromClick && ibool_toggle_helper)
        toggleButton(dwo);
    if (ibool_sort_helper)
        sortByButton(dwo);
}

void u_dw::sortByButton(const QString& dwo)
{
    const std::optional<QString> tagText = engine().property(dwo + QStringLiteral(".tag"));
    if (!tagText || tagText->isEmpty() || *tagText == u"?")
        return;
    const QString tag = *tagText;

    // The key value of the current row, for the key column's types that have one.
    const int rows = engine().RowCount();
    rt::Value key;
    if (rows > 0) {
        const std::optional<grid::ColKind> kind = kindOf(is_sort_column);
        if (kind && *kind != grid::ColKind::Real && *kind != grid::ColKind::Time)
            key = engine().getItem(GetRow(), is_sort_column);
    }

    if (iuo_sort)
        iuo_sort->uf_build_sort(tag, *this);
    else
        m_missing->report(this, QStringLiteral("buttonclicked"), QStringLiteral("The sort helper iuo_sort"));
    is_find_column_1 = tag;
    is_find_column_2.clear();
    is_find_column_3.clear();
    is_quick_find_text.clear();

    const bool hasKey
        = !key.isNull() && !(key.type() == rt::ValueType::String && key.stringValue().isEmpty());
    const QString expression
        = hasKey ? is_sort_column + QStringLiteral(" = ") + grid::literal(key) : QString();
    if (rows <= 0)
        return;
    int found = engine().Find(expression, 1, rows);
    if (found <= 0)
        found = 1;
    uf_scroll_to_row(found, 0, QString(), false);
    engine().SelectRow(0, false);
    if (ibool_row_select)
        engine().SelectRow(found, true);
    redrawRows();
}
