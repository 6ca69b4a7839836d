#include "sorvane/wr_find.h"

#include "sorvane/SmartFindModel_p.h"
#include "sorvane/f_dwgetobjects.h"

#include "ancestor/FrameMicrohelp.h"
#include "ancestor/QuickFind.h"
#include "ancestor/u_cb.h"
#include "ancestor/u_cbox.h"
#include "ancestor/u_dw.h"
#include "util/globals.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"

#include "platform/core/QuotedText.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/KeyCodes.h"
#include "platform/object/Message.h"
#include "platform/object/MessageBox.h"
#include "platform/object/Pointer.h"
#include "platform/object/Yield.h"
#include "platform/window/ScriptedControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <QKeyEvent>
#include <utility>

RT_REGISTER_CLASS(wr_find);

namespace {

const QString kDesignTitle = QStringLiteral("Smart Find");
const QString kString = QStringLiteral("string");
// Find Next hands the grid a key it takes as "go on"; any code but Escape would do.
constexpr qint32 kFindNextKey = 65;

// The current row is one the grid's search finds: it begins with the search text in a find column.
bool currentRowFound(const u_dw& grid)
{
    const int row = grid.GetRow();
    if (row < 1)
        return false;
    const QString expression = quickfind::searchExpression(
        grid.is_find_column_1, grid.is_find_column_2, grid.is_find_column_3, grid.is_quick_find_text);
    return grid.engine().Find(expression, row, row) == row;
}

// The grid names its saved search field once its sheet has set up its find; until then "find".
QString valueName(const u_dw& grid)
{
    return grid.is_find_value_name.isEmpty() ? QStringLiteral("find") : grid.is_find_value_name;
}

} // namespace

// --- sle_find ------------------------------------------------------------------------------------

wr_find_sle::wr_find_sle(wr_find* window, const QString& name)
    : u_sle(window, name)
    , m_window(window)
{
}

void wr_find_sle::ue_key(qint32 key, quint32 keyflags)
{
    u_sle::ue_key(key, keyflags);
    m_searchKey.reset();
    // Enter and Escape are the dialog's (Find Next, Close): a search from the first row before
    // Find Next would bring every Enter back to the same two rows.
    if (key != rt::KeyEscape && key != rt::KeyEnter)
        m_searchKey = key;
}

void wr_find_sle::keyPressEvent(QKeyEvent* event)
{
    u_sle::keyPressEvent(event);
    // A key whose ue_key ran but that Qt gave elsewhere (Tab) leaves a stale code here; the next
    // key's ue_key replaces it before its own press arrives.
    if (const std::optional<qint32> key = std::exchange(m_searchKey, std::nullopt))
        rt::trigger_event(this, "ue_search", *key);
}

void wr_find_sle::ue_search(qint32 key)
{
    m_window->search(key);
}

// --- ddlb_col ------------------------------------------------------------------------------------

wr_find_ddlb::wr_find_ddlb(wr_find* window, const QString& name)
    : u_ddlb(window, name)
    , m_window(window)
{
}

void wr_find_ddlb::selectionchanged(qint32 index)
{
    u_ddlb::selectionchanged(index);
    rt::post_event(this, "ue_post_change");
}

void wr_find_ddlb::ue_post_change()
{
    m_window->takeChosenField();
}

// --- the window ----------------------------------------------------------------------------------

wr_find::wr_find(QWidget* parent)
    : w_resp_anc(parent)
    , m_fields(std::make_unique<SmartFindModel>())
{
    SetTitle(kDesignTitle);
    rt::Window::Resize(424, 142);

    cbx_auto_open = new u_cbox(this, QStringLiteral("cbx_auto_open"));
    st_text = new rt::StaticText(this, QStringLiteral("st_text"));
    st_field = new rt::StaticText(this, QStringLiteral("st_field"));
    cbx_saved = new u_cbox(this, QStringLiteral("cbx_saved"));
    cb_help = new ScriptedButton(
        this, QStringLiteral("cb_help"), tr("&Help"), [this] { rt::trigger_event(this, "ue_help"); });
    cb_close
        = new ScriptedButton(this, QStringLiteral("cb_close"), tr("&Close"), [this] { closeDialog(true); });
    cb_find_next
        = new ScriptedButton(this, QStringLiteral("cb_find_next"), tr("Find &Next"), [this] { findNext(); });
    sle_find = new wr_find_sle(this, QStringLiteral("sle_find"));
    ddlb_col = new wr_find_ddlb(this, QStringLiteral("ddlb_col"));

    st_text->setText(tr("Search &text:"));
    st_text->setBuddy(sle_find);
    st_text->setGeometry(12, 14, 90, 20);
    sle_find->setGeometry(104, 12, 200, 24);
    st_field->setText(tr("Search &field:"));
    st_field->setBuddy(ddlb_col);
    st_field->setGeometry(12, 46, 90, 20);
    ddlb_col->setGeometry(104, 44, 200, 24);
    cbx_saved->setText(tr("&Save as the default search field"));
    cbx_saved->setGeometry(12, 80, 292, 22);
    cbx_auto_open->setText(tr("&Open Smart Find automatically"));
    cbx_auto_open->setGeometry(12, 106, 292, 22);
    cb_find_next->setGeometry(318, 12, 94, 26);
    cb_find_next->SetDefault(true); // Enter in the search text finds the next row
    cb_close->setGeometry(318, 44, 94, 26);
    cb_help->setGeometry(318, 76, 94, 26);
    setTabOrder(sle_find, ddlb_col);
    setTabOrder(ddlb_col, cb_find_next);
    setTabOrder(cb_find_next, cb_close);
    setTabOrder(cb_close, cbx_saved);
    setTabOrder(cbx_saved, cbx_auto_open);
    setTabOrder(cbx_auto_open, cb_help);
}

wr_find::~wr_find() = default;

const QStringList& wr_find::is_field_keys() const
{
    return m_fields->keys();
}

const QStringList& wr_find::is_field_labels() const
{
    return m_fields->labels();
}

void wr_find::open()
{
    w_resp_anc::open();
    idw_target = qobject_cast<u_dw*>(rt::Message().PowerObjectParm.data());
    if (!idw_target) {
        // Nothing to search: the dialog closes before it is shown and leaves no trace.
        setCloseAllowed(true);
        rt::Close(this);
        return;
    }
    is_caller_name = idw_target->is_registry_section;
    is_title = idw_target->is_title;
    SetTitle(is_caller_name + QStringLiteral(" - ") + kDesignTitle);
    rt::trigger_event(this, "ue_init");
    rt::post_event(this, "ue_after_open");
}

void wr_find::ue_init()
{
    w_resp_anc::ue_init();
    const qint32 type = g_app_type.value_or(0);
    il_help_context = type == 11 || type == 28 ? 280 : type == 19 ? 12 : 10;
    cb_close->uf_set_microhelp(QStringLiteral("Close the Smart Find window"));
    cb_find_next->uf_set_microhelp(QStringLiteral("Find the next row matching the search text"));
    cb_help->uf_set_microhelp(QStringLiteral("Window help"));
    sle_find->uf_set_microhelp(QStringLiteral("Search text"));
    ddlb_col->uf_set_microhelp(QStringLiteral("Available search fields"));
    cbx_saved->uf_set_microhelp(QStringLiteral("Save the selected field as the default search field"));
    cbx_auto_open->uf_set_microhelp(QStringLiteral("Open the Smart Find window automatically"));
}

void wr_find::ue_after_open()
{
    w_resp_anc::ue_after_open();
    u_dw* grid = idw_target;
    if (!grid || isClosed())
        return;
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    QStringList names;
    QStringList tags;
    const qint32 objects = f_dwgetobjects(*grid, names, tags, QStringLiteral("*"), QStringLiteral("detail"),
        QStringLiteral("all"), QStringLiteral("tag"));
    m_fields->build(names, tags, objects, grid->is_find_column_list,
        [grid](const QString& column) { return grid->Describe(column + QStringLiteral(".Tag")); });

    for (const QString& label : m_fields->labels())
        ddlb_col->AddItem(label);
    const qsizetype current = m_fields->preselected(grid->is_find_column_1, grid->is_find_column_2);
    if (current >= 0)
        ddlb_col->SelectItem(m_fields->labels()[current], 0);
    else
        ddlb_col->setCurrentIndex(-1); // the list's first item is no choice of the user's

    cbx_auto_open->SetChecked(grid->ibool_find_auto_open);
    cbx_saved->SetChecked(false);
    sle_find->setText(grid->is_quick_find_text);
    sle_find->SelectText(1, qint32(grid->is_quick_find_text.size()));
    sle_find->setFocus();
}

void wr_find::search(qint32 key)
{
    // Queued events run first, as the platform's key handling always let them: a close of this
    // dialog or of the grid's window among them ends the search here.
    const QPointer<wr_find> self(this);
    rt::Yield();
    if (!self || isClosed() || !idw_target)
        return;
    idw_target->uf_quick_find(key, sle_find->text(), false);
    if (!self || isClosed())
        return;
    activateWindow();
    sle_find->setFocus();
    if (u_dw* grid = idw_target)
        showOutcome(grid->is_quick_find_text.isEmpty() || currentRowFound(*grid), false);
}

void wr_find::findNext()
{
    u_dw* grid = idw_target;
    if (!grid)
        return;
    const int before = grid->GetRow();
    grid->uf_quick_find(kFindNextKey, QString(), true);
    showOutcome(grid->GetRow() != before, true);
}

void wr_find::showOutcome(bool found, bool next)
{
    u_dw* grid = idw_target;
    const int row = grid->GetRow();
    if (found) {
        // A row the search finds is highlighted as the grid highlights its current row.
        if (grid->ibool_row_select && row > 0 && !grid->engine().IsSelected(row))
            rt::trigger_event(grid, "rowfocuschanged", qint32(row));
        showFrameMicrohelp(sle_find->is_microhelp);
        return;
    }
    // No highlight is left on a row that does not begin with the text (Find Next's current row
    // does: it was found before).
    if (!next)
        grid->SelectRow(0, false);
    const QString field = ddlb_col->Text();
    showFrameMicrohelp((next ? tr("No further row begins with \"%1\"") : tr("No row begins with \"%1\""))
                           .arg(rt::isolated(grid->is_quick_find_text))
        + (field.isEmpty() ? QString() : tr(" in %1").arg(field)) + u'.');
}

void wr_find::takeChosenField()
{
    u_dw* grid = idw_target;
    if (!grid || isClosed())
        return;
    if (const std::optional<QString> key = m_fields->keyOfLabel(ddlb_col->Text())) {
        const FindColumns columns = SmartFindModel::columnsOf(*key);
        grid->is_find_column_1 = columns.first;
        grid->is_find_column_2 = columns.second;
    }
    grid->is_quick_find_text.clear();
    sle_find->clear();
}

void wr_find::closequery()
{
    if (!closeAllowed())
        m_userCancel = true;
    w_resp_anc::closequery();
}

void wr_find::ue_cancel()
{
    w_resp_anc::ue_cancel();
    closeDialog(std::exchange(m_userCancel, false));
}

void wr_find::closeDialog(bool mayAsk)
{
    if (isClosed())
        return;
    if (idw_target) {
        QString savedText;
        qint16 number = 0;
        f_get_registry_setting(is_caller_name, valueName(*idw_target), kString, savedText, number);
        const QString saved = SmartFindModel::savedField(savedText);
        std::optional<QString> confirmed;
        const QString chosen = m_fields->keyOfLabel(ddlb_col->Text()).value_or(QString());
        if (mayAsk && SmartFindModel::asksToSave(cbx_saved->Checked(), chosen, saved)
            && rt::MessageBox(is_title,
                   QStringLiteral("Do you want to save this as the search field for the ") + is_caller_name
                       + QStringLiteral(" window?"),
                   rt::Icon::Question, rt::Buttons::YesNo, 1)
                == 1)
            confirmed = chosen;
        // The question ran a modal loop: the grid's window may have gone meanwhile.
        if (u_dw* grid = idw_target) {
            const bool autoOpen = cbx_auto_open->Checked();
            const bool autoChanged = autoOpen != grid->ibool_find_auto_open;
            grid->ibool_find_auto_open = autoOpen;
            if (const std::optional<QString> value
                = SmartFindModel::valueToWrite(saved, confirmed, autoChanged, autoOpen))
                f_set_registry_setting(is_caller_name, valueName(*grid), kString, *value, 0);
        }
    }
    setCloseAllowed(true);
    rt::Close(this);
}

void wr_find::close()
{
    w_resp_anc::close();
    if (idw_target)
        idw_target->is_quick_find_text = sle_find->text();
}
