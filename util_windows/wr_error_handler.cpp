/*
 * Shows an error that the error router hands over and closes with "ignore" or "shutdown". The
 * constructor builds the controls and registers the report grid's definition. open copies the
 * record and the run time's error object once, builds the message, and triggers the loader of the
 * kind's detail grid. Details, Print and the report all read those two copies rather than the live
 * error object. Print rebuilds the hidden dw_report from reportText on each press, cutting each
 * line to the printed column's width with wrapped.
 */
#include "util_windows/wr_error_handler.h"

#include "ancestor/u_dw.h"
#include "util/dates/f_change_dw_date_formats.h"
#include "util/errors/ErrorReport.h"
#include "util/globals.h"
#include "util/text/f_replace_chars.h"
#include "util_windows/WindowControls.h"

#include "platform/core/ErrorObject.h"
#include "platform/core/TextFunctions.h"
#include "platform/core/Value.h"
#include "platform/grid/Definition.h"
#include "platform/object/Events.h"
#include "platform/object/Factory.h"
#include "platform/object/Message.h"
#include "platform/object/Pointer.h"
#include "platform/window/ButtonControls.h"
#include "platform/window/TextControls.h"
#include "platform/window/WindowOpen.h"

#include <QFontMetrics>

#include <functional>

RT_REGISTER_CLASS(wr_error_handler);

const QString wr_error_handler::kTimeZoneNotice = QStringLiteral(
    "The Date and Time entered is invalid for this Time Zone Region. Please enter a valid date.");
const QString wr_error_handler::kGoOnText
    = QStringLiteral("QuorvantaApp application has met a system error it cannot recover from by itself.\n\n"
                     "Select Ignore to go on working, or Exit to close QuorvantaApp. Details shows what went "
                     "wrong and Print prints it for your system administrator.");
const QString wr_error_handler::kClosingText = QStringLiteral(
    "QuorvantaApp application has met a system error it cannot recover from by itself and has to close.\n\n"
    "Select Exit to close QuorvantaApp. Details shows what went wrong and Print prints it for your system "
    "administrator.");

const QString wr_error_handler::kSettingText
    = QStringLiteral("QuorvantaApp application cannot use its database as it is set up: a setting of the "
                     "database connection is refused and has to be corrected.");
const QString wr_error_handler::kSettingClosingText = QStringLiteral(
    "QuorvantaApp application cannot use its database as it is set up: a setting of the "
    "database connection is refused and has to be corrected, and the application has to close.");
const QString wr_error_handler::kGoneText = QStringLiteral(
    "QuorvantaApp application's database is gone: it was deleted, replaced or dropped while in use, and "
    "nothing can be read from it or saved in it while QuorvantaApp runs.");
const QString wr_error_handler::kGoneClosingText = QStringLiteral(
    "QuorvantaApp application's database is gone: it was deleted, replaced or dropped while in use, and "
    "the application has to close.");

namespace {

const QString kSql = QStringLiteral("sql");
const QString kSystemKind = QStringLiteral("system");

// The report's grid, as wide as the report's lines. The two detail grids, one row across with each
// column under its heading, are definitions of the library (d_error_sql, d_error_system).
void addDefinitions()
{
    // The registry holds one definition per name, so only the first window built registers it and
    // every later construction returns here.
    if (grid::DefinitionRegistry::find(QStringLiteral("d_error_report")))
        return;
    // %1 becomes kReportWidth (690), so the single column is exactly as wide as the hidden grid
    // that prints it.
    grid::DefinitionRegistry::add(grid::Definition::parse(QStringLiteral(R"json({
      "name": "d_error_report",
      "objects": [
        { "type": "column", "name": "line", "coltype": "char(0)", "properties": { "width": "%1", "protect": "1" } },
        { "type": "text", "name": "line_t", "band": "header", "properties": { "text": "Error report" } }
      ] })json")
                                                              .arg(wr_error_handler::kReportWidth)
                                                              .toUtf8()));
}

// A line of the report cut at blanks (or inside a word longer than a line) into pieces none of
// which is wider than `width` as `measure` sees it; the further pieces are indented as the
// further lines of a value are.
QStringList wrapped(const QString& line, int width, const std::function<int(const QString&)>& measure)
{
    // Continuation pieces start with the same run of blanks that ErrorReport puts before a value's
    // further lines. When that indent would use more than half the width, it is dropped so the
    // text still has room.
    QString lead(ErrorReport::kIndent, u' ');
    if (measure(lead) * 2 > width)
        lead.clear();
    QStringList out;
    QString rest = line;
    // With one unit per character and width 10, "alpha beta gamma" (16) gives fit 10. A blank sits
    // at index 10, so the cut falls there, giving "alpha beta" and then lead + "gamma".
    while (measure(rest) > width) {
        qsizetype fit = 0;
        while (fit < rest.size() && measure(rest.left(fit + 1)) <= width)
            ++fit;
        // The search starts at index fit itself, so a blank just past the last fitting character
        // counts as a clean break.
        const qsizetype blank = rest.lastIndexOf(u' ', fit);
        // A blank inside the lead is no break, because cutting there would leave a piece of indent
        // only. A line without a usable blank is cut mid-word at fit.
        qsizetype cut = blank > lead.size() ? blank : fit;
        // A cut of at least one character past the lead shortens rest on every pass, even when not
        // one character fits, so the loop always ends.
        cut = std::max(cut, lead.size() + 1);
        out << rest.left(cut);
        rest = lead + rest.mid(cut).trimmed();
    }
    out << rest;
    return out;
}

// The error object's and the transaction's texts are never null; an untouched one is empty.
rt::Value text(const QString& value)
{
    return rt::Value::fromString(value);
}

rt::Value number(std::optional<qint64> value)
{
    // An absent number becomes a typed null rather than 0, so the grid's numeric cell stays empty.
    return value ? rt::Value::fromLongLong(*value) : rt::Value::null(rt::ValueType::LongLong);
}

// The database's reason, when there is one, as the message's second paragraph: under the first,
// which says what happened, and above the choices.
QString withCause(const QString& message, const QString& cause)
{
    // Without a cause, the message is returned unchanged.
    if (cause.isEmpty())
        return message;
    const QString paragraph = QStringLiteral("Cause: ") + cause + QStringLiteral("\n\n");
    const qsizetype end = message.indexOf(QStringLiteral("\n\n"));
    // "A.\n\nB." with cause "x" becomes "A.\n\nCause: x\n\nB.". A message with no paragraph break
    // gets the cause appended as its last paragraph.
    return end < 0 ? message + QStringLiteral("\n\n") + paragraph.trimmed()
                   : message.left(end + 2) + paragraph + message.mid(end + 2);
}

} // namespace

wr_error_handler::wr_error_handler(QWidget* parent)
    : w_resp_anc(parent)
{
    addDefinitions();
    SetTitle(QStringLiteral("Application Error"));
    // 190 is the message-only height; showDetails raises it to kDetailsHeight.
    rt::Window::Resize(600, 190);

    // Declaration order is the order of the control list.
    cb_help = new WindowButton(this, QStringLiteral("cb_help"), tr("&Help"), [] {});
    cb_exit = new WindowButton(this, QStringLiteral("cb_exit"), tr("E&xit"), [this] { answer("shutdown"); });
    cb_ignore
        = new WindowButton(this, QStringLiteral("cb_ignore"), tr("&Ignore"), [this] { answer("ignore"); });
    cb_details
        = new WindowButton(this, QStringLiteral("cb_details"), tr("&Details"), [this] { showDetails(); });
    cb_print = new WindowButton(this, QStringLiteral("cb_print"), tr("&Print"), [this] { printDetails(); });
    dw_sql = new u_dw(this, QStringLiteral("dw_sql"));
    dw_system = new u_dw(this, QStringLiteral("dw_system"));
    mle_error_msg = new rt::MultiLineEdit(this, QStringLiteral("mle_error_msg"));
    mle_report = new rt::MultiLineEdit(this, QStringLiteral("mle_report"));
    dw_report = new u_dw(this, QStringLiteral("dw_report"));

    int y = 12;
    // The buttons stack on the right, 32 pixels apart, at y 12, 44, 76, 108 and 140. Ignore comes
    // first as the default.
    for (rt::CommandButton* button : { cb_ignore, cb_exit, cb_details, cb_print, cb_help }) {
        button->setGeometry(494, y, 94, 26);
        y += 32;
    }
    cb_ignore->SetDefault(true);
    dw_sql->setDataObject(QStringLiteral("d_error_sql"));
    dw_system->setDataObject(QStringLiteral("d_error_system"));
    for (u_dw* grid : { dw_sql, dw_system }) {
        grid->setGeometry(12, 12, 470, kGridHeight);
        grid->hide();
    }
    // Under the grid, the whole report: the grid's columns show only the start of a long text.
    mle_report->setGeometry(12, 12 + kGridHeight + 8, 470, kDetailsHeight - kGridHeight - 32);
    mle_report->setReadOnly(true);
    mle_report->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mle_report->hide();
    // Never shown: what Print prints.
    dw_report->setDataObject(QStringLiteral("d_error_report"));
    dw_report->setGeometry(12, 12, kReportWidth, kGridHeight);
    dw_report->hide();
    mle_error_msg->setGeometry(12, 12, 470, 166);
    mle_error_msg->setReadOnly(true);
    // The go-on template is the starting text. open reads it back as the template, unless
    // offerOnlyToClose has swapped in the closing one first.
    mle_error_msg->SetText(kGoOnText);
}

void wr_error_handler::open()
{
    // The parm is read after the ancestor's open, and the error object is copied before any loader
    // runs. The number 1878 handler in ue_load_system_error edits that copy.
    w_resp_anc::open();
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    if (auto* parm = qobject_cast<str_error_handler_parm*>(rt::Message().PowerObjectParm.data()))
        istr_error = parm->record;
    m_error = rt::error();

    is_section = is_title;
    SetTitle(g_app_name);

    const QString custom = rt::Trim(istr_error.display_text);
    // This runs before the template is read on the next line, so a record that ends the
    // application gets every substitution below applied to kClosingText.
    if (istr_error.ends_application)
        offerOnlyToClose();
    QString message = mle_error_msg->Text();
    const rt::DbErrorKind dbKind = istr_error.databaseKind(m_error);
    if (dbKind == rt::DbErrorKind::Configuration || dbKind == rt::DbErrorKind::DatabaseGone) {
        // Only the first paragraph is swapped. Everything from the first blank line on, which is
        // the choices, is kept. A template with no blank line is replaced whole.
        const qsizetype choices = message.indexOf(QStringLiteral("\n\n"));
        const bool closing = istr_error.ends_application;
        const QString& first = dbKind == rt::DbErrorKind::Configuration
            ? (closing ? kSettingClosingText : kSettingText)
            : (closing ? kGoneClosingText : kGoneText);
        message = first + (choices < 0 ? QString() : message.mid(choices));
    }
    if (istr_error.error_kind == kSql) {
        // The replacement is letter-case exact. When f_replace_chars returns nothing, the message
        // stays as it was.
        message = f_replace_chars(message, kSystemKind, QStringLiteral("database")).value_or(message);
        // The loaders run synchronously here, so the grid row exists before the window is shown.
        rt::trigger_event(this, "ue_load_sql_error");
    } else if (istr_error.error_kind == kSystemKind) {
        rt::trigger_event(this, "ue_load_system_error");
    }

    if (!custom.isEmpty()) {
        mle_error_msg->SetText(custom);
    } else {
        // The long placeholder is used only when the lowercased application name contains
        // "application". This stops the name from reading "... application application".
        const QString placeholder = rt::Pos(rt::Lower(g_app_name), QStringLiteral("application")) > 0
            ? QStringLiteral("QuorvantaApp application")
            : QStringLiteral("QuorvantaApp");
        message = f_replace_chars(message, placeholder, g_app_name).value_or(message);
        // The cause goes in only when no display_text replaced the message.
        mle_error_msg->SetText(withCause(message, ErrorReport::cause(istr_error, m_error)));
    }

    // The printout's name (a PDF file's too) says what failed, not which grid printed it.
    dw_report->setDocumentName(ErrorReport::action(istr_error, m_error));

    // ue_init runs now, while ue_after_open is posted and so runs after open returns.
    rt::trigger_event(this, "ue_init");
    rt::post_event(this, "ue_after_open");
}

void wr_error_handler::setUpGrid(u_dw* grid, const QString& findColumn, const QString& keyColumn) const
{
    grid->uf_set_selection_mode(QStringLiteral("none"), is_title, is_section, QStringLiteral("Error"));
    grid->uf_find_spec(false, findColumn);
    grid->uf_set_filter_helper(false);
    grid->uf_set_sort_helper(false, keyColumn);
}

void wr_error_handler::ue_load_system_error()
{
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    setUpGrid(dw_system, QStringLiteral("errortext"), QStringLiteral("errornumber"));
    // The single row the grid shows. Every cell below is set on it.
    const int row = dw_system->engine().InsertRow(0);
    const rt::ErrorObject& error = m_error;
    // error is a reference to m_error, so the SetItem calls below read the Text that already
    // carries the notice.
    if (error.Number == 1878) {
        m_error.Text = kTimeZoneNotice + QStringLiteral("\r\n") + m_error.Text;
        // The global error object is set as well.
        rt::error().Text = m_error.Text; // whoever reads the error object later sees it too
    }
    dw_system->SetItem(row, QStringLiteral("errortext"), text(error.Text));
    dw_system->SetItem(row, QStringLiteral("errornumber"), number(error.Number));
    dw_system->SetItem(row, QStringLiteral("errorwindowmenu"), text(error.WindowMenu));
    dw_system->SetItem(row, QStringLiteral("errorobject"), text(error.Object));
    dw_system->SetItem(row, QStringLiteral("errorobjectevent"), text(error.ObjectEvent));
    dw_system->SetItem(row, QStringLiteral("errorline"), number(error.Line));
}

void wr_error_handler::ue_load_sql_error()
{
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    setUpGrid(dw_sql, QStringLiteral("sqlerrtext"), QStringLiteral("sqlcode"));
    const int row = dw_sql->engine().InsertRow(0);
    dw_sql->SetItem(row, QStringLiteral("applmessage"), text(istr_error.app_message));
    const sql::Transaction* trans = istr_error.trans;
    // Without a transaction, only applmessage is set and every other cell keeps its null.
    if (!trans)
        return; // the router always hands one over for this kind; without it only the message shows
    // The failed statement's status as the router took it: by now the connection check has run
    // statements of its own on the same transaction.
    const str_sql_status status = istr_error.statementStatus().value_or(str_sql_status {});
    dw_sql->SetItem(row, QStringLiteral("sqlerrtext"), text(status.sqlerrtext));
    dw_sql->SetItem(row, QStringLiteral("sqlreturndata"), text(status.sqlreturndata));
    dw_sql->SetItem(row, QStringLiteral("dbms"), text(trans->DBMS));
    dw_sql->SetItem(row, QStringLiteral("database"), text(trans->Database));
    dw_sql->SetItem(row, QStringLiteral("servername"), text(trans->ServerName));
    // The masked form of the connection parameters is what goes on screen and on paper.
    dw_sql->SetItem(row, QStringLiteral("dbparm"), text(trans->maskedDbParm()));
    dw_sql->SetItem(row, QStringLiteral("sqlcode"), number(status.sqlcode));
    dw_sql->SetItem(row, QStringLiteral("sqldbcode"), number(status.sqldbcode));
    dw_sql->SetItem(row, QStringLiteral("sqlnrows"), number(status.sqlnrows));
}

QString wr_error_handler::reportText() const
{
    return ErrorReport::text(g_app_name, istr_error, m_error);
}

void wr_error_handler::fillReportGrid()
{
    grid::DataGrid& report = dw_report->engine();
    // Each Print refills from scratch, so pressing Print twice does not repeat lines.
    report.Reset();
    report.setProperty(QStringLiteral("line_t.text"), ErrorReport::heading(g_app_name, istr_error.when));
    const QFontMetrics metrics(dw_report->font());
    const auto measure = [&metrics](const QString& line) { return metrics.horizontalAdvance(line); };
    // The printer draws a cell's text between three pixels of blank on either side.
    const int width = kReportWidth - 8;
    QStringList lines = reportText().split(u'\n');
    // The heading is already set as the column title above, so it is not printed again as a row.
    lines.removeFirst(); // the heading is the column's title
    for (const QString& line : std::as_const(lines)) {
        for (const QString& piece : wrapped(line, width, measure))
            report.SetItem(report.InsertRow(0), QStringLiteral("line"), text(piece));
    }
}

void wr_error_handler::ue_init()
{
    w_resp_anc::ue_init();
    // Date formats are changed only when g_change_date_formats is set. dw_report has no date
    // columns and is never touched here.
    if (!rt::isTrue(g_change_date_formats))
        return;
    f_change_dw_date_formats(dw_sql->engine());
    f_change_dw_date_formats(dw_system->engine());
}

void wr_error_handler::ue_cancel()
{
    w_resp_anc::ue_cancel();
    // Escape and the close box end in Ignore's click, which answers "ignore". That is true even
    // when Ignore is hidden.
    rt::trigger_event(cb_ignore, "clicked");
}

void wr_error_handler::close()
{
    w_resp_anc::close();
    // Helpers are destroyed only after the ancestor's close has run.
    dw_sql->uf_destroy_helpers();
    dw_system->uf_destroy_helpers();
}

void wr_error_handler::offerOnlyToClose()
{
    mle_error_msg->SetText(kClosingText);
    // Ignore is hidden but still exists, so ue_cancel can still click it.
    cb_ignore->hide();
    cb_exit->SetDefault(true);
    int y = 12;
    // The remaining four buttons move up to fill Ignore's slot, at y 12, 44, 76 and 108.
    for (rt::CommandButton* button : { cb_exit, cb_details, cb_print, cb_help }) {
        button->move(button->x(), y);
        y += 32;
    }
}

void wr_error_handler::answer(const QString& answer)
{
    // Closing is allowed only just before the window closes with its answer.
    setCloseAllowed(true);
    rt::CloseWithReturn(this, answer);
}

void wr_error_handler::answerForNobody()
{
    // The router has written the error to standard error: a run nobody watches ends on it.
    answer(QStringLiteral("shutdown"));
}

void wr_error_handler::showDetails()
{
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    // The window grows for every kind. A kind with no grid shows an empty area, because the
    // message is hidden and no grid or report appears.
    SetHeight(kDetailsHeight);
    mle_error_msg->hide();
    const bool sql = istr_error.error_kind == kSql;
    if (sql || istr_error.error_kind == kSystemKind) {
        (sql ? dw_sql : dw_system)->show();
        mle_report->SetText(reportText());
        mle_report->show();
    }
    // Details stays disabled until the window closes, since the details view has no way back.
    cb_details->setEnabled(false);
}

void wr_error_handler::printDetails()
{
    const rt::PointerScope busy(rt::Pointer::HourGlass);
    // The whole report, a line per row, rather than the detail grid, whose columns a page cuts.
    if (istr_error.error_kind != kSql && istr_error.error_kind != kSystemKind)
        return;
    fillReportGrid();
    dw_report->Print();
}
