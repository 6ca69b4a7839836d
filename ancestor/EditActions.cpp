/*
 * Applies copy, cut or paste to the control holding the focus, choosing by its control kind and
 * casting to the matching edit or grid class; with no focused control the action is logged against
 * the window's class name and dropped.
 */
#include "ancestor/EditActions_p.h"

#include "util/log/f_log.h"

#include "platform/gridview/GridView.h"
#include "platform/object/Clipboard.h"
#include "platform/object/ObjectIdentity.h"
#include "platform/window/ControlSupport.h"
#include "platform/window/TextControls.h"

namespace {

// Paste breaks out to the shared return, so every action has a name; the name is used only in the
// log entry.
QString eventName(EditAction action)
{
    switch (action) {
    case EditAction::Copy:
        return QStringLiteral("ue_copy");
    case EditAction::Cut:
        return QStringLiteral("ue_cut");
    case EditAction::Paste:
        break;
    }
    return QStringLiteral("ue_paste");
}

// An edit's copy falls back to its whole text; cut and paste are the edit's own.
template <typename Edit>
void onEdit(Edit* edit, EditAction action, const QString& selected, const QString& text)
{
    switch (action) {
    case EditAction::Copy:
        // For example, an edit reading "abc" with nothing selected puts "abc" on the clipboard.
        if (selected.isEmpty())
            rt::Clipboard(text);
        else
            edit->Copy();
        break;
    case EditAction::Cut:
        edit->Cut();
        break;
    case EditAction::Paste:
        edit->Paste();
        break;
    }
}

} // namespace

void editFocusedControl(EditAction action, const QObject* window)
{
    QWidget* focused = rt::GetFocus();
    if (!focused) {
        f_log(QStringLiteral("1"), QString(), rt::ClassName(window), eventName(action), QString(),
            QStringLiteral("The control with the focus is missing: the step was skipped"));
        return;
    }
    switch (rt::TypeOf(focused)) {
    case rt::ControlKind::SingleLineEdit:
        // The kind and the cast must agree; if the cast fails, nothing is done rather than acting
        // through the wrong class.
        if (auto* sle = qobject_cast<rt::SingleLineEdit*>(focused))
            onEdit(sle, action, sle->selectedText(), sle->text());
        break;
    case rt::ControlKind::MultiLineEdit:
        if (auto* mle = qobject_cast<rt::MultiLineEdit*>(focused))
            onEdit(mle, action, mle->SelectedText(), mle->Text());
        break;
    case rt::ControlKind::DataWindow:
        if (auto* grid = qobject_cast<gridview::GridView*>(focused)) {
            // A grid uses its own Copy, Cut and Paste, with no whole-text fallback.
            if (action == EditAction::Copy)
                grid->Copy();
            else if (action == EditAction::Cut)
                grid->Cut();
            else
                grid->Paste();
        }
        break;
    default:
        break;
    }
}
