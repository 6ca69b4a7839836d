#include "platform/gridview/GridView.h"

#include "platform/gridview/CellEditActions.h"
#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridPrinter.h"
#include "platform/gridview/PrintPreview.h"
#include "platform/gridview/RetrieveProgress.h"

#include "platform/core/HiddenControls.h"
#include "platform/core/QuotedText.h"
#include "platform/grid/CoreBridge.h"
#include "platform/object/Events.h"
#include "platform/object/KeyCodes.h"
#include "platform/object/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <limits>
#include <utility>

namespace gridview {

// What a cell's line editor opens on: a stored text as the line the cell takes (its line breaks,
// VT and NEL among them, as blanks), without a control stored by another program: the editor shows
// the letters in the order they are stored, and an entry taken stores them so.
namespace {
QString openedLine(const QString& stored)
{
    return grid::bridge::pastedLine(stored, false, false);
}
} // namespace

// Hands every commit of the in-place editor to the view's pipeline; the model is never written.
// Choice columns edit in a combo box whose entries carry their data values.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(GridView* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }
    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = nullptr;
        if (m_view->m_model->isChoiceColumn(index.column())) {
            auto* combo = new QComboBox(parent);
            combo->setEditable(m_view->m_model->choiceAllowsTyping(index.column()));
            // Enter keeps a typed text as the text, not as a new entry without a data value.
            combo->setInsertPolicy(QComboBox::NoInsert);
            for (const GridModel::Choice& c : m_view->m_model->choices(index.column()))
                combo->addItem(c.display, c.data);
            editor = combo;
        } else {
            editor = QStyledItemDelegate::createEditor(parent, option, index);
            // Nothing typed or pasted is cut at a line edit's own limit (32767 characters): the
            // entry's check tells of a text longer than its column.
            if (auto* line = qobject_cast<QLineEdit*>(editor)) {
                line->setMaxLength(std::numeric_limits<int>::max());
                connect(line, &QLineEdit::textEdited, m_view, &GridView::entryEdited);
            }
        }
        m_view->m_editor = editor;
        m_view->m_editorIndex = index;
        m_view->m_entryRefused = false;
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Qt loads an open editor again whenever its row is announced as changed: only a new
        // value of its own cell replaces what is being typed.
        const QVariant value = index.data(Qt::EditRole);
        if (editor->property(kLoadedValue) == value)
            return;
        editor->setProperty(kLoadedValue, value);
        auto* combo = qobject_cast<QComboBox*>(editor);
        if (!combo) {
            QStyledItemDelegate::setEditorData(editor, index);
            if (auto* line = qobject_cast<QLineEdit*>(editor))
                line->setText(openedLine(line->text()));
            return;
        }
        const int found = combo->findText(index.data(Qt::DisplayRole).toString(), Qt::MatchExactly);
        combo->setCurrentIndex(found);
        if (found < 0 && combo->isEditable())
            combo->setEditText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // The picked entry's data value; typed text that names no entry is the value itself.
            const int found = combo->isEditable() ? combo->findText(combo->currentText(), Qt::MatchExactly)
                                                  : combo->currentIndex();
            text = found >= 0         ? combo->itemData(found).toString()
                : combo->isEditable() ? combo->currentText()
                                      : index.data(Qt::EditRole).toString();
        } else {
            const QByteArray prop = editor->metaObject()->userProperty().name();
            text = editor->property(prop.isEmpty() ? "text" : prop.constData()).toString();
        }
        // An edit left as it was opened changes nothing: no itemchanged, no modified status.
        if (text == index.data(Qt::EditRole).toString()
            || (qobject_cast<QLineEdit*>(editor)
                && text == openedLine(index.data(Qt::EditRole).toString()))) {
            m_rejected = false;
            m_view->refusedEntryEnds();
            return;
        }
        m_rejected = m_view->acceptEdit(index.row() + 1, index.column(), text) == -1;
        m_view->m_entryRefused = m_rejected && m_keepFocus;
    }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::FocusOut)
            return QStyledItemDelegate::eventFilter(object, event);
        // Focus leaving the grid keeps the edit pending: losefocus decides (AcceptText).
        if (!m_view->holds(QApplication::focusWidget()))
            return false;
        // A press elsewhere in the grid moved the focus: the entry is applied first, and when it
        // is refused the press that follows is not the grid's to handle.
        const bool byPress = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
        const bool handled = QStyledItemDelegate::eventFilter(object, event);
        if (byPress && m_view->m_editor == object && m_view->entryOpen())
            m_view->m_swallowPress = true;
        return handled;
    }
    mutable bool m_rejected = false;
    mutable bool m_keepFocus = false;

private:
    static constexpr const char* kLoadedValue = "rt_loaded_value"; // the value an editor shows
    GridView* m_view;
};

// The current cell leaves an open entry only once the entry is applied (or refused with a
// result that lets the focus move), whatever moves it: keys, clicks or scripts.
class GridSelectionModel : public QItemSelectionModel {
public:
    GridSelectionModel(GridView* view, QAbstractItemModel* model)
        : QItemSelectionModel(model, view)
        , m_view(view)
    {
    }
    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        if (m_view->leavesEntryFor(index))
            QItemSelectionModel::setCurrentIndex(index, command);
    }

private:
    GridView* m_view;
};

namespace {

int intProperty(const grid::DataGrid& g, const QString& path, int fallback)
{
    bool ok = false;
    const int v = g.property(path).value_or(QString()).toInt(&ok);
    return ok ? v : fallback;
}

// The window a widget lies in: its sheet (an MDI subwindow) or its own window.
const QWidget* windowOf(const QWidget* w)
{
    for (; w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(w))
            return w;
    return w;
}

} // namespace

GridView::GridView(QWidget* parent)
    : QTableView(parent)
{
    m_model = new GridModel(m_grid, this);
    // Before the view and its selection model hear of it, which move the current cell to a
    // neighbour when its row goes: the current row keeps its number instead.
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) {
            const QModelIndex current = currentIndex();
            m_keptCurrent = current.isValid() && current.row() >= first && current.row() <= last
                ? current
                : QModelIndex();
        });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &GridView::keepCurrentRow);
    setModel(m_model);
    for (const auto signal : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connect(m_model, signal, this, &GridView::followCurrentRow);
    // Qt leaves the editing state when rows go, even with the editor still open on its row: the
    // view would then open a second editor.
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (entryOpen())
            setState(EditingState);
    });
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &GridView::followCurrentRow);
    connect(m_model, &QAbstractItemModel::modelReset, this, &GridView::followCurrentRow);
    QItemSelectionModel* initial = selectionModel();
    setSelectionModel(new GridSelectionModel(this, m_model));
    delete initial;
    m_retrieveProgress = new RetrieveProgress(this);
    m_grid.setRetrieveObserver(m_retrieveProgress);
    setItemDelegate(new CellDelegate(this));
    verticalHeader()->hide();
    // A press on a heading is the grid's clicked (row 0) alone: the view would make the first row
    // on the page current to select the column.
    horizontalHeader()->setSectionsClickable(false);
    setSelectionMode(QAbstractItemView::NoSelection); // the engine's selected rows are drawn instead
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    // Sees the events of the header and of the editors too: no filter of their own, or a press
    // would be raised twice.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &GridView::focusMoved);
}

GridView::~GridView()
{
    // The model tells the engine that it stops listening, so it goes before the engine (a
    // member, which goes before the children).
    disconnect(m_model, nullptr, this, nullptr);
    delete std::exchange(m_model, nullptr);
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    qApp->removeEventFilter(this);
    // An editor still open is deleted with the base classes: its focus-out must not reach the
    // delegate, which asks this (by then destroyed) view.
    if (m_editor)
        m_editor->removeEventFilter(itemDelegate());
}

int GridView::setDataObject(const QString& name)
{
    const int rc = m_grid.setDataObject(name);
    refresh();
    return rc;
}

void GridView::refresh()
{
    m_model->refresh();
    for (QPushButton* b : m_buttons)
        delete b;
    m_buttons.clear();
    if (const grid::Definition* def = m_grid.definition()) {
        for (const grid::ObjectDef& o : def->objects) {
            if (o.type != u"button")
                continue;
            auto* b = new QPushButton(horizontalHeader());
            b->setObjectName(o.name);
            b->setFocusPolicy(Qt::NoFocus); // a button object never takes the focus from the grid
            connect(b, &QPushButton::pressed, this, [this, name = o.name] {
                rt::deliver_event(this, "buttonclicked", qint32(GetRow()), qint32(0), name);
            });
            m_buttons.push_back(b);
        }
        const int headerHeight = intProperty(m_grid, QStringLiteral("datawindow.header.height"), -1);
        horizontalHeader()->setVisible(headerHeight != 0);
        horizontalHeader()->setMinimumHeight(std::max(headerHeight, 0));
        const int detailHeight = intProperty(m_grid, QStringLiteral("datawindow.detail.height"), 0);
        if (detailHeight > 0) {
            verticalHeader()->setMinimumSectionSize(
                std::min(detailHeight, verticalHeader()->minimumSectionSize()));
            verticalHeader()->setDefaultSectionSize(detailHeight);
        }
        for (int s = 0; s < m_model->columnCount(); ++s) {
            const int w = intProperty(m_grid, m_model->fieldName(s) + QStringLiteral(".width"), 0);
            if (w > 0)
                setColumnWidth(s, w);
        }
    }
    layoutButtons();
    syncPreview();
}

void GridView::layoutButtons()
{
    const int h = horizontalHeader()->height();
    for (QPushButton* b : m_buttons) {
        const QString name = b->objectName();
        b->setText(m_grid.property(name + QStringLiteral(".text")).value_or(QString()));
        const int x = intProperty(m_grid, name + QStringLiteral(".x"), 0);
        const int w = intProperty(m_grid, name + QStringLiteral(".width"), 80);
        b->setGeometry(x - horizontalScrollBar()->value(), 0, w, h);
        b->setVisible(
            m_grid.property(name + QStringLiteral(".visible")).value_or(QStringLiteral("1")) != u"0");
    }
}

void GridView::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(viewport());
        drawDetailObjects(painter);
    }
    QTableView::paintEvent(event);
}

void GridView::drawDetailObjects(QPainter& painter)
{
    const grid::Definition* def = m_grid.definition();
    if (!def || m_model->rowCount() == 0)
        return;
    const int first = FirstRowOnPage();
    const int last = LastRowOnPage();
    for (const grid::ObjectDef& o : def->objects) {
        if (o.type != u"rectangle" && o.type != u"line")
            continue;
        if (m_grid.property(o.name + QStringLiteral(".band")).value_or(QString()) != u"detail")
            continue;
        const QString visible
            = m_grid.property(o.name + QStringLiteral(".visible")).value_or(QStringLiteral("1"));
        const QRect box(
            intProperty(m_grid, o.name + QStringLiteral(".x"), 0) - horizontalScrollBar()->value(),
            intProperty(m_grid, o.name + QStringLiteral(".y"), 0),
            intProperty(m_grid, o.name + QStringLiteral(".width"), 0),
            intProperty(m_grid, o.name + QStringLiteral(".height"), 0));
        const auto fill = GridModel::colorOf(m_grid.property(o.name + QStringLiteral(".background.color")));
        const auto pen = GridModel::colorOf(m_grid.property(o.name + QStringLiteral(".color")));
        for (int row = first; row >= 1 && row <= last; ++row) {
            if (visible != u"1" && m_grid.evaluateFlag(visible, row) != 1)
                continue;
            const QRect r = box.translated(0, rowViewportPosition(row - 1));
            if (o.type == u"line") {
                painter.setPen(pen.value_or(Qt::black));
                painter.drawLine(r.topLeft(), r.topLeft() + QPoint(r.width(), r.height()));
            } else if (box.width() > 0 && box.height() > 0) {
                painter.fillRect(r, fill.value_or(Qt::black));
            }
        }
    }
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    layoutButtons();
    if (m_preview)
        m_preview->setGeometry(rect());
}

// --- current row and column ---------------------------------------------------------------------

int GridView::GetRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 0;
}

int GridView::GetColumn() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? m_model->gridColumn(i.column()) : 0;
}

QString GridView::GetColumnName() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? m_model->fieldName(i.column()) : QString();
}

int GridView::SetRow(int row)
{
    if (row < 1 || row > m_model->rowCount())
        return -1;
    const int column = std::max(currentIndex().column(), 0);
    const QModelIndex target = m_model->index(row - 1, column);
    const bool auto_ = hasAutoScroll();
    setAutoScroll(false); // a row on the page stays where it is
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
    setAutoScroll(auto_);
    if (currentIndex() != target)
        return -1; // the open entry was refused
    if (row < FirstRowOnPage() || row > LastRowOnPage())
        scrollTo(target, QAbstractItemView::EnsureVisible);
    return 1;
}

int GridView::ScrollToRow(int row)
{
    if (m_model->rowCount() == 0)
        return -1;
    row = std::clamp(row, 1, m_model->rowCount());
    scrollTo(m_model->index(row - 1, std::max(currentIndex().column(), 0)), QAbstractItemView::PositionAtTop);
    return SetRow(row);
}

int GridView::SetColumn(int column)
{
    for (int s = 0; s < m_model->columnCount(); ++s)
        if (m_model->gridColumn(s) == column) {
            const QModelIndex target = m_model->index(std::max(currentIndex().row(), 0), s);
            selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
            return currentIndex() == target ? 1 : -1; // -1: the open entry was refused
        }
    return -1;
}

int GridView::SetColumn(const QString& name)
{
    const int s = m_model->sectionOf(name);
    return s < 0 ? -1 : SetColumn(m_model->gridColumn(s));
}

int GridView::FirstRowOnPage() const
{
    if (m_model->rowCount() == 0)
        return 0;
    return std::max(rowAt(0), 0) + 1;
}

int GridView::LastRowOnPage() const
{
    if (m_model->rowCount() == 0)
        return 0;
    const int last = rowAt(viewport()->height() - 1);
    return last < 0 ? m_model->rowCount() : last + 1;
}

QString GridView::Describe(const QString& request) const
{
    const QString r = request.trimmed().toLower();
    if (r == u"datawindow.firstrowonpage")
        return QString::number(FirstRowOnPage());
    if (r == u"datawindow.lastrowonpage")
        return QString::number(LastRowOnPage());
    return m_grid.Describe(request);
}

int GridView::SetRedraw(bool on)
{
    setUpdatesEnabled(on);
    viewport()->setUpdatesEnabled(on);
    if (on)
        viewport()->update();
    return 1;
}

int GridView::SetRowFocusIndicator(RowFocusIndicator indicator)
{
    m_indicator = indicator;
    const bool hand = indicator == RowFocusIndicator::Hand;
    if (hand) {
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setFixedWidth(GridModel::handPixmap().width() + 6);
    }
    verticalHeader()->setVisible(hand);
    m_model->setIndicatorRow(hand ? GetRow() : 0);
    return 1;
}

void GridView::keepCurrentRow()
{
    const QModelIndex kept = std::exchange(m_keptCurrent, QModelIndex());
    if (!kept.isValid() || m_model->rowCount() == 0)
        return;
    const QScopedValueRollback<bool> restoring(m_restoringCurrent, true);
    selectionModel()->setCurrentIndex(
        m_model->index(std::min(kept.row(), m_model->rowCount() - 1), kept.column()),
        QItemSelectionModel::NoUpdate);
}

void GridView::retrieveBegins()
{
    const QModelIndex current = currentIndex();
    m_currentBeforeRetrieve
        = current.isValid() ? std::pair(current.row(), current.column()) : std::pair(-1, -1);
}

void GridView::retrieveEnded()
{
    const auto [row, section] = std::exchange(m_currentBeforeRetrieve, std::pair(-1, -1));
    const int rows = m_model->rowCount();
    if (row < 0 || rows == 0 || section >= m_model->columnCount())
        return;
    const QModelIndex target = m_model->index(std::min(row, rows - 1), section);
    if (currentIndex() == target)
        rt::deliver_event(this, "rowfocuschanged", qint32(target.row() + 1));
    else
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
}

void GridView::followCurrentRow()
{
    if (m_indicator == RowFocusIndicator::Hand)
        m_model->setIndicatorRow(GetRow());
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!m_model) // going
        return;
    followCurrentRow();
    if (m_restoringCurrent || m_model->announcing())
        return;
    if (current.isValid() && current.row() != previous.row())
        rt::deliver_event(this, "rowfocuschanged", qint32(current.row() + 1));
    if (current.isValid() && current.column() != previous.column())
        rt::deliver_event(
            this, "itemfocuschanged", qint32(current.row() + 1), m_model->fieldName(current.column()));
}

// --- editing -----------------------------------------------------------------------------------

int GridView::acceptEdit(int row, int section, const QString& text)
{
    const int column = m_model->gridColumn(section);
    if (row < 1 || row > m_grid.RowCount() || column < 1 || column > m_grid.columnCount())
        return -1;
    const QString name = m_model->fieldName(section);
    // The focus may leave for the engine's message box or a handler's window meanwhile.
    const QScopedValueRollback<bool> busy(m_inPipeline, true);
    auto* delegate = static_cast<CellDelegate*>(itemDelegate());
    delegate->m_keepFocus = true;
    // The events are handed the entry as the cell takes it: one line, a number without blanks.
    const grid::DataGrid::Entry entry = m_grid.checkEntry(row, column, text);
    if (entry.unchanged) {
        // The item holds the entry's value already: as an edit left as it was opened, nothing
        // is raised or stored, and no status changes.
        delegate->m_keepFocus = false;
        refusedEntryEnds();
        return 1;
    }
    if (entry.check != grid::DataGrid::EntryCheck::Taken) {
        const qint32 rc = rt::deliver_event(this, "itemerror", qint32(row), name, entry.text).value_or(0);
        if (rc == 2) {
            m_grid.SetItem(row, column, grid::bridge::nullOf(m_grid.columnType(column)));
            delegate->m_keepFocus = false;
            emit entryTaken(row, column);
            return 1;
        }
        if (rc == 0)
            rt::MessageBox(QStringLiteral("Data Window Error"), refusalText(name, entry.text, entry.check),
                rt::Icon::StopSign);
        delegate->m_keepFocus = rc != 3;
        if (delegate->m_keepFocus && entry.check == grid::DataGrid::EntryCheck::HiddenControl)
            selectHiddenControl();
        return -1;
    }
    const qint32 rc = rt::deliver_event(this, "itemchanged", qint32(row), name, entry.text).value_or(0);
    if (rc == 1 || rc == 2) {
        delegate->m_keepFocus = rc == 1;
        return -1;
    }
    delegate->m_keepFocus = false;
    if (m_grid.SetItem(row, column, entry.value) != 1)
        return -1;
    emit entryTaken(row, column);
    return 1;
}

QString GridView::refusalText(
    const QString& column, const QString& text, grid::DataGrid::EntryCheck check) const
{
    if (check == grid::DataGrid::EntryCheck::RuleFailed) {
        const QString message
            = m_grid.property(column + QStringLiteral(".validationmsg")).value_or(QString());
        if (!message.isEmpty() && message != u"?")
            return message;
    }
    // The text as typed may run right to left, or hold a control that would turn the sentence.
    if (check == grid::DataGrid::EntryCheck::HiddenControl)
        return QStringLiteral("Item '%1' holds %2, which a cell does not take.")
            .arg(rt::isolated(text), rt::hiddenControlsNamed(text));
    return QStringLiteral("Item '%1' does not pass validation test.").arg(rt::isolated(text));
}

void GridView::selectHiddenControl()
{
    // It shows nothing of itself: selected, the cursor is where it sits, and a key takes it out.
    auto* line = qobject_cast<QLineEdit*>(m_editor.data());
    const QString text = line ? line->text() : QString();
    const auto found
        = std::find_if(text.begin(), text.end(), [](QChar c) { return rt::isHiddenControl(c.unicode()); });
    if (found != text.end())
        line->setSelection(int(found - text.begin()), 1);
}

void GridView::entryEdited(const QString& text)
{
    if (m_entryRefused && m_editorIndex.isValid())
        emit refusedEntryEdited(m_editorIndex.row() + 1, m_model->gridColumn(m_editorIndex.column()), text);
}

void GridView::refusedEntryEnds()
{
    if (!std::exchange(m_entryRefused, false) || !m_editorIndex.isValid())
        return;
    emit refusedEntryEnded(m_editorIndex.row() + 1, m_model->gridColumn(m_editorIndex.column()));
}

bool GridView::cellTakesKeys() const
{
    if (entryOpen())
        return true;
    const QModelIndex current = currentIndex();
    return current.isValid() && editTriggers().testFlag(AnyKeyPressed)
        && m_model->flags(current).testFlag(Qt::ItemIsEditable);
}

bool GridView::leavesEntryFor(const QModelIndex& target)
{
    // A handler of the pipeline moving the current cell does not apply the entry again.
    if (m_restoringCurrent || m_inPipeline || !entryOpen() || target == m_editorIndex)
        return true;
    return AcceptText() == 1 || !entryOpen();
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    auto* delegate = static_cast<CellDelegate*>(itemDelegate());
    // Escape (no commit before it) always cancels the entry, whatever was refused before.
    if (hint == QAbstractItemDelegate::RevertModelCache)
        refusedEntryEnds();
    if (delegate->m_rejected && delegate->m_keepFocus && hint != QAbstractItemDelegate::RevertModelCache) {
        // A refused entry keeps the cell's editor open with the typed text.
        delegate->m_rejected = false;
        focusEntry();
        return;
    }
    delegate->m_rejected = false;
    // Tab in the editor of the last (first) cell: the entry is applied, the focus leaves.
    const bool tab
        = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    if (tab && tabLeavesGrid(hint == QAbstractItemDelegate::EditNextItem)) {
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        QWidget::focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
        return;
    }
    QTableView::closeEditor(editor, hint);
}

bool GridView::tabLeavesGrid(bool next) const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return true;
    // The cell Tab would go to, in the order the columns are shown; Qt's own goes round.
    const QModelIndex target
        = const_cast<GridView*>(this)->moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!target.isValid() || target == current)
        return true;
    const auto place = [this](const QModelIndex& i) {
        return std::pair(i.row(), horizontalHeader()->visualIndex(i.column()));
    };
    return next ? place(target) < place(current) : place(target) > place(current);
}

bool GridView::focusNextPrevChild(bool next)
{
    if (tabKeyNavigation() && tabLeavesGrid(next))
        return QWidget::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

int GridView::AcceptText()
{
    if (!entryOpen())
        return 1;
    auto* delegate = static_cast<CellDelegate*>(itemDelegate());
    delegate->m_rejected = false;
    commitData(m_editor);
    if (std::exchange(delegate->m_rejected, false)) {
        // A refused entry keeps the focus in its cell, wherever the focus went meanwhile within
        // its window: the screen shows no typed value as if it were stored.
        if (delegate->m_keepFocus) {
            focusEntry();
        } else {
            // The entry is dropped: its refusal, as told, stands.
            m_entryRefused = false;
            closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
        }
        return -1;
    }
    closeEditor(m_editor, QAbstractItemDelegate::NoHint);
    return 1;
}

// --- focus -------------------------------------------------------------------------------------

bool GridView::holds(const QWidget* w) const
{
    // Crosses window borders: a combo box's list is a popup window of the editor.
    for (; w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

void GridView::focusEntry()
{
    // Another window took the focus (a sheet, a dialog, a message box): it keeps it, and the
    // entry waits in its cell, its text as typed. Taken back, the focus would only be taken again
    // by that window's own activation, and again, without end.
    const QWidget* now = QApplication::focusWidget();
    if (m_editor && (!now || holds(now) || windowOf(now) == windowOf(this)))
        m_editor->setFocus();
}

void GridView::focusMoved(QWidget*, QWidget* now)
{
    // While an entry is being applied the focus may go to a message box and come back: that
    // is no loss of focus (a losefocus there would apply the same entry a second time). The
    // focus comes back after the box's window has gone, through a moment when no widget holds
    // it: only a widget outside the grid taking the focus is a loss.
    if (m_inPipeline || !now)
        return;
    const bool is = holds(now);
    if (m_hasFocus && !is) {
        m_hasFocus = false;
        rt::deliver_event(this, "losefocus");
    } else if (!m_hasFocus && is) {
        m_hasFocus = true;
        rt::deliver_event(this, "getfocus");
    }
}

// --- keys and mouse ----------------------------------------------------------------------------

bool GridView::raiseKey(QObject* receiver, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // One key is raised once: the same event object handed on by the grid down to the editor it
    // opens, or passed on by the editor up to its parents (which do not hold the focus). A new key
    // may reuse the address and the timestamp of the one before (keys a scanner types within one
    // millisecond) and starts at the focus: it is raised all the same.
    const QWidget* last = m_lastKeyReceiver;
    const bool related = last && w != last;
    const bool handedDown = related && last == m_lastKeyFirst && last->isAncestorOf(w);
    const bool passedUp = related && w->isAncestorOf(last) && w != QApplication::focusWidget();
    const bool passedOn = event == m_lastKey && key->timestamp() == m_lastKeyTime && (handedDown || passedUp);
    m_lastKeyReceiver = w;
    if (passedOn)
        return false;
    m_lastKeyFirst = w;
    m_lastKey = event;
    m_lastKeyTime = key->timestamp();
    const rt::KeyCode code = rt::keyCodeOf(*key);
    rt::deliver_event(this, "ue_key", code.key, qint32(code.flags));
    return false;
}

bool GridView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        raiseKey(watched, event);
    if (CellEditActions::pasteEvent(*this, watched, event))
        return true;
    if (swallowed(watched, event))
        return true;
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        pressed(m->position().toPoint(), m->button(), true);
    }
    return QTableView::eventFilter(watched, event);
}

bool GridView::swallowed(QObject* watched, QEvent* event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::MouseButtonRelease)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    const bool inside = w && (w == this || isAncestorOf(w));
    if (t == QEvent::MouseButtonRelease) {
        const bool swallow = m_swallowRelease && inside;
        if (swallow)
            m_swallowRelease = false;
        return swallow;
    }
    // The press whose focus change had the open entry refused: the current cell stays where
    // the editor is, so nothing of the press reaches the grid (nor its release).
    const bool swallow = m_swallowPress && inside;
    m_swallowPress = false;
    m_swallowRelease = swallow;
    return swallow;
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    // A key the editor passes on that moves the current cell applies the open entry before the
    // grid takes the focus from the editor (which would apply it a second time); a refused
    // entry keeps the key from moving anything.
    static const std::pair<int, CursorAction> moves[] = { { Qt::Key_Up, MoveUp }, { Qt::Key_Down, MoveDown },
        { Qt::Key_Left, MoveLeft }, { Qt::Key_Right, MoveRight }, { Qt::Key_Home, MoveHome },
        { Qt::Key_End, MoveEnd }, { Qt::Key_PageUp, MovePageUp }, { Qt::Key_PageDown, MovePageDown } };
    if (entryOpen()) {
        for (const auto& [key, action] : moves) {
            if (event->key() != key)
                continue;
            const QModelIndex target = moveCursor(action, event->modifiers());
            if (target.isValid() && target != currentIndex() && !leavesEntryFor(target)) {
                event->accept();
                return;
            }
        }
    }
    QTableView::keyPressEvent(event);
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    pressed(event->position().toPoint(), event->button(), false);
    QTableView::mousePressEvent(event);
}

void GridView::pressed(const QPoint& pos, Qt::MouseButton button, bool header)
{
    const int section = columnAt(pos.x());
    QString object;
    int row = 0;
    if (header) {
        if (section >= 0)
            object = m_model->fieldName(section) + QStringLiteral("_t");
    } else {
        const int r = rowAt(pos.y());
        row = r < 0 ? 0 : r + 1;
        if (row > 0 && section >= 0)
            object = m_model->fieldName(section);
    }
    if (button == Qt::LeftButton)
        rt::deliver_event(this, "clicked", qint32(pos.x()), qint32(pos.y()), qint32(row), object);
    else if (button == Qt::RightButton)
        rt::deliver_event(this, "rbuttondown", qint32(pos.x()), qint32(pos.y()), qint32(row), object);
}

// --- printing and edit actions --------------------------------------------------------------------

QString GridView::Modify(const QString& assignments)
{
    const QString answer = m_grid.Modify(assignments);
    refresh();
    return answer;
}

void GridView::syncPreview()
{
    const bool on = m_grid.property(QStringLiteral("datawindow.print.preview")).value_or(QString()) == u"yes";
    if (!on) {
        if (m_preview)
            m_preview->hide();
        return;
    }
    if (!m_preview)
        m_preview = new PrintPreview(this);
    m_preview->setPages(std::make_shared<GridPrinter>(*this));
    m_preview->setZoom(
        m_grid.property(QStringLiteral("datawindow.print.preview.zoom")).value_or(QString()).toInt());
    m_preview->setRulers(
        m_grid.property(QStringLiteral("datawindow.print.preview.rulers")).value_or(QString()) == u"yes");
    m_preview->setGeometry(rect());
    m_preview->show();
    m_preview->raise();
}

void GridView::setPrintNotice(const QString& notice)
{
    if (notice == m_printNotice)
        return;
    m_printNotice = notice;
    syncPreview();
}

int GridView::Print()
{
    return GridPrinter::print(*this);
}

int GridView::PrintTo(const QString& printer)
{
    return GridPrinter::printTo(*this, printer);
}

int GridView::PrintSetup()
{
    return GridPrinter::printSetup(QApplication::activeWindow());
}

long GridView::Copy()
{
    return CellEditActions::copy(*this);
}

long GridView::Cut()
{
    return CellEditActions::cut(*this);
}

long GridView::Paste()
{
    return CellEditActions::paste(*this);
}

} // namespace gridview
