#include "platform/gridview/CellEditActions.h"

#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"

#include "platform/object/Clipboard.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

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
    field->paste();
    // What arrived: a line edit drops line breaks and stops at its maximum length.
    return qint32(field->text().size() - kept);
}

} // namespace gridview
