/*
 * Edits the fax recipients in the grid dw_1 and keeps them in registry settings of the fax
 * section. open loads recipdata1 to recipdata4 when the stored count is above zero, then posts
 * ue_onopen. ue_onopen either starts a first row or marks the loaded rows unchanged. ok_clicked
 * checks only the rows GetNextModified reports, while save rewrites the count and the lists from
 * every row. rows_deleted makes a deletion alone enough to save.
 */
#include "util_windows/wr_recipients.h"

#include "ancestor/u_dw.h"
#include "util/fax/FaxRecipientRecords.h"
#include "util/fax/f_getnextrecipient.h"
#include "util/globals.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/registry/f_set_registry_setting.h"

#include "platform/core/NumberText.h"
#include "platform/core/QuotedText.h"
#include "platform/core/TextFunctions.h"
#include "platform/core/Value.h"
#include "platform/grid/Definition.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/MessageBox.h"
#include "platform/object/Pointer.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/ScriptedControls.h"
#include "platform/window/WindowOpen.h"

RT_REGISTER_CLASS(wr_recipients);

namespace {

// The order matches the four values f_getnextrecipient gives and recipientEntry takes, so
// kColumns[i] pairs with the i-th value both when loading and when saving.
const QString kColumns[] = { QStringLiteral("name"), QStringLiteral("phone"), QStringLiteral("company"),
    QStringLiteral("subject") };

} // namespace

wr_recipients::wr_recipients(QWidget* parent)
    : w_resp_anc(parent)
{
    SetTitle(tr("Fax Recipients"));
    rt::Window::Resize(720, 330);
    dw_1 = new u_dw(this, QStringLiteral("dw_1"));
    using Button = rt::ClickedControl<rt::CommandButton>;
    cb_add = new Button(this, QStringLiteral("cb_add"), tr("&Add"), [this] { add_clicked(); });
    cb_delete = new Button(this, QStringLiteral("cb_delete"), tr("&Delete"), [this] { delete_clicked(); });
    cb_ok = new Button(this, QStringLiteral("cb_ok"), tr("OK"), [this] { ok_clicked(); });
    cb_cancel = new Button(this, QStringLiteral("cb_cancel"), tr("Cancel"), [this] { cancel_clicked(); });
    cb_insert = new Button(this, QStringLiteral("cb_insert"), tr("&Insert"), [this] { insert_clicked(); });

    dw_1->setDataObject(QStringLiteral("dtb_fax_recipients"));
    dw_1->setGeometry(12, 12, 596, 306);
    int y = 12;
    // Buttons are spaced 32 apart with 48 after Cancel, which gives y = 12, 44, 92, 124, 156 for
    // OK, Cancel, Add, Insert, Delete.
    for (rt::CommandButton* button : { cb_ok, cb_cancel, cb_add, cb_insert, cb_delete }) {
        button->setGeometry(620, y, 88, 26);
        y += button == cb_cancel ? 48 : 32;
    }
}

void wr_recipients::open()
{
    w_resp_anc::open();
    const QString count = registrySettingText(kFaxSection, QStringLiteral("recipients"));
    // A count that is not a number reads as 0, so nothing is loaded even when the lists are
    // present.
    const qint32 recipients = rt::IsNumber(count) ? count.trimmed().toInt() : 0;
    dw_1->engine().Reset();
    if (recipients > 0) {
        wf_load_recipients();
        // Sorting after the load decides the row order; the order in which the lists were read
        // does not survive.
        dw_1->SetSort(QStringLiteral("name A, phone A"));
        dw_1->Sort();
        if (dw_1->engine().RowCount() > 0)
            dw_1->ScrollToRow(1);
    }
    rt::trigger_event(this, "ue_init");
    rt::post_event(this, "ue_onopen");
}

void wr_recipients::ue_cancel()
{
    w_resp_anc::ue_cancel();
    rt::trigger_event(cb_cancel, "clicked");
}

qint32 wr_recipients::wf_load_recipients()
{
    // All four lists are read whatever the stored count. InsertRow(0) appends, and each row number
    // is recorded before the sort in open reorders the rows.
    for (int n = 1; n <= 4; ++n) {
        QString list = registrySettingText(kFaxSection, QStringLiteral("recipdata") + QString::number(n));
        QString name, phone, company, subject, schedule;
        while (f_getnextrecipient(list, name, phone, company, subject, schedule) == 1) {
            const int row = dw_1->engine().InsertRow(0);
            int i = 0;
            for (const QString& value : { name, phone, company, subject })
                dw_1->SetItem(row, kColumns[i++], rt::Value::fromString(value));
            dw_1->SetItem(row, QStringLiteral("recipient_ini_number"), rt::Value::fromLong(row));
        }
    }
    // A list's loop stops at the first result other than 1, and the function returns 1 whatever
    // was read.
    return 1;
}

QString wr_recipients::wf_get_recipient_entry(qint32 row) const
{
    const auto cell = [&](const QString& column) { return dw_1->engine().GetItemString(row, column); };
    return recipientEntry(cell(kColumns[0]), cell(kColumns[1]), cell(kColumns[2]), cell(kColumns[3]));
}

void wr_recipients::ue_onopen()
{
    dw_1->SetRowFocusIndicator(gridview::GridView::RowFocusIndicator::Hand);
    if (dw_1->engine().RowCount() == 0) {
        rt::trigger_event(cb_add, "clicked");
        return;
    }
    // The two steps leave each loaded row not modified, so an OK with no edits finds no modified
    // row and writes nothing.
    for (int row = 1; row <= dw_1->engine().RowCount(); ++row) {
        dw_1->engine().SetItemStatus(row, 0, grid::Buffer::Primary, grid::Status::DataModified);
        dw_1->engine().SetItemStatus(row, 0, grid::Buffer::Primary, grid::Status::NotModified);
    }
    dw_1->setFocus();
    dw_1->SetRow(1);
    dw_1->SetColumn(QStringLiteral("name"));
}

void wr_recipients::ue_scroll_to_row(qint32 row, qint32 column, const QString& columnName, bool redraw)
{
    const int rows = dw_1->engine().RowCount();
    dw_1->setFocus();
    // A row beyond the last is clamped to it, so row 25 of 20 rows goes to 20. Row 0 or an empty
    // grid moves only the column.
    if (row > 0 && rows > 0) {
        row = qMin(row, rows);
        if (row < dw_1->FirstRowOnPage() || row > dw_1->LastRowOnPage())
            dw_1->ScrollToRow(row);
        dw_1->SetRow(row);
    }
    if (column != 0)
        dw_1->SetColumn(column);
    else if (!columnName.isEmpty())
        dw_1->SetColumn(columnName);
    if (redraw)
        dw_1->SetRedraw(true);
}

void wr_recipients::newRow(qint32 before)
{
    // The > comparison with kMaxFaxRecipients - 1 refuses a new row once the grid already holds
    // kMaxFaxRecipients rows.
    if (dw_1->engine().RowCount() > kMaxFaxRecipients - 1) {
        rt::MessageBox(is_title, QStringLiteral("Cannot exceed 20 recipients."), rt::Icon::Exclamation);
        return;
    }
    const int row = dw_1->engine().InsertRow(before);
    // Marking the row NewModified makes GetNextModified report it, so OK checks the fax number
    // even of a row left empty.
    dw_1->engine().SetItemStatus(row, 0, grid::Buffer::Primary, grid::Status::NewModified);
    ue_scroll_to_row(row, 0, kColumns[0], false);
}

void wr_recipients::add_clicked()
{
    newRow(0);
}

void wr_recipients::insert_clicked()
{
    // When no row is current, GetRow gives 0 or less, which becomes 0 and appends.
    newRow(qMax(0, dw_1->GetRow()));
}

void wr_recipients::delete_clicked()
{
    const int row = dw_1->GetRow();
    if (row <= 0) {
        rt::MessageBox(is_title, QStringLiteral("Please select a recipient first."));
        return;
    }
    if (row < dw_1->FirstRowOnPage() || row > dw_1->LastRowOnPage())
        dw_1->ScrollToRow(row);
    const QString name = rt::Trim(dw_1->engine().GetItemString(row, kColumns[0]).value_or(QString()));
    const QString question = name.isEmpty()
        ? QStringLiteral("Delete the current recipient?")
        : QStringLiteral("Delete recipient '") + rt::isolated(name) + QStringLiteral("'?");
    // Only answer 1 (Yes) deletes; rows_deleted then makes OK save even when no modified row is
    // left.
    if (rt::MessageBox(is_title, question, rt::Icon::Question, rt::Buttons::YesNo, 1) != 1)
        return;
    dw_1->engine().DeleteRow(row);
    rows_deleted = true;
}

void wr_recipients::ok_clicked()
{
    // The text still being typed into the grid is taken first, so the modified walk sees it.
    dw_1->AcceptText();
    grid::DataGrid& rows = dw_1->engine();
    if (rows.GetNextModified(0, grid::Buffer::Primary) <= 0 && !rows_deleted) {
        setCloseAllowed(true);
        rt::Close(this);
        return;
    }
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    for (int row = rows.GetNextModified(0, grid::Buffer::Primary); row > 0;
         row = rows.GetNextModified(row, grid::Buffer::Primary)) {
        rt::Nullable<QString> fax = rows.GetItemString(row, kColumns[1]);
        // checkFaxPhone may rewrite fax, and the rewritten value is written back to the cell on
        // success. 1 means valid, -1 invalid, and anything else missing.
        const qint16 phone = checkFaxPhone(fax);
        if (phone != 1) {
            rt::MessageBox(is_title,
                phone == -1 ? QStringLiteral("Invalid phone number.")
                            : QStringLiteral("Phone number is missing."),
                rt::Icon::Exclamation);
            ue_scroll_to_row(row, 0, kColumns[1], false);
            return;
        }
        dw_1->SetItem(row, kColumns[1], rt::Value::fromString(*fax));
        // This check runs after the phone check, so it examines the rewritten number.
        const auto unsafe = unsafeRecipientField({ rows.GetItemString(row, kColumns[0]), fax,
            rows.GetItemString(row, kColumns[2]), rows.GetItemString(row, kColumns[3]) });
        if (unsafe) {
            rt::MessageBox(is_title,
                unsafe->semicolon
                    ? QStringLiteral("Semi-colons cannot be used within this window.")
                    : QStringLiteral(
                        "Double quotes and control characters cannot be used within this window."));
            ue_scroll_to_row(row, 0, unsafe->column, false);
            return;
        }
    }
    save();
    setCloseAllowed(true);
    rt::Close(this);
}

void wr_recipients::save()
{
    // Every row is written, changed or not, in the current sorted order; qMax keeps a negative row
    // count from reaching the registry.
    const int count = qMax(0, dw_1->engine().RowCount());
    f_set_registry_setting(kFaxSection, QStringLiteral("recipients"), QString(), QString::number(count), 0);
    QStringList entries;
    for (int row = 1; row <= count; ++row)
        entries << wf_get_recipient_entry(row);
    const auto lists = recipientLists(entries);
    for (std::size_t n = 0; n < lists.size(); ++n)
        f_set_registry_setting(
            kFaxSection, QStringLiteral("recipdata") + QString::number(n + 1), QString(), lists[n], 0);
}

void wr_recipients::cancel_clicked()
{
    setCloseAllowed(true);
    rt::Close(this);
}
