#include "platform/gridview/GridModel.h"

#include "platform/core/StringFormat.h"

#include <QApplication>
#include <QPalette>

namespace gridview {

GridModel::GridModel(grid::DataGrid& grid, QObject* parent)
    : QAbstractTableModel(parent)
    , m_grid(grid)
{
    refresh();
}

void GridModel::refresh()
{
    beginResetModel();
    m_fields.clear();
    if (const grid::Definition* def = m_grid.definition()) {
        for (const grid::ObjectDef& o : def->objects) {
            if (o.type != u"column" && o.type != u"compute")
                continue;
            const QString band = m_grid.property(o.name + QStringLiteral(".band")).value_or(QStringLiteral("detail"));
            const QString visible = m_grid.property(o.name + QStringLiteral(".visible")).value_or(QStringLiteral("1"));
            if ((band != u"detail" && band != u"?") || visible == u"0")
                continue;
            const bool computed = o.type == u"compute";
            const int column = computed ? m_grid.columnCount() + def->computeIndex(o.name) + 1 : m_grid.columnNumber(o.name);
            m_fields.push_back({ o.name, column, computed });
        }
    }
    endResetModel();
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_grid.RowCount();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_fields.size());
}

int GridModel::gridColumn(int section) const
{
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
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (name.compare(m_fields[i].name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_grid.RowCount() || index.column() >= int(m_fields.size()))
        return {};
    const Field& f = m_fields[std::size_t(index.column())];
    const int row = index.row() + 1;
    switch (role) {
    case Qt::DisplayRole: {
        const rt::Value v = m_grid.getItem(row, f.gridColumn);
        if (v.isNull())
            return QString();
        const QString format = m_grid.property(f.name + QStringLiteral(".format")).value_or(QString());
        return format.isEmpty() || format == u"?" ? rt::String(v) : rt::String(v, format);
    }
    case Qt::EditRole: {
        const rt::Value v = m_grid.getItem(row, f.gridColumn);
        return v.isNull() ? QString() : rt::String(v);
    }
    case Qt::BackgroundRole:
        if (m_grid.IsSelected(row))
            return QApplication::palette().brush(QPalette::Highlight);
        return {};
    case Qt::ForegroundRole:
        if (m_grid.IsSelected(row))
            return QApplication::palette().brush(QPalette::HighlightedText);
        return {};
    case Qt::TextAlignmentRole: {
        const grid::ColKind k = f.computed ? grid::ColKind::Char : m_grid.columnType(f.gridColumn).kind;
        const bool number = f.computed ? m_grid.getItem(row, f.gridColumn).isNumeric()
                                       : k == grid::ColKind::Number || k == grid::ColKind::Decimal || k == grid::ColKind::Real;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default: return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(m_fields.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString name = m_fields[std::size_t(section)].name;
    const auto text = m_grid.property(name + QStringLiteral("_t.text"));
    return text && *text != u"?" && *text != u"!" ? *text : name;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const Field& field = m_fields[std::size_t(index.column())];
    if (field.computed)
        return f;
    const QString protect = m_grid.property(field.name + QStringLiteral(".protect")).value_or(QStringLiteral("0"));
    if (m_grid.evaluateFlag(protect == u"?" ? QStringLiteral("0") : protect, index.row() + 1) != 1)
        f |= Qt::ItemIsEditable;
    return f;
}

} // namespace gridview
