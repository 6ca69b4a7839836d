// u_dw: set-up, settings, helper objects, the focus, status, trim and item-error events, the
// database events and the grid control functions. Keys and the quick find are in u_dw_keys.cpp,
// selection, clicks and header buttons in u_dw_clicks.cpp.
#include "ancestor/u_dw.h"

#include "ancestor/DbErrorReport_p.h"
#include "ancestor/FrameMicrohelp.h"
#include "ancestor/GridSave.h"
#include "ancestor/u_filter.h"
#include "ancestor/u_sort.h"
#include "ancestor/u_toggle.h"
#include "platform/core/HiddenControls.h"
#include "platform/core/QuotedText.h"
#include "platform/core/TextFunctions.h"
#include "platform/grid/CoreBridge.h"
#include "platform/grid/Definition.h"
#include "platform/object/Events.h"
#include "util/registry/f_get_registry_setting.h"
#include "util/text/f_get_next_parm.h"

#include <QScopedValueRollback>

u_dw::u_dw(QWidget* parent, const QString& name)
    : GridAncestor(parent, name)
    , m_save(std::make_unique<GridSave>(*this))
{
    engine().setEvents(this);
    connect(this, &gridview::GridView::entryTaken, this, &u_dw::refusalNoLongerHolds);
    connect(this, &gridview::GridView::refusedEntryEnded, this, &u_dw::showColumnHelp);
    connect(this, &gridview::GridView::refusedEntryEdited, this, &u_dw::followRefusedEntry);
}

u_dw::~u_dw()
{
    engine().setEvents(nullptr);
}

// --- settings ----------------------------------------------------------------------------------

qint16 u_dw::uf_set_selection_mode(const rt::Nullable<QString>& mode, const rt::Nullable<QString>& title,
    const rt::Nullable<QString>& section, const rt::Nullable<QString>& description)
{
    const QString first = rt::Lower(rt::Left(rt::Trim(mode.value_or(QString())), 1));
    ibool_row_select = first == u"s" || first == u"m";
    ibool_multi_select = first == u"m";
    is_title = rt::Trim(title.value_or(QString()));
    is_registry_section = rt::Trim(section.value_or(QString()));
    is_description = rt::Trim(description.value_or(QString()));
    return 1;
}

qint16 u_dw::uf_find_spec(rt::Nullable<bool> quick_find, const rt::Nullable<QString>& find_text)
{
    ibool_quick_find = rt::isTrue(quick_find);
    rt::Nullable<QString> spec = find_text;
    const QString defaults = f_get_next_parm(spec, QStringLiteral(";")).value_or(QString());
    QString valueName = rt::Trim(f_get_next_parm(spec, QStringLiteral(";")).value_or(QString()));
    if (valueName.isEmpty())
        valueName = QStringLiteral("find");
    is_find_value_name = valueName;

    QString savedText;
    qint16 number = 0;
    f_get_registry_setting(
        is_registry_section, is_find_value_name, QStringLiteral("string"), savedText, number);
    rt::Nullable<QString> saved = savedText;
    const QString savedColumns = rt::Trim(f_get_next_parm(saved, QStringLiteral(";")).value_or(QString()));
    const QString savedFlag = rt::Trim(f_get_next_parm(saved, QStringLiteral(";")).value_or(QString()));

    // Split at "/" from the left: the first two pieces trimmed, the rest (further "/" included)
    // as it stands.
    const QString columns = savedColumns.isEmpty() ? defaults : savedColumns;
    is_find_column_2.clear();
    is_find_column_3.clear();
    const qsizetype slash1 = columns.indexOf(u'/');
    if (slash1 < 0) {
        is_find_column_1 = columns;
    } else {
        is_find_column_1 = rt::Trim(columns.left(slash1));
        const qsizetype slash2 = columns.indexOf(u'/', slash1 + 1);
        if (slash2 < 0) {
            is_find_column_2 = columns.mid(slash1 + 1);
        } else {
            is_find_column_2 = rt::Trim(columns.mid(slash1 + 1, slash2 - slash1 - 1));
            is_find_column_3 = columns.mid(slash2 + 1);
        }
    }
    if (!savedFlag.isEmpty())
        ibool_find_auto_open = true;
    return 1;
}

// --- helper objects ------------------------------------------------------------------------------

qint16 u_dw::uf_set_filter_helper(rt::Nullable<bool> on)
{
    ibool_filter_helper = rt::isTrue(on);
    if (ibool_filter_helper)
        iuo_filter = std::make_unique<u_filter>();
    return 1;
}

qint16 u_dw::uf_set_sort_helper(rt::Nullable<bool> on, const rt::Nullable<QString>& column)
{
    ibool_sort_helper = rt::isTrue(on);
    is_sort_column = column.value_or(QString());
    if (ibool_sort_helper) {
        iuo_sort = std::make_unique<u_sort>();
        iuo_sort->uf_read_sort(*this);
    }
    return 1;
}

qint16 u_dw::uf_set_toggle_helper(rt::Nullable<bool> on)
{
    ibool_toggle_helper = rt::isTrue(on);
    if (ibool_toggle_helper)
        iuo_toggle = std::make_unique<u_toggle>();
    return 1;
}

void u_dw::uf_destroy_helpers()
{
    iuo_sort.reset();
    iuo_filter.reset();
    iuo_toggle.reset();
}

// --- focus, status and trim --------------------------------------------------------------------

QString u_dw::columnLabel(const QString& column) const
{
    const auto empty = [](const QString& t) { return t.isEmpty() || t == u"?" || t == u"!"; };
    QString text = Describe(column + QStringLiteral(".tag"));
    if (empty(text))
        text = Describe(column + QStringLiteral("_t.text"));
    if (empty(text))
        text = column;
    return text;
}

void u_dw::itemfocuschanged(qint32, const QString& dwo)
{
    showFrameMicrohelp(columnLabel(dwo));
}

void u_dw::losefocus()
{
    AcceptText();
    // A scan goes on in this grid: the focus comes back once the focus change is over.
    if (scanInProgress())
        rt::post_event(this, "ue_scan_keep_focus");
}

qint32 u_dw::retrievestart()
{
    showFrameMicrohelp(QStringLiteral("Retrieving ") + is_description + QStringLiteral("..."));
    return 0;
}

void u_dw::retrieveend(qint32)
{
    showFrameMicrohelp(m_save->status());
}

qint32 u_dw::updatestart()
{
    showFrameMicrohelp(QStringLiteral("Saving ") + is_description + QStringLiteral("..."));
    return 0;
}

void u_dw::updateend(qint32, qint32, qint32)
{
    showFrameMicrohelp(m_save->status());
}

qint32 u_dw::itemchanged(qint32 row, const QString& dwo, const QString& data)
{
    if (!ibool_char_checks || kindOf(dwo) != grid::ColKind::Char)
        return 0;
    if (ibool_check_required && Describe(dwo + QStringLiteral(".Edit.Required")) != u"yes")
        return 0;
    if (data != rt::Trim(data)) {
        istr_changed_item = { row, dwo };
        rt::post_event(this, "uf_trim_changed_item");
    }
    return 0;
}

void u_dw::uf_trim_changed_item()
{
    if (istr_changed_item.row < 1)
        return;
    const str_changed_item item = std::exchange(istr_changed_item, {});
    if (kindOf(item.column) != grid::ColKind::Char)
        return;
    const std::optional<QString> text = engine().GetItemString(item.row, item.column);
    if (!text)
        return;
    const QString trimmed = rt::Trim(*text);
    if (trimmed != *text)
        SetItem(item.row, item.column,
            trimmed.isEmpty() ? rt::Value::null(rt::ValueType::String) : rt::Value::fromString(trimmed));
}

// --- refused entries and database errors --------------------------------------------------------

qint32 u_dw::itemerror(qint32 row, const QString& dwo, const QString& data)
{
    const int column = engine().columnNumber(dwo);
    const grid::DataGrid::EntryCheck check = column > 0 ? engine().checkEntry(row, column, data).check
                                                        : grid::DataGrid::EntryCheck::NotConverted;
    // A text longer than its column, or one holding a control character, stays in its cell for the
    // user to put right (or to give up with Escape): dropped, what was typed would be lost, and the
    // item keeps its value meanwhile. Any other entry is refused and the focus may move.
    const bool stays
        = check == grid::DataGrid::EntryCheck::TooLong || check == grid::DataGrid::EntryCheck::HiddenControl;
    const std::optional<grid::ColKind> kind = stays ? std::nullopt : kindOf(dwo);
    if (kind == grid::ColKind::Char) {
        if (data.isEmpty())
            SetItem(row, dwo, rt::Value::null(rt::ValueType::String));
    } else if (kind == grid::ColKind::Decimal || kind == grid::ColKind::Number) {
        if (data.isEmpty())
            SetItem(row, dwo, rt::Value::null(rt::ValueType::Integer));
    } else if (kind == grid::ColKind::Date) {
        SetItem(row, dwo, rt::Value::null(rt::ValueType::Date));
    } else if (kind == grid::ColKind::DateTime) {
        SetItem(row, dwo, rt::Value::null(rt::ValueType::DateTime));
    }
    if (!data.isEmpty()) {
        ibool_item_error = true;
        tellRefusal(dwo, data, check);
    }
    return stays ? 1 : 3;
}

namespace {

// Why an entry was refused, as the status line says it: what the column's type wants, or the
// words of the validation rule that refused a value of that type.
QString statusLineRefusal(const grid::DataGrid& g, const QString& column, const QString& label,
    const QString& data, grid::DataGrid::EntryCheck check)
{
    const int number = g.columnNumber(column);
    const grid::ColumnType type = number > 0 ? g.columnType(number) : grid::ColumnType();
    if (check == grid::DataGrid::EntryCheck::RuleFailed) {
        QString why = g.property(column + QStringLiteral(".validationmsg")).value_or(QString());
        if (why.isEmpty() || why == u"?")
            why = QStringLiteral("It is not a valid value.");
        return QStringLiteral("%1: \"%2\" was not taken. %3").arg(label, rt::isolated(data), why);
    }
    if (check == grid::DataGrid::EntryCheck::HiddenControl) {
        const bool one = rt::hiddenControlCount(data) == 1;
        return QStringLiteral("%1: the entry holds %2, which a cell does not take: take %3 out, or press "
                              "Escape to keep the old text.")
            .arg(label, rt::hiddenControlsPlaced(data), one ? QStringLiteral("it") : QStringLiteral("them"));
    }
    // The text itself would not fit the line that tells of it.
    if (check == grid::DataGrid::EntryCheck::TooLong)
        return QStringLiteral("%1: the entry of %2 characters was not taken. The column holds at most %3: "
                              "shorten it, or press Escape to keep the old text.")
            .arg(label)
            .arg(grid::bridge::characterCount(data))
            .arg(type.size);
    const grid::ColKind kind = type.kind;
    const bool dated = kind == grid::ColKind::Date || kind == grid::ColKind::DateTime;
    // A number with a fraction, typed into a column of whole numbers.
    const bool fraction = kind == grid::ColKind::Number && !type.fractions
        && grid::bridge::valueFromText(type, data).has_value();
    const std::string_view wanted
        = fraction ? std::string_view("a whole number") : grid::traitsOf(kind).refusal;
    return QStringLiteral("%1: \"%2\" is not %3; the entry was not taken%4.")
        .arg(label, rt::isolated(data), QLatin1String(wanted.data(), qsizetype(wanted.size())),
            dated ? QStringLiteral(" and the cell is empty") : QString());
}

} // namespace

void u_dw::tellRefusal(const QString& column, const QString& data, grid::DataGrid::EntryCheck check)
{
    m_controlsTold = check == grid::DataGrid::EntryCheck::HiddenControl;
    const QString text = statusLineRefusal(engine(), column, rt::Trim(columnLabel(column)), data, check);
    // A refused entry may let the focus move, and the next cell's help would cover the reason at
    // once: it is shown once the move is over, unless an entry was taken meanwhile.
    QMetaObject::invokeMethod(
        this,
        [this, text, taken = m_entriesTaken] {
            if (m_entriesTaken == taken)
                showFrameMicrohelp(text);
        },
        Qt::QueuedConnection);
}

void u_dw::refusalNoLongerHolds(int row, int column)
{
    // What the status line may still say of a refusal (an entry's, or a save's the sheet told)
    // is over once an entry is taken: the column's help again, as on coming to it.
    ++m_entriesTaken;
    showColumnHelp(row, column);
}

void u_dw::showColumnHelp(int, int column)
{
    m_controlsTold = false;
    showFrameMicrohelp(columnLabel(engine().columnName(column)));
}

void u_dw::followRefusedEntry(int row, int column, const QString& text)
{
    // The status line named the control characters of the entry where they sat: it follows as
    // they are taken out, and gives the column's help again once none is left (or says that the
    // entry is too long still).
    if (!m_controlsTold)
        return;
    const grid::DataGrid::Entry entry = engine().checkEntry(row, column, text);
    const QString name = engine().columnName(column);
    if (entry.check == grid::DataGrid::EntryCheck::HiddenControl
        || entry.check == grid::DataGrid::EntryCheck::TooLong)
        showFrameMicrohelp(
            statusLineRefusal(engine(), name, rt::Trim(columnLabel(name)), entry.text, entry.check));
    else
        showColumnHelp(row, column);
}

qint32 u_dw::dberror(
    qint32 sqldbcode, const QString& sqlerrtext, const QString&, grid::Buffer buffer, qint32 row)
{
    reportDbError(engine(), failureOfDbError(m_dbError, sqldbcode, sqlerrtext), buffer, row,
        { is_title, QStringLiteral("u_dw"),
            is_description.isEmpty() ? QString() : QStringLiteral("the ") + is_description, true });
    setFocus();
    uf_scroll_to_row(row, 0, QString(), false);
    return 1;
}

GridEventInt u_dw::retrieveStart()
{
    const qint32 answer = retrievestart();
    if (answer != 1) {
        m_retrieve = Retrieve::Running;
        m_save->readStarts();
    }
    return answer;
}

GridEventInt u_dw::retrieveEnd(GridEventInt rows)
{
    m_retrieve = Retrieve::Done;
    setPrintNotice(QString());
    m_save->rowsRead();
    retrieveend(qint32(rows));
    return 0;
}

GridEventInt u_dw::updateStart()
{
    return updatestart();
}

GridEventInt u_dw::updateEnd(GridEventInt inserted, GridEventInt updated, GridEventInt deleted)
{
    updateend(qint32(inserted), qint32(updated), qint32(deleted));
    return 0;
}

GridEventInt u_dw::dbError(const sql::DbError& error, const QString& statement, grid::Buffer buffer, int row)
{
    const QScopedValueRollback reported(m_dbError, std::optional<sql::DbError>(error));
    // The engine may hand over its transaction's own fields, which the rollback clears: the event
    // keeps copies.
    const bool retrieving = m_retrieve == Retrieve::Running;
    if (retrieving) {
        m_retrieve = Retrieve::Failed;
        // What the window's title says of these rows, the printout says too.
        setPrintNotice(QStringLiteral("The retrieve failed, rows shown are not current."));
    }
    const qint32 answer = dberror(qint32(error.code), QString(error.text), QString(statement), buffer, row);
    // Told after the report, whose error window may have changed the status line meanwhile.
    if (retrieving)
        showFrameMicrohelp(QStringLiteral("Retrieving ") + is_description + QStringLiteral(" failed."));
    return answer;
}

QString u_dw::printNotice() const
{
    QString notice = GridAncestor::printNotice();
    const grid::DataGrid& g = engine();
    const grid::Definition* def = g.definition();
    if (def && !def->updateTable.isEmpty() && g.ModifiedCount() + g.DeletedCount() > 0) {
        if (!notice.isEmpty())
            notice += u'\n';
        notice += QStringLiteral("Rows shown hold changes that are not saved.");
    }
    return notice;
}

// --- grid control functions --------------------------------------------------------------------

int u_dw::SetSort(const QString& sort)
{
    return engine().SetSort(sort);
}

int u_dw::Sort()
{
    const int rc = engine().Sort();
    redrawRows();
    return rc;
}

int u_dw::GroupCalc()
{
    return engine().GroupCalc();
}

int u_dw::SelectRow(int row, bool select)
{
    const int rc = engine().SelectRow(row, select);
    redrawRows();
    return rc;
}

int u_dw::SetItem(int row, const QString& column, const rt::Value& value)
{
    const int rc = engine().SetItem(row, column, value);
    redrawRows();
    return rc;
}

int u_dw::SetItemStatus(int row, const QString& column, grid::Status status)
{
    const int number = engine().columnNumber(column);
    if (number < 1)
        return -1; // column 0 would be the whole row
    return engine().SetItemStatus(row, number, grid::Buffer::Primary, status);
}

std::optional<grid::ColKind> u_dw::kindOf(const QString& column) const
{
    return grid::columnKind(Describe(column + QStringLiteral(".coltype")));
}

// "char", "numb", "deci", "date" (and, when asked, "datetime" for a date-time column): the first
// letters of the name of the column's kind; "" when it has none.
QString u_dw::columnTypeKey(const QString& column, bool withDateTime) const
{
    const std::optional<grid::ColKind> kind = kindOf(column);
    if (!kind)
        return QString();
    if (withDateTime && *kind == grid::ColKind::DateTime)
        return QStringLiteral("datetime");
    const std::string_view name = grid::traitsOf(*kind).name.substr(0, 4);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}
