#pragma once
// wr_recipients: the modal dialog in which the user keeps the workstation's fax recipients (at
// most 20; name, fax number, company, subject) in the fax section (FaxRecipientRecords.h).
// - Open: when "recipients" is a number above 0 the four lists are loaded entry by entry, each
//   row numbered in recipient_ini_number, sorted by name, then phone; the loaded rows count as
//   unchanged. An empty list starts with one new row. The cursor stands in row 1, name.
// - Add appends, Insert puts a row before the current one (appends without one); both refuse a
//   21st row ("Cannot exceed 20 recipients.") and mark the new row changed so OK checks it.
// - Delete asks "Delete recipient '<name>'?" (or "Delete the current recipient?") first.
// - OK: nothing changed and nothing deleted closes without writing. Otherwise the changed rows
//   are checked in order, the first failure deciding (the message shown, the cursor on the failing
//   cell, nothing written): the fax number (missing, invalid; a valid one is rewritten in its
//   canonical form), a ";" in any field, and a double quote or control character in any field
//   (the fax manager's command cannot carry them). Then "recipients" and recipdata1..4 are
//   written and the dialog closes. Untouched loaded rows are written as loaded.
// - Cancel, the close box and the idle time-out close without writing. The dialog answers nothing.

#include "ancestor/w_resp_anc.h"

namespace rt {
class CommandButton;
}
class u_dw;

class wr_recipients : public w_resp_anc {
    Q_OBJECT
public:
    explicit wr_recipients(QWidget* parent = nullptr);

    u_dw* dw_1;
    rt::CommandButton* cb_add;
    rt::CommandButton* cb_delete;
    rt::CommandButton* cb_ok;
    rt::CommandButton* cb_cancel;
    rt::CommandButton* cb_insert;

    bool rows_deleted = false;

    void open() override;
    void ue_cancel() override;
    Q_INVOKABLE virtual void ue_onopen();
    Q_INVOKABLE virtual void ue_scroll_to_row(
        qint32 row, qint32 column, const QString& columnName, bool redraw);

    qint32 wf_load_recipients();
    QString wf_get_recipient_entry(qint32 row) const;

    void add_clicked();
    void insert_clicked();
    void delete_clicked();
    void ok_clicked();
    void cancel_clicked();

private:
    void newRow(qint32 before);
    void save();
};
