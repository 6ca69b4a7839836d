#include "platform/gridview/CellEditActions.h"

#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"

#include "platform/grid/CoreBridge.h"
#include "platform/object/Clipboard.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

namespace gridview {

namespace {

// The text field of the cell's open editor: a line edit, or the field of an editable
// drop-down. A closed editor stays hidden until it is deleted.
QLineEdit* editField(QWidget* editor)
{
    if (!editor || editor->isHidden())
        return nullptr;
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line;
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    return nullptr;
}

// The clipboard's text in place of the field's selection (or at its cursor), as one line.
void pasteInto(QLineEdit& field)
{
    const int from = field.hasSelectedText() ? field.selectionStart() : field.cursorPosition();
    const int to = field.hasSelectedText() ? field.selectionEnd() : from;
    field.insert(grid::bridge::pastedLine(rt::Clipboard(), from == 0, to == field.text().size()));
}

// The Paste of a line edit's own context menu: named so from Qt 6.5 on, known by its words before.
QAction* pasteAction(const QMenu& menu)
{
    const QString words = QLineEdit::tr("&Paste");
    for (QAction* action : menu.actions())
        if (action->objectName() == u"edit-paste" || action->text().section(u'\t', 0, 0) == words)
            return action;
    return nullptr;
}

} // namespace

qint32 CellEditActions::copy(GridView& view)
{
    const QModelIndex current = view.currentIndex();
    if (!current.isValid())
        return -1;
    if (QLineEdit* field = editField(view.currentEditor())) {
        const QString text = field->hasSelectedText() ? field->selectedText() : field->text();
        rt::Clipboard(text);
        return qint32(text.size());
    }
    const QString text = view.gridModel()->data(current, Qt::EditRole).toString();
    rt::Clipboard(text);
    return qint32(text.size());
}

qint32 CellEditActions::cut(GridView& view)
{
    if (!view.currentIndex().isValid())
        return -1;
    QLineEdit* field = editField(view.currentEditor());
    if (!field || !field->hasSelectedText() || field->isReadOnly())
        return 0;
    const qint32 n = qint32(field->selectedText().size());
    field->cut();
    return n;
}

qint32 CellEditActions::paste(GridView& view)
{
    const QModelIndex current = view.currentIndex();
    if (!current.isValid())
        return -1;
    const QString text = rt::Clipboard();
    if (text.isEmpty() || !(view.gridModel()->flags(current) & Qt::ItemIsEditable))
        return 0;
    const bool opened = !editField(view.currentEditor());
    if (opened) {
        view.edit(current);
        QApplication::processEvents();
    }
    QLineEdit* field = editField(view.currentEditor());
    if (!field || field->isReadOnly())
        return 0;
    if (opened)
        field->selectAll();
    const qsizetype kept = field->text().size() - field->selectedText().size();
    pasteInto(*field);
    return qint32(field->text().size() - kept); // what arrived, on its one line
}

bool CellEditActions::pasteEvent(GridView& view, QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ContextMenu)
        return false;
    // An editable drop-down hands its keys and its menu to its text field itself, without an event
    // of the field's own: its paste is seen as the drop-down's event.
    QWidget* editor = view.currentEditor();
    QLineEdit* field = editField(editor);
    if (!field || (watched != field && watched != editor) || field->isReadOnly())
        return false;
    if (type == QEvent::KeyPress) {
        if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste))
            return false;
        pasteInto(*field);
        return true;
    }
    // The editor's own menu, whose Paste pastes as the paste keys do.
    QMenu* menu = field->createStandardContextMenu();
    if (QAction* paste = pasteAction(*menu)) {
        QObject::disconnect(paste, &QAction::triggered, field, nullptr);
        QObject::connect(paste, &QAction::triggered, field, [field] { pasteInto(*field); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
}

} // namespace gridview
