#pragma once
// wr_find: the Smart Find dialog of a sheet's grid (u_dw). Opened with the grid, it offers the
// grid's search fields (SmartFindModel_p.h), searches the grid through its own quick find while the
// user types, and leaves its find columns and search text in the grid, so they outlast the dialog.
// It answers nothing.
// - Open: a parameter that is not a u_dw closes the dialog at once and touches nothing. Otherwise
//   is_caller_name := the grid's registry section (the owning window's name), is_title := the
//   grid's window title, Title := is_caller_name + " - Smart Find"; ue_init (help topic by
//   g_app_type: 11 and 28 give 280, 19 gives 12, any other 10; the microhelp texts); ue_after_open
//   is posted and builds the list, preselects the grid's current field, ticks "auto open" from the
//   grid, clears "save", shows the grid's search text all selected and focuses it.
// - Typing: every key in the search text but Escape and Enter, once the edit has taken it, searches the grid
//   from its first row with the whole text (uf_quick_find(key, text, FALSE)); an empty text hands
//   the key to the grid's type-ahead. Text pasted without a key is not searched. The search first
//   lets queued events run; a dialog closed or a grid destroyed meanwhile ends it there.
// - Find Next (the default button: Enter in the search text): uf_quick_find(65, "", TRUE): the
//   next row after the grid's current one that matches the grid's search text; no wrap-around.
// - A search that finds nothing says so on the frame's status line ("No row begins with "asp" in
//   Name.", "No further row ...") and takes the highlight off a current row that does not match;
//   a found row is highlighted as the grid's current row.
// - Choosing a field (after the selection has changed): the grid's find columns as the model says,
//   and both the grid's search text and the dialog's search text emptied; nothing is searched.
// - Close: the save question and the registry value "field;auto" as the model says, the grid's
//   auto-open flag follows the check box; then the dialog closes and its search text becomes the
//   grid's. The close box and Escape do the same, question included. A cancel from the
//   application (the list of open response windows: the idle time-out) closes the same way but
//   never asks: an unattended workstation is not kept open by a question.
// Single GUI thread; the grid belongs to the opener and is held only as a guarded reference.

#include "ancestor/u_ddlb.h"
#include "ancestor/u_sle.h"
#include "ancestor/w_resp_anc.h"

#include <QPointer>
#include <memory>
#include <optional>

class SmartFindModel;
class u_cb;
class u_cbox;
class u_dw;
class wr_find;

namespace rt {
class StaticText;
}

// sle_find: the search text.
class wr_find_sle : public u_sle {
    Q_OBJECT
public:
    wr_find_sle(wr_find* window, const QString& name);

    void ue_key(qint32 key, quint32 keyflags) override;
    Q_INVOKABLE virtual void ue_search(qint32 key);

protected:
    // The key reaches ue_key before the edit has taken it; the search runs once it has, so it
    // sees the text with the key applied.
    void keyPressEvent(QKeyEvent* event) override;

private:
    wr_find* m_window;
    std::optional<qint32> m_searchKey;
};

// ddlb_col: the search fields.
class wr_find_ddlb : public u_ddlb {
    Q_OBJECT
public:
    wr_find_ddlb(wr_find* window, const QString& name);

    void selectionchanged(qint32 index) override;
    Q_INVOKABLE virtual void ue_post_change();

private:
    wr_find* m_window;
};

class wr_find : public w_resp_anc {
    Q_OBJECT
public:
    explicit wr_find(QWidget* parent = nullptr);
    ~wr_find() override;

    QPointer<u_dw> idw_target;

    u_cbox* cbx_auto_open;
    rt::StaticText* st_text;
    rt::StaticText* st_field;
    u_cbox* cbx_saved;
    u_cb* cb_help;
    u_cb* cb_close;
    u_cb* cb_find_next;
    wr_find_sle* sle_find;
    wr_find_ddlb* ddlb_col;

    const QStringList& is_field_keys() const;
    const QStringList& is_field_labels() const;

    void open() override;
    void ue_init() override;
    void ue_after_open() override;
    void ue_cancel() override;
    void closequery() override;
    void close() override;

private:
    friend class wr_find_sle;
    friend class wr_find_ddlb;

    void search(qint32 key);
    void findNext();
    // After a search: a found row highlighted, else the highlight taken off a row that does not
    // match and the frame's status line saying that no (further) row begins with the text.
    void showOutcome(bool found, bool next);
    void takeChosenField();
    // The Close button's work; `mayAsk` FALSE for a cancel from the application.
    void closeDialog(bool mayAsk);

    std::unique_ptr<SmartFindModel> m_fields; // SmartFindModel_p.h
    // A close request of the user (close box, Escape) is waiting as a posted ue_cancel.
    bool m_userCancel = false;
};
