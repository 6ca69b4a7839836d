#include "platform/gridview/GridView.h"

#include "platform/gridview/GridModel.h"

#include "platform/grid/CoreBridge.h"
#include "platform/object/Events.h"
#include "platform/object/KeyCodes.h"
#include "platform/object/MessageBox.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaProperty>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace gridview {

// Hands every commit of the in-place editor to the view's pipeline; the model is never written.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(GridView* view)
        : QStyledItemDelegate(view)
        , m_view(view)
    {
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        m_view->m_editor = editor;
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const QByteArray prop = editor->metaObject()->userProperty().name();
        const QString text = editor->property(prop.isEmpty() ? "text" : prop.constData()).toString();
        m_rejected = m_view->acceptEdit(index.row() + 1, index.column(), text) == -1;
    }
    mutable bool m_rejected = false;
    mutable bool m_keepFocus = false;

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

} // namespace

GridView::GridView(QWidget* parent)
    : QTableView(parent)
{
    m_model = new GridModel(m_grid, this);
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::NoSelection); // the engine's selected rows are drawn instead
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
        | QAbstractItemView::AnyKeyPressed);
    horizontalHeader()->viewport()->installEventFilter(this);
    qApp->installEventFilter(this);
}

GridView::~GridView()
{
    qApp->removeEventFilter(this);
}

int GridView::setDataObject(const QString& name)
{
    const int rc = m_grid.setDataObject(name);
    refresh();
    return rc;
}

void GridView::refresh()
{
    const QModelIndex current = currentIndex();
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
            connect(b, &QPushButton::pressed, this, [this, name = o.name] {
                rt::deliver_event(this, "buttonclicked", qint32(GetRow()), qint32(0), name);
            });
            m_buttons.push_back(b);
        }
        horizontalHeader()->setMinimumHeight(intProperty(m_grid, QStringLiteral("datawindow.header.height"), 0));
        for (int s = 0; s < m_model->columnCount(); ++s) {
            const int w = intProperty(m_grid, m_model->fieldName(s) + QStringLiteral(".width"), 0);
            if (w > 0)
                setColumnWidth(s, w);
        }
    }
    layoutButtons();
    if (current.isValid() && current.row() < m_model->rowCount() && current.column() < m_model->columnCount())
        selectionModel()->setCurrentIndex(m_model->index(current.row(), current.column()), QItemSelectionModel::NoUpdate);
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
        b->setVisible(m_grid.property(name + QStringLiteral(".visible")).value_or(QStringLiteral("1")) != u"0");
    }
}

void GridView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    layoutButtons();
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
            selectionModel()->setCurrentIndex(m_model->index(std::max(currentIndex().row(), 0), s), QItemSelectionModel::NoUpdate);
            return 1;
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

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid() && current.row() != previous.row())
        rt::deliver_event(this, "rowfocuschanged", qint32(current.row() + 1));
    if (current.isValid() && current.column() != previous.column())
        rt::deliver_event(this, "itemfocuschanged", qint32(current.row() + 1), m_model->fieldName(current.column()));
}

// --- editing -----------------------------------------------------------------------------------

int GridView::acceptEdit(int row, int section, const QString& text)
{
    const int column = m_model->gridColumn(section);
    if (row < 1 || row > m_grid.RowCount() || column < 1 || column > m_grid.columnCount())
        return -1;
    const QString name = m_model->fieldName(section);
    auto* delegate = static_cast<CellDelegate*>(itemDelegate());
    delegate->m_keepFocus = true;
    const std::optional<rt::Value> value = grid::bridge::valueFromText(m_grid.columnType(column), text);
    if (!value) {
        const qint32 rc = rt::deliver_event(this, "itemerror", qint32(row), name, text).value_or(0);
        if (rc == 2) {
            m_grid.SetItem(row, column, grid::bridge::nullOf(m_grid.columnType(column)));
            delegate->m_keepFocus = false;
            const QModelIndex changed = m_model->index(row - 1, section);
            emit m_model->dataChanged(changed, changed);
            return 1;
        }
        if (rc == 0)
            rt::MessageBox(QStringLiteral("Data Window Error"),
                QStringLiteral("Item '%1' does not pass validation test.").arg(text), rt::Icon::StopSign);
        delegate->m_keepFocus = rc != 3;
        return -1;
    }
    const qint32 rc = rt::deliver_event(this, "itemchanged", qint32(row), name, text).value_or(0);
    if (rc == 1 || rc == 2) {
        delegate->m_keepFocus = rc == 1;
        return -1;
    }
    delegate->m_keepFocus = false;
    if (m_grid.SetItem(row, column, *value) != 1)
        return -1;
    const QModelIndex changed = m_model->index(row - 1, section);
    emit m_model->dataChanged(changed, changed);
    return 1;
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    auto* delegate = static_cast<CellDelegate*>(itemDelegate());
    if (delegate->m_rejected && delegate->m_keepFocus) {
        // A refused entry keeps the cell's editor open with the typed text.
        delegate->m_rejected = false;
        editor->setFocus();
        return;
    }
    delegate->m_rejected = false;
    QTableView::closeEditor(editor, hint);
}

int GridView::AcceptText()
{
    if (!m_editor)
        return 1;
    auto* delegate = static_cast<CellDelegate*>(itemDelegate());
    delegate->m_rejected = false;
    commitData(m_editor);
    if (delegate->m_rejected) {
        if (!delegate->m_keepFocus)
            closeEditor(m_editor, QAbstractItemDelegate::RevertModelCache);
        return -1;
    }
    closeEditor(m_editor, QAbstractItemDelegate::NoHint);
    return 1;
}

// --- keys and mouse ----------------------------------------------------------------------------

bool GridView::raiseKey(QObject* receiver, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(receiver);
    if (!w || (w != this && !isAncestorOf(w)))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (event == m_lastKey && key->timestamp() == m_lastKeyTime)
        return false; // the same key passed on from the editor to the grid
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
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* m = static_cast<QMouseEvent*>(event);
        pressed(m->position().toPoint(), m->button(), true);
    }
    return QTableView::eventFilter(watched, event);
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

} // namespace gridview
