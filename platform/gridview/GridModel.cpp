/*
 * A Qt table model over a grid::DataGrid. Its columns are the definition's column and compute
 * objects in the detail band that are not hidden outright (m_fields), and its rows are the Primary
 * rows the view has been told of (m_rows). The engine reports each change after it is made,
 * through the observer m_watch and the methods under "what the engine tells". These turn the
 * reports into Qt's begin/end notifications: m_shift maps view rows to engine rows while a
 * notification runs, and m_movedOut holds the first half of a move until its insertion arrives.
 * Between beginRetrieve and endRetrieve, m_rows trails the engine and rows are announced in steps.
 * data, flags and headerData read values, formats, colours and the protect and visible expressions
 * from the engine on every call.
 */
#include "platform/gridview/GridModel.h"

#include "platform/core/HiddenControls.h"
#include "platform/core/StringFormat.h"
#include "platform/grid/CoreBridge.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace gridview {

namespace {

// Two values are the same entry when both are numbers of equal value, or when their texts are
// equal (code tables and child lists of text keys compare exactly, letter case included).
bool sameValue(const rt::Value& a, const rt::Value& b)
{
    // A null never matches, not even another null, so a null cell finds no entry in a code table
    // or child list.
    if (a.isNull() || b.isNull())
        return false;
    // Numbers compare by value, so an integer 5 and a decimal 5.00 are the same entry.
    if (a.isNumeric() && b.isNumeric())
        return a.toDecimal() == b.toDecimal();
    return rt::String(a) == rt::String(b);
}

GridModel::Choice splitEntry(const QString& entry)
{
    // "Yes\tY" splits into display "Yes" and data "Y"; an entry without a tab is both.
    const qsizetype tab = entry.indexOf(u'\t');
    if (tab < 0)
        return { entry, entry };
    return { entry.left(tab), entry.mid(tab + 1) };
}

// The drop-down definition of a column (nullptr for other columns and computed fields).
const grid::ColumnDef* dropDownOf(const grid::DataGrid& g, int gridColumn)
{
    const grid::Definition* def = g.definition();
    // Grid columns are 1-based; a number past columnCount() belongs to a computed field and has no
    // drop-down.
    if (!def || gridColumn < 1 || gridColumn > g.columnCount())
        return nullptr;
    const grid::ColumnDef& c = def->columns[std::size_t(gridColumn - 1)];
    return c.editStyle == u"dddw" ? &c : nullptr;
}

} // namespace

GridModel::GridModel(grid::DataGrid& grid, QObject* parent)
    : QAbstractTableModel(parent)
    , m_grid(grid)
    , m_def(grid.definition())
    , m_fields(readFields())
    , m_rows(grid.RowCount())
{
    m_grid.setChangeObserver(&m_watch);
}

GridModel::~GridModel()
{
    // The observer is cleared only while it is still this model's own, so another observer set on
    // the same grid stays in place.
    if (m_grid.changeObserver() == &m_watch)
        m_grid.setChangeObserver(nullptr);
}

std::vector<GridModel::Field> GridModel::readFields() const
{
    std::vector<Field> fields;
    const grid::Definition* def = m_grid.definition();
    if (!def)
        return fields;
    for (std::size_t k = 0; k < def->objects.size(); ++k) {
        const grid::ObjectDef& o = def->objects[k];
        if (o.type != u"column" && o.type != u"compute")
            continue;
        // A missing band counts as detail, and "?" is accepted as detail too.
        const QString band
            = m_grid.property(o.name + QStringLiteral(".band")).value_or(QStringLiteral("detail"));
        const QString visible
            = m_grid.property(o.name + QStringLiteral(".visible")).value_or(QStringLiteral("1"));
        // Only a visible of exactly "0" leaves the field out; an expression keeps it, and
        // shownOnRow decides per row.
        if ((band != u"detail" && band != u"?") || visible == u"0")
            continue;
        const bool computed = o.type == u"compute";
        // Computed fields are numbered after the real columns: with 5 columns, computeIndex 0
        // gives 6.
        const int column
            = computed ? m_grid.columnCount() + def->computeIndex(o.name) + 1 : m_grid.columnNumber(o.name);
        // Alignment is a layout choice of the definition, not changed at run time.
        bool ok = false;
        const int align = o.props.value(QStringLiteral("alignment")).toInt(&ok);
        // Alignments 0 to 2 are kept; anything else becomes -1, which leaves alignment to the
        // value's type in data(). The object index k is what refresh() matches fields by.
        fields.push_back({ o.name, column, computed, ok && align >= 0 && align <= 2 ? align : -1, int(k) });
    }
    return fields;
}

void GridModel::refresh()
{
    std::vector<Field> fields = readFields();
    if (m_grid.definition() != m_def) {
        // A new definition means a full reset; during a retrieval it keeps no more rows than were
        // already announced.
        resetRows(m_retrieving ? std::min(m_rows, m_grid.RowCount()) : m_grid.RowCount());
        return;
    }
    ++m_announcing;
    // Both lists follow the definition's object order: the fields no longer shown go, then the
    // fields newly shown come in at their places.
    for (int i = int(m_fields.size()) - 1; i >= 0; --i) {
        // Walks backwards so erasing column i leaves the indexes still to check in place.
        const int object = m_fields[std::size_t(i)].object;
        if (std::none_of(fields.begin(), fields.end(), [&](const Field& f) { return f.object == object; })) {
            beginRemoveColumns(QModelIndex(), i, i);
            m_fields.erase(m_fields.begin() + i);
            endRemoveColumns();
        }
    }
    for (std::size_t j = 0; j < fields.size(); ++j) {
        // Both lists are in object order, so a mismatch at j means fields[j] is new: old objects
        // [2,5] against new [2,3,5] insert 3 at section 1, and 5 then matches at 2. A match is
        // still overwritten to pick up a new column number or alignment.
        if (j < m_fields.size() && m_fields[j].object == fields[j].object) {
            m_fields[j] = fields[j];
            continue;
        }
        beginInsertColumns(QModelIndex(), int(j), int(j));
        m_fields.insert(m_fields.begin() + std::ptrdiff_t(j), fields[j]);
        endInsertColumns();
    }
    --m_announcing;
    if (!m_fields.empty()) {
        // Formats, colours and captions may all have changed, so every cell and every header
        // section is marked changed.
        if (m_rows > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
}

void GridModel::resetRows(int rows)
{
    ++m_announcing;
    beginResetModel();
    // A half-announced move no longer applies once the model is reset.
    m_movedOut.reset();
    m_rows = rows;
    m_def = m_grid.definition();
    m_fields = readFields();
    endResetModel();
    --m_announcing;
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

void GridModel::beginRetrieve()
{
    // The view starts empty, and m_retrieving keeps later reports from jumping to the engine's
    // full count.
    resetRows(0);
    m_retrieving = true;
}

void GridModel::announceRows()
{
    if (!m_retrieving)
        return;
    const int rows = m_grid.RowCount();
    // For example, with 100 rows shown and 250 in the engine, this announces rows 101 to 250 as
    // inserted.
    if (rows > m_rows)
        inserted(m_rows + 1, rows - m_rows);
}

void GridModel::endRetrieve(bool reread)
{
    // A reread resets everything at once; otherwise the rows still unannounced come in as one
    // insertion.
    if (reread) {
        m_retrieving = false;
        resetRows(m_grid.RowCount());
        return;
    }
    announceRows();
    m_retrieving = false;
}

// --- what the engine tells ----------------------------------------------------------------------

void GridModel::changed(int first, int last)
{
    // Rows the view has not been told of yet are left out; engine rows 3 to 5 become view rows 2
    // to 4.
    last = std::min(last, m_rows);
    if (first < 1 || first > last || m_fields.empty())
        return;
    emit dataChanged(index(first - 1, 0), index(last - 1, columnCount() - 1));
}

// The engine tells a change once it is made, but Qt's views and persistent indexes hear of it
// before the rows move (rowsAboutToBeInserted/Removed): until the announcement ends, the view's
// rows answer from where they are in the engine now (engineRow). Rows on their way out are gone
// from Primary and answer nothing.
int GridModel::engineRow(int row) const
{
    // With no shift, a view row is the engine row one lower.
    if (!m_shift)
        return row;
    const Shift& s = *m_shift;
    if (s.removedAt >= 0) {
        if (row >= s.removedAt && row < s.removedAt + s.count)
            return s.insertedAt >= 0 ? s.insertedAt + row - s.removedAt : -1;
        if (row >= s.removedAt + s.count)
            row -= s.count;
    }
    if (s.insertedAt >= 0 && row >= s.insertedAt)
        row += s.count;
    return row;
}

void GridModel::announceInsert(int at, int count)
{
    ++m_announcing;
    m_shift = Shift { -1, at, count };
    // The shift lasts only through beginInsertRows; it is dropped before m_rows grows, because the
    // rows then belong to the view.
    beginInsertRows(QModelIndex(), at, at + count - 1);
    m_shift.reset();
    m_rows += count;
    endInsertRows();
    --m_announcing;
}

void GridModel::announceRemove(const Shift& shift)
{
    ++m_announcing;
    m_shift = shift;
    // The shift is active while Qt handles the rows about to be removed, so lookups during that
    // call skip or follow them.
    beginRemoveRows(QModelIndex(), shift.removedAt, shift.removedAt + shift.count - 1);
    // Rows a move took out are still to come in: until then the view has fewer than the engine.
    if (shift.insertedAt >= 0)
        m_shift = Shift { -1, shift.insertedAt, shift.count };
    else
        m_shift.reset();
    // m_rows drops before endRemoveRows, so the view's count matches the rows left once the
    // removal ends.
    m_rows -= shift.count;
    endRemoveRows();
    --m_announcing;
}

void GridModel::inserted(int first, int count)
{
    // The second half of a move within Primary: only now is it known where the rows went.
    if (m_movedOut) {
        // The removal is announced only now, with its destination filled in, so the moved rows
        // read from their new place while Qt is told they leave.
        Shift out = *std::exchange(m_movedOut, std::nullopt);
        out.insertedAt = first - 1;
        announceRemove(out);
    }
    // Rows a retrieval has not shown yet are announced with the rest of it.
    if (first < 1 || count < 1 || first > m_rows + 1)
        return;
    announceInsert(first - 1, count);
}

void GridModel::removed(int first, int count)
{
    // The range is clipped to the rows the view has: removing 5 from row 10 with 12 shown removes
    // 3.
    const int last = std::min(first + count - 1, m_rows);
    if (first < 1 || first > last)
        return;
    const Shift out { first - 1, -1, last - first + 1 };
    // A move within Primary is told as removed and then inserted, both once the rows stand at
    // their new place: Primary has not lost them, and they are announced when that place is told.
    if (!m_retrieving && m_grid.RowCount() != m_rows - out.count) {
        m_movedOut = out;
        return;
    }
    announceRemove(out);
}

void GridModel::rearranging()
{
    ++m_announcing;
    emit layoutAboutToBeChanged();
    // Each persistent index is tied to its row's storage number, which stays the same while rows
    // are reordered; indexes past the engine's rows get -1.
    m_kept = persistentIndexList();
    m_keptRows.clear();
    for (const QModelIndex& i : std::as_const(m_kept))
        m_keptRows.push_back(i.row() < m_grid.RowCount()
                ? std::int64_t(m_grid.storageRow(i.row() + 1, grid::Buffer::Primary))
                : -1);
}

void GridModel::rearranged()
{
    const int rows = m_retrieving ? std::min(m_rows, m_grid.RowCount()) : m_grid.RowCount();
    // Where each kept row is now: one pass over the rows, for the few rows views keep.
    std::unordered_map<std::uint32_t, int> now;
    // Each kept storage row starts unplaced (-1); left counts those still to find, so the scan
    // stops as soon as all are placed.
    for (const std::int64_t r : m_keptRows)
        if (r >= 0)
            now.emplace(std::uint32_t(r), -1);
    std::size_t left = now.size();
    for (int row = 0; left > 0 && row < rows; ++row) {
        const auto it = now.find(m_grid.storageRow(row + 1, grid::Buffer::Primary));
        // The first row found for a storage number wins.
        if (it != now.end() && it->second < 0) {
            it->second = row;
            --left;
        }
    }
    QModelIndexList to;
    to.reserve(m_kept.size());
    for (qsizetype k = 0; k < m_kept.size(); ++k) {
        const QModelIndex& from = m_kept[k];
        int row = m_keptRows[std::size_t(k)] >= 0 ? now[std::uint32_t(m_keptRows[std::size_t(k)])] : -1;
        if (row < 0)
            row = std::min(from.row(), rows - 1); // its row left Primary: the number stays
        to << (row >= 0 ? createIndex(row, from.column()) : QModelIndex());
    }
    m_rows = rows;
    // Qt requires persistent indexes to be moved between layoutAboutToBeChanged and layoutChanged.
    changePersistentIndexList(m_kept, to);
    m_kept.clear();
    m_keptRows.clear();
    emit layoutChanged();
    --m_announcing;
}

void GridModel::replaced()
{
    // A retrieval in steps announces its rows itself; only rows gone or a new definition here.
    const int rows = m_grid.RowCount();
    // During a retrieval, a replacement that only adds rows under the same definition is left to
    // announceRows.
    if (m_retrieving && rows >= m_rows && m_grid.definition() == m_def)
        return;
    resetRows(m_retrieving ? std::min(m_rows, rows) : rows);
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

int GridModel::gridColumn(int section) const
{
    // A section out of range gives column 0, which no engine column has.
    return section >= 0 && section < int(m_fields.size()) ? m_fields[std::size_t(section)].gridColumn : 0;
}

QString GridModel::fieldName(int section) const
{
    return section >= 0 && section < int(m_fields.size()) ? m_fields[std::size_t(section)].name : QString();
}

bool GridModel::isComputed(int section) const
{
    return section >= 0 && section < int(m_fields.size()) && m_fields[std::size_t(section)].computed;
}

int GridModel::sectionOf(QStringView name) const
{
    // Names match regardless of letter case; -1 when no section has the name.
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (name.compare(m_fields[i].name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool GridModel::isChoiceColumn(int section) const
{
    if (section < 0 || section >= int(m_fields.size()) || m_fields[std::size_t(section)].computed)
        return false;
    const int column = m_fields[std::size_t(section)].gridColumn;
    // A drop-down or a non-empty code table makes a choice column; computed fields never are one.
    return dropDownOf(m_grid, column) || !m_grid.codeTable(column).isEmpty();
}

bool GridModel::choiceAllowsTyping(int section) const
{
    const int column = gridColumn(section);
    const grid::Definition* def = m_grid.definition();
    // Computed sections have a column past columnCount(), so they never allow typing.
    return def && column >= 1 && column <= m_grid.columnCount()
        && def->columns[std::size_t(column - 1)].allowEdit;
}

std::vector<GridModel::Choice> GridModel::choices(int section) const
{
    std::vector<Choice> out;
    if (!isChoiceColumn(section))
        return out;
    const int column = m_fields[std::size_t(section)].gridColumn;
    if (const grid::ColumnDef* dd = dropDownOf(m_grid, column)) {
        // GetChild is non-const because it may create the child list, so the const model casts its
        // reference away; a missing child gives no choices.
        grid::DataGrid* child = const_cast<grid::DataGrid&>(m_grid).GetChild(dd->name);
        if (!child)
            return out;
        for (int r = 1; r <= child->RowCount(); ++r) {
            const rt::Value data = child->getItem(r, dd->dataColumn);
            const rt::Value shown = child->getItem(r, dd->displayColumn);
            out.push_back({ shown.isNull() ? QString() : rt::String(shown),
                data.isNull() ? QString() : rt::String(data) });
        }
        return out;
    }
    for (const QString& entry : m_grid.codeTable(column))
        out.push_back(splitEntry(entry));
    return out;
}

QString GridModel::displayText(int row, const Field& f) const
{
    // A null value shows as empty, whatever the edit style.
    const rt::Value v = m_grid.getItem(row, f.gridColumn);
    if (v.isNull())
        return QString();
    if (!f.computed) {
        if (const grid::ColumnDef* dd = dropDownOf(m_grid, f.gridColumn)) {
            // GetChild creates the child list on first use; it belongs to the engine.
            if (grid::DataGrid* child = const_cast<grid::DataGrid&>(m_grid).GetChild(dd->name)) {
                const int data = child->columnNumber(dd->dataColumn);
                const int display = child->columnNumber(dd->displayColumn);
                // The child's columns are looked up by name; if either is missing the loop never
                // runs and the stored value shows as it is.
                for (int r = 1; data > 0 && display > 0 && r <= child->RowCount(); ++r)
                    if (sameValue(child->getItem(r, data), v)) {
                        const rt::Value shown = child->getItem(r, display);
                        return shown.isNull() ? QString() : rt::String(shown);
                    }
            }
            return rt::String(v);
        }
        const QStringList table = m_grid.codeTable(f.gridColumn);
        if (!table.isEmpty()) {
            const grid::ColumnType type = m_grid.columnType(f.gridColumn);
            for (const QString& entry : table) {
                const Choice c = splitEntry(entry);
                // Each entry's data text is converted to the column's type first, so "1" in the
                // table matches an integer 1 in the cell.
                const std::optional<rt::Value> data = grid::bridge::valueFromText(type, c.data);
                if (data && sameValue(*data, v))
                    return c.display;
            }
            return rt::String(v);
        }
    }
    const QString format = m_grid.property(f.name + QStringLiteral(".format")).value_or(QString());
    // An empty format or "?" shows the value's plain text.
    return format.isEmpty() || format == u"?" ? rt::String(v) : rt::String(v, format);
}

bool GridModel::shownOnRow(int row, const Field& f) const
{
    const QString visible
        = m_grid.property(f.name + QStringLiteral(".visible")).value_or(QStringLiteral("1"));
    // "1" or "?" always shows; any other text is evaluated as an expression for this row.
    if (visible == u"1" || visible == u"?")
        return true;
    return m_grid.evaluateFlag(visible, row) == 1;
}

std::optional<QColor> GridModel::colorOf(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qlonglong c = text->trimmed().toLongLong(&ok);
    // A colour is a whole number from 0 to 0xFFFFFF with red in the low byte: 65280 gives (0, 255,
    // 0). Anything else gives nothing, and the caller falls back to the palette.
    if (!ok || c < 0 || c > 0xFFFFFF)
        return std::nullopt;
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    // engineRow gives -1 for a row on its way out, which makes row 0 and so no data.
    const int row = index.isValid() ? engineRow(index.row()) + 1 : 0;
    if (row < 1 || row > m_grid.RowCount() || index.column() >= int(m_fields.size()))
        return {};
    const Field& f = m_fields[std::size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        // What is stored shows as it is: a control character or a bidirectional control in it
        // (another program may have stored one) shows as its abbreviation, "<RLO>", rather than
        // acting on the text around it.
        return shownOnRow(row, f) ? rt::withHiddenControlsShown(displayText(row, f)) : QString();
    case Qt::EditRole: {
        const rt::Value v = m_grid.getItem(row, f.gridColumn);
        return v.isNull() ? QString() : rt::String(v);
    }
    case Qt::BackgroundRole:
        // A selected row shows the palette's highlight in place of the column's own colours.
        if (m_grid.IsSelected(row))
            return QApplication::palette().brush(QPalette::Highlight);
        if (const auto c = colorOf(m_grid.property(f.name + QStringLiteral(".background.color"))))
            return QBrush(*c);
        return {};
    case Qt::ForegroundRole:
        if (m_grid.IsSelected(row))
            return QApplication::palette().brush(QPalette::HighlightedText);
        if (const auto c = colorOf(m_grid.property(f.name + QStringLiteral(".color"))))
            return QBrush(*c);
        return {};
    case Qt::TextAlignmentRole: {
        if (f.alignment >= 0) {
            // The definition's 0, 1 and 2 stand for left, right and centre.
            const Qt::Alignment h[] = { Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter };
            return QVariant::fromValue(Qt::AlignVCenter | h[f.alignment]);
        }
        // A computed field is judged by its value on this row, a column by its type; choice
        // columns stay left, since they show display text.
        const bool number = f.computed ? m_grid.getItem(row, f.gridColumn).isNumeric()
                                       : grid::traitsOf(m_grid.columnType(f.gridColumn).kind).numeric();
        return QVariant::fromValue(
            Qt::AlignVCenter | (number && !isChoiceColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Vertical sections carry no text; only the row m_indicatorRow (1-based, 0 for none) gets
        // the hand.
        if (role == Qt::DisplayRole)
            return QString();
        if (role == Qt::DecorationRole && m_indicatorRow > 0 && section == m_indicatorRow - 1)
            return handPixmap();
        return {};
    }
    if (role != Qt::DisplayRole || section < 0 || section >= int(m_fields.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString name = m_fields[std::size_t(section)].name;
    const auto text = m_grid.property(name + QStringLiteral("_t.text"));
    // The caption comes from the text object named after the field with "_t"; if it is missing or
    // holds "?" or "!", the field's own name is shown.
    return text && *text != u"?" && *text != u"!" ? *text : name;
}

void GridModel::setIndicatorRow(int row)
{
    if (row == m_indicatorRow)
        return;
    const int before = m_indicatorRow;
    m_indicatorRow = row;
    const int last = rowCount() - 1;
    // Both the old and the new row are repainted; a row outside the ones shown, or 0, is skipped.
    for (const int r : { before - 1, row - 1 })
        if (r >= 0 && r <= last)
            emit headerDataChanged(Qt::Vertical, r, r);
}

QPixmap GridModel::handPixmap()
{
    // A hand pointing right at the row: palm on the left, the index finger stretched out.
    QPixmap pm(16, 12);
    // A transparent background lets the header's own colour show around the hand; the pixmap is
    // drawn anew on each call.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(1.5, 3.5, 7, 7.5), 2, 2); // palm and curled fingers
    hand.addRoundedRect(QRectF(6.5, 3.5, 8.5, 2.5), 1.2, 1.2); // index finger
    hand.addRoundedRect(QRectF(3.5, 1.0, 4, 3), 1.2, 1.2); // thumb
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 255, 224));
    p.drawPath(hand.simplified());
    // The two short lines mark the curled fingers on the palm.
    p.drawLine(QPointF(4.5, 6.8), QPointF(8.5, 6.8));
    p.drawLine(QPointF(4.5, 8.8), QPointF(8.5, 8.8));
    return pm;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    const int row = index.isValid() ? engineRow(index.row()) + 1 : 0;
    if (row < 1 || row > m_grid.RowCount() || index.column() >= int(m_fields.size()))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Field& field = m_fields[std::size_t(index.column())];
    // Computed fields, and fields hidden on this row, can be selected but never edited.
    if (field.computed || !shownOnRow(row, field))
        return f;
    const QString protect
        = m_grid.property(field.name + QStringLiteral(".protect")).value_or(QStringLiteral("0"));
    // A protect of "?" counts as unprotected; the cell is editable unless the expression gives 1
    // for this row.
    if (m_grid.evaluateFlag(protect == u"?" ? QStringLiteral("0") : protect, row) != 1)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace gridview
