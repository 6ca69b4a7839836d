#pragma once
// What the filter and sort dialogs share: their ten controls (created hidden, in this order:
// cbx_save, sle_saved, dw_anc, cb_add, cb_insert, cb_delete, cb_help, cb_cancel, cb_ok, cb_reset),
// the caller's values they copy, and the shell steps that are the same in both.
// - The open parameter must be the grid class the dialog serves with its helper object switched
//   on (filter or sort support); otherwise the dialog closes at once with "0" and touches nothing.
// - Visible only in "normal" mode (any mode but "presaved"); ue_init sets the help topic by
//   g_app_type and the microhelp texts; ue_after_open is posted.
// - Every close but OK's and Cancel's ends in Cancel ("0"); the close step destroys the criteria
//   grid's own helper objects, never the caller's grid.
// - Tab order: the criteria grid, then OK, Cancel, Add, Insert, Delete, Reset and Help as they
//   stand, the save box and the note: the first Tab out of the grid reaches OK.
// - Help (the button, and F1 in any control, the criteria grid included), Cancel and the focus step
//   of the row buttons live here; Add, Insert, Delete, Reset and OK are the dialog's own.
// Single GUI thread.

#include "ancestor/w_resp_anc.h"

#include <QStringList>

class u_cb;
class u_cbox;
class u_dw;
class u_sle;

class CriteriaDialog : public w_resp_anc {
    Q_OBJECT
public:
    // The texts that differ between the dialogs.
    struct Texts {
        QString kind; // "filter" or "sort", in the microhelp texts
        qint32 helpDefault; // help topic for every other application type
        qint32 helpClinical; // for types 11 and 28
    };

    CriteriaDialog(
        QWidget* parent, const QString& designTitle, const QString& criteriaObject, const Texts& texts);

    QString is_section;
    QString is_mode;
    QString is_focus_column;
    QString is_description;
    QStringList is_object_names;
    QStringList is_object_tags;
    QString is_saved;

    u_cbox* cbx_save;
    u_sle* sle_saved;
    u_dw* dw_anc;
    u_cb* cb_add;
    u_cb* cb_insert;
    u_cb* cb_delete;
    u_cb* cb_help;
    u_cb* cb_cancel;
    u_cb* cb_ok;
    u_cb* cb_reset;

    void ue_init() override;
    void ue_cancel() override;
    void close() override;

    bool presaved() const { return is_mode == u"presaved"; }

protected:
    virtual void addRow() = 0;
    virtual void insertRow() = 0;
    virtual void okClicked() = 0;
    virtual void resetClicked() = 0;
    void deleteRow();
    // A blank row that the delete left in an empty grid.
    virtual void blankRowAdded(int row) { Q_UNUSED(row); }

    // dw_anc prepared as both set-ups begin it, and the code table of "column" (and of "value"
    // when withValue) built from the listed objects; then the grid's redraw is off.
    void prepareCriteriaGrid(qint32 count, bool withValue);
    // The "normal" ending of the set-ups: the saved note, row 1 and its column, the focus.
    void finishNormalSetUp(const QString& packed);
    void focusRow(int row);
    void closeWith(const QString& answer);
    // The open step's refusal: the parameter is not a grid the dialog can serve.
    void refuse();
    // The presaved ending of a failure (the replay unusable, a check or the engine refused): the
    // caller's helper gets back the rows it held before the replay, its grid is drawn again and
    // the answer is "0".
    void failPresaved(QWidget* callerGrid);
    virtual void restoreCallerCriteria() { }
    QString text(int row, const char* column) const;
    void composeTitle(const QString& description);

    QString m_designTitle;
    Texts m_texts;
    bool m_refused = false;
};
