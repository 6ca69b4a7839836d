/*
 * Shared base of the filter and sort dialogs. The constructor builds the criteria grid, the save
 * box, the saved-criteria note and seven buttons, all hidden. Each button runs a lambda: either a
 * pure virtual step the subclass supplies (add, insert, OK, reset) or a step from this file
 * (delete, help, cancel). Subclass set-ups call prepareCriteriaGrid first and finishNormalSetUp
 * last. Every exit goes through closeWith, which allows the close and then closes with the answer
 * string. close() runs the base close and then destroys the criteria grid's helpers.
 */
#include "sorvane/CriteriaDialog.h"

#include "sorvane/TabOrder_p.h"

#include "ancestor/u_cb.h"
#include "ancestor/u_cbox.h"
#include "ancestor/u_dw.h"
#include "ancestor/u_sle.h"
#include "util/globals.h"

#include "platform/core/TextFunctions.h"
#include "platform/gridview/GridView.h"
#include "platform/object/Events.h"
#include "platform/object/Pointer.h"
#include "platform/window/ScriptedControls.h"
#include "platform/window/WindowOpen.h"

namespace {

// The criteria grid: F1 in it asks for the dialog's help, as F1 in the dialog's other controls
// does (the focus is mostly here).
class CriteriaGrid : public u_dw {
public:
    CriteriaGrid(QWidget* window, const QString& name)
        : u_dw(window, name)
    {
    }
    // F1 in the grid raises the dialog's ue_help, the same event the Help button raises.
    void ue_help_key() override { rt::trigger_event(window(), "ue_help"); }
};

} // namespace

CriteriaDialog::CriteriaDialog(
    QWidget* parent, const QString& designTitle, const QString& criteriaObject, const Texts& texts)
    : w_resp_anc(parent)
    , m_designTitle(designTitle)
    , m_texts(texts)
{
    SetTitle(designTitle);
    // Resize is qualified with rt::Window so the window's own sizing runs, whatever Resize
    // w_resp_anc or a subclass may define.
    rt::Window::Resize(520, 300);
    SetVisible(false);

    cbx_save = new u_cbox(this, QStringLiteral("cbx_save"));
    sle_saved = new u_sle(this, QStringLiteral("sle_saved"));
    dw_anc = new CriteriaGrid(this, QStringLiteral("dw_anc"));
    cb_add = new ScriptedButton(this, QStringLiteral("cb_add"), tr("&Add"), [this] { addRow(); });
    cb_insert = new ScriptedButton(this, QStringLiteral("cb_insert"), tr("&Insert"), [this] { insertRow(); });
    cb_delete = new ScriptedButton(this, QStringLiteral("cb_delete"), tr("&Delete"), [this] { deleteRow(); });
    cb_help = new ScriptedButton(
        this, QStringLiteral("cb_help"), tr("&Help"), [this] { rt::trigger_event(this, "ue_help"); });
    cb_cancel
        = new ScriptedButton(this, QStringLiteral("cb_cancel"), tr("Cancel"), [this] { closeWith("0"); });
    cb_ok = new ScriptedButton(this, QStringLiteral("cb_ok"), tr("OK"), [this] { okClicked(); });
    cb_reset = new ScriptedButton(this, QStringLiteral("cb_reset"), tr("&Reset"), [this] { resetClicked(); });

    dw_anc->setDataObject(criteriaObject);
    dw_anc->setGeometry(12, 12, 390, 236);
    cbx_save->setText(tr("&Save criteria"));
    cbx_save->setGeometry(12, 262, 130, 24);
    sle_saved->setText(tr("Saved criteria"));
    sle_saved->setReadOnly(true);
    sle_saved->setGeometry(150, 262, 252, 24);
    sle_saved->hide();
    // The buttons stand in one column at x 414, 32 apart, with 44 after Cancel, Delete and Reset
    // to form groups. The tops come out as OK 12, Cancel 44, Add 88, Insert 120, Delete 152, Reset
    // 196 and Help 240.
    int y = 12;
    for (u_cb* button : { cb_ok, cb_cancel, cb_add, cb_insert, cb_delete, cb_reset, cb_help }) {
        button->setGeometry(414, y, 94, 26);
        y += button == cb_cancel || button == cb_delete || button == cb_reset ? 44 : 32;
    }
    // OK is the default button, so Enter accepts the criteria.
    cb_ok->SetDefault(true);
    // Out of the criteria grid the Tab key reaches OK first, so Tab and Enter accept the criteria;
    // then the buttons as they stand, the save box and the note.
    setDialogTabOrder(
        { dw_anc, cb_ok, cb_cancel, cb_add, cb_insert, cb_delete, cb_reset, cb_help, cbx_save, sle_saved });
}

// The description gets its first letter upper-cased and a trailing space, and an empty one adds
// nothing. For example, section "Orders", description "open lines" and design title "Filter" give
// "Orders - Open lines Filter".
void CriteriaDialog::composeTitle(const QString& description)
{
    QString text = description;
    if (!text.isEmpty())
        text = text.left(1).toUpper() + text.mid(1) + u' ';
    SetTitle(is_section + QStringLiteral(" - ") + text + m_designTitle);
}

void CriteriaDialog::refuse()
{
    // The flag is set before the close, so anything the close triggers can tell a refusal apart
    // from a user Cancel.
    m_refused = true;
    closeWith(QStringLiteral("0"));
}

// The help topic depends on g_app_type, with null counted as 0: types 11 and 28 get helpClinical,
// 19 gets 12, and every other type gets helpDefault. In the microhelp texts each %1 becomes the
// kind, so "sort" gives "Add sort criteria at the end of the sort list".
void CriteriaDialog::ue_init()
{
    w_resp_anc::ue_init();
    const qint32 type = g_app_type.value_or(0);
    il_help_context = type == 11 || type == 28 ? m_texts.helpClinical : type == 19 ? 12 : m_texts.helpDefault;
    const QString& kind = m_texts.kind;
    cb_add->uf_set_microhelp(QStringLiteral("Add %1 criteria at the end of the %1 list").arg(kind));
    cb_insert->uf_set_microhelp(QStringLiteral("Insert %1 criteria at the current row").arg(kind));
    cb_delete->uf_set_microhelp(QStringLiteral("Delete the selected %1 criteria row").arg(kind));
    cb_ok->uf_set_microhelp(QStringLiteral("Accept the %1 criteria and close").arg(kind));
    cb_cancel->uf_set_microhelp(QStringLiteral("Do not accept the %1 criteria and close").arg(kind));
    cb_help->uf_set_microhelp(QStringLiteral("Window help"));
    cb_reset->uf_set_microhelp(QStringLiteral("Reset the %1 criteria").arg(kind));
    cbx_save->uf_set_microhelp(QStringLiteral("Save the %1 for ").arg(kind) + is_section);
    sle_saved->uf_set_microhelp(QStringLiteral("The %1 has been saved for ").arg(kind) + is_section);
}

// Runs the base cancel step first, then presses Cancel, so this path also answers "0".
void CriteriaDialog::ue_cancel()
{
    w_resp_anc::ue_cancel();
    rt::trigger_event(cb_cancel, "clicked");
}

void CriteriaDialog::close()
{
    w_resp_anc::close();
    // The grid's helpers are destroyed only after the base close has run.
    dw_anc->uf_destroy_helpers();
}

// Both set-ups configure the grid the same way, and redraw stays off after this. A count of 0 or
// less stops there and writes no entries. is_object_tags and is_object_names must each hold at
// least count entries.
void CriteriaDialog::prepareCriteriaGrid(qint32 count, bool withValue)
{
    dw_anc->uf_set_selection_mode(QStringLiteral("none"), is_title, is_section, is_description);
    dw_anc->uf_find_spec(false, is_focus_column);
    dw_anc->uf_set_filter_helper(false);
    dw_anc->uf_set_sort_helper(false, QString());
    dw_anc->SetRedraw(false);
    if (count <= 0)
        return;
    grid::DataGrid& criteria = dw_anc->engine();
    const int columnColumn = criteria.columnNumber(u"column");
    const int valueColumn = criteria.columnNumber(u"value");
    if (withValue)
        criteria.SetValue(valueColumn, 1, QString());
    // Each entry is tag, tab, name. "value" is shifted down one row behind a blank row 1. With
    // count 2, "column" fills rows 1 and 2, and "value" gets blank, entry 1 and entry 2 in rows 1
    // to 3.
    for (qint32 i = 1; i <= count; ++i) {
        const QString entry = is_object_tags[i - 1] + u'\t' + is_object_names[i - 1];
        criteria.SetValue(columnColumn, i, entry);
        if (withValue)
            criteria.SetValue(valueColumn, i + 1, entry);
    }
}

void CriteriaDialog::finishNormalSetUp(const QString& packed)
{
    // The note shows only when the packed text is the saved one and not empty, so an empty text
    // never counts as saved.
    if (packed == is_saved && !packed.isEmpty())
        sle_saved->show();
    dw_anc->uf_scroll_to_row(1, 0, is_focus_column, true);
    dw_anc->setFocus();
}

void CriteriaDialog::focusRow(int row)
{
    dw_anc->uf_scroll_to_row(row, 0, is_focus_column, false);
    dw_anc->setFocus();
}

// With no current row, nothing is deleted. A grid left empty gets one blank row, which the
// subclass hears about through blankRowAdded. Focus then goes to whatever row is current.
void CriteriaDialog::deleteRow()
{
    grid::DataGrid& criteria = dw_anc->engine();
    const int current = dw_anc->GetRow();
    if (current > 0)
        criteria.DeleteRow(current);
    if (criteria.RowCount() == 0)
        blankRowAdded(criteria.InsertRow(0));
    focusRow(dw_anc->GetRow());
}

void CriteriaDialog::closeWith(const QString& answer)
{
    // The close is allowed first, so the closing that follows is not refused.
    setCloseAllowed(true);
    rt::CloseWithReturn(this, answer);
}

void CriteriaDialog::failPresaved(QWidget* callerGrid)
{
    // The caller's helper gets its earlier rows back before its grid is drawn again. Only a
    // GridView caller has its redraw turned back on.
    restoreCallerCriteria();
    if (auto* view = qobject_cast<gridview::GridView*>(callerGrid))
        view->SetRedraw(true);
    closeWith(QStringLiteral("0"));
}

QString CriteriaDialog::text(int row, const char* column) const
{
    // A null item reads as an empty string.
    return dw_anc->engine().GetItemString(row, QString::fromLatin1(column)).value_or(QString());
}
