/*
 * Prints the grid view's rows on paper or into a PDF file, laid out in the view's own pixels and
 * scaled to the page. The constructor takes a snapshot of the view: headings, column widths and
 * alignments, visible buttons, header and row heights, notice lines, page bands, and each cell's
 * text broken into lines. paginate then splits the rows into pages, and setPageLayout must run it
 * again once the printer's layout is known. printOn paints each page through paintPage behind a
 * progress dialog that can cancel the job. The printer, page layout and last PDF file are kept in
 * one session that every job shares; printSetup sets it and resetSession clears it.
 */
#include "platform/gridview/GridPrinter.h"

#include "platform/gridview/GridModel.h"
#include "platform/gridview/GridView.h"

#include "platform/core/QuotedText.h"
#include "platform/grid/PageBands.h"
#include "platform/object/MessageBox.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLocale>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace gridview {

namespace {

// Points per pixel of the view: the view's pixels are laid out at 96 per inch.
constexpr double kPointsPerPixel = 72.0 / 96.0;
// Blank kept between a cell's border and its text, in view pixels.
constexpr double kCellPadding = 3.0;
// The margins of the default page layout: half an inch on every side.
constexpr double kDefaultMargin = 36.0;
// The least height of the notice line, in view pixels.
constexpr double kNoticeHeight = 20.0;
// A PDF file's name keeps this much of the document's name.
constexpr qsizetype kMaxFileNameBase = 80;
// What rounding may add to the rows' height before a page counts as full, in view pixels.
constexpr double kFitTolerance = 1e-6;

// Settings shared by every job in the process: the printer and layout accepted in printSetup, the
// last PDF written, a hook that runs the setup dialog instead of exec, and a hook called before
// each page is painted.
struct Session {
    QString printer;
    std::optional<QPageLayout> layout;
    QString lastPdf;
    std::function<int(QDialog&)> runDialog;
    std::function<void(QProgressDialog&, int)> observePage;
};

// A function-local static, built on first use and kept for the rest of the process.
Session& session()
{
    static Session s;
    return s;
}

QString tr(const char* text)
{
    return QCoreApplication::translate("gridview::GridPrinter", text);
}

// Shows why in a stop message box and returns -1, the failure code that print, printTo and run
// pass on.
int fail(const QString& why)
{
    rt::MessageBox(tr("Print"), why, rt::Icon::StopSign);
    return -1;
}

// The name in `available` that `name` stands for (printer names compare without case).
QString findPrinter(const QStringList& available, const QString& name)
{
    // The first match wins; an empty result means no printer matches.
    for (const QString& a : available)
        if (a.compare(name, Qt::CaseInsensitive) == 0)
            return a;
    return QString();
}

// The lines of `text` in a cell `width` wide: a line break of the text starts a new line, and a
// line wider than the cell breaks at a blank, or within a word wider than the cell.
QStringList cellLines(const QString& text, const QFont& font, double width)
{
    const QFontMetricsF metrics(font);
    if (!text.contains(u'\n') && !text.contains(u'\r') && metrics.horizontalAdvance(text) <= width)
        return { text }; // the common case: one line that fits
    QStringList lines;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Both "\r\n" and a lone "\r" become "\n", so "a\r\nb" gives two paragraphs, not three.
    const QString unified
        = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const QString& paragraph : unified.split(u'\n')) {
        // An empty paragraph still takes a line, so "a\n\nb" prints as three lines with a blank
        // one in the middle.
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // At least one pixel wide, so a cell narrower than its padding still gets lines
            // instead of a zero width.
            line.setLineWidth(std::max(1.0, width));
            // The blank a line was broken at stays behind it: it would push a right-aligned line.
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            // Only the blanks at a break are dropped; the last line of a paragraph keeps its
            // trailing blanks.
            while (line.textStart() + line.textLength() < paragraph.size() && piece.endsWith(u' '))
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace

// m_layout starts as the session's layout; the callers replace it with the printer's own through
// setPageLayout.
GridPrinter::GridPrinter(const GridView& view)
    : m_layout(sessionPageLayout())
{
    const GridModel* model = view.gridModel();
    const grid::DataGrid& g = view.engine();
    // A blank document name falls back to the engine's data object.
    m_document = view.documentName().trimmed().isEmpty() ? g.dataObject() : view.documentName().trimmed();
    double x = 0;
    // Columns are placed side by side in view order from x 0, each as wide as the view shows it,
    // so m_width starts as their total.
    for (int s = 0; s < model->columnCount(); ++s) {
        Column c;
        c.header = model->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
        c.x = x;
        c.width = view.columnWidth(s);
        // Alignment comes from the first row's cell. With no rows, every column is left-aligned.
        const QVariant align
            = model->rowCount() > 0 ? model->data(model->index(0, s), Qt::TextAlignmentRole) : QVariant();
        c.alignment = align.isValid() ? Qt::Alignment(align.toInt()) : Qt::Alignment(Qt::AlignLeft);
        x += c.width;
        m_columns.push_back(c);
    }
    m_width = x;
    if (const grid::Definition* def = g.definition()) {
        for (const grid::ObjectDef& o : def->objects) {
            if (o.type != u"button")
                continue;
            // Hidden as the view hides it: Visible "0" (cb_end while its sheet prints).
            if (g.property(o.name + QStringLiteral(".visible")).value_or(QStringLiteral("1")).trimmed()
                == u"0")
                continue;
            Button b;
            b.text = g.property(o.name + QStringLiteral(".text")).value_or(QString());
            b.x = g.property(o.name + QStringLiteral(".x")).value_or(QString()).toDouble();
            const double w = g.property(o.name + QStringLiteral(".width")).value_or(QString()).toDouble();
            // A button with no width or a non-positive one gets 80 pixels, and m_width grows to
            // reach its right edge.
            b.width = w > 0 ? w : 80;
            m_width = std::max(m_width, b.x + b.width);
            m_buttons.push_back(b);
        }
    }
    // Only an explicit header height of 0 drops the headings. Otherwise the tallest of the
    // header's height, its size hint and the property wins; a property that is not a number reads
    // as 0 there.
    bool set = false;
    const int headerProp
        = g.property(QStringLiteral("datawindow.header.height")).value_or(QString()).toInt(&set);
    if (set && headerProp == 0) // a grid without a header prints none
        m_headerHeight = 0;
    else
        m_headerHeight = std::max(
            { view.horizontalHeader()->height(), view.horizontalHeader()->sizeHint().height(), headerProp });
    // The first row's height stands for every row. With no rows, or a zero height, the vertical
    // header's default section size is used.
    m_rowHeight = model->rowCount() > 0 ? view.rowHeight(0) : 0;
    if (m_rowHeight <= 0)
        m_rowHeight = view.verticalHeader()->defaultSectionSize();
    // The view's point size, rounded and at least 6, becomes a pixel size for the 96-per-inch
    // layout: 9 points give lround(9 / 0.75) = 12 pixels, in the application font's family.
    const int points = std::max(6, int(std::lround(QFontInfo(view.font()).pointSizeF())));
    m_font = QApplication::font();
    m_font.setPixelSize(std::max(1, int(std::lround(points / kPointsPerPixel))));
    const QFontMetricsF metrics(m_font);
    m_lineHeight = metrics.lineSpacing();
    // Blank notice lines are dropped. Each kept line is as tall as a row or 20 pixels, whichever
    // is more.
    for (const QString& line : view.printNotice().split(u'\n'))
        if (!line.trimmed().isEmpty())
            m_notice << line.trimmed();
    m_noticeHeight = double(m_notice.size()) * std::max(m_rowHeight, kNoticeHeight);
    m_bands = std::make_shared<grid::PageBands>(g, m_width, m_rowHeight);
    m_rows.reserve(std::size_t(model->rowCount()));
    m_cellLines.reserve(std::size_t(model->rowCount()));
    // Every cell is wrapped once, here, within its width less the padding on both sides;
    // m_lineCounts keeps the most lines of any cell in the row, at least 1.
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        std::vector<QStringList> lines;
        int most = 1;
        for (int s = 0; s < model->columnCount(); ++s) {
            cells << model->data(model->index(r, s), Qt::DisplayRole).toString();
            lines.push_back(
                cellLines(cells.last(), m_font, m_columns[std::size_t(s)].width - 2 * kCellPadding));
            most = std::max(most, int(lines.back().size()));
        }
        m_rows.push_back(cells);
        m_cellLines.push_back(std::move(lines));
        m_lineCounts.push_back(most);
    }
    paginate();
}

void GridPrinter::setPageLayout(const QPageLayout& layout)
{
    // Page breaks depend on the paper's height and on the scale its width forces, so the page
    // starts are worked out again.
    m_layout = layout;
    paginate();
}

double GridPrinter::scale() const
{
    // A grid 1000 pixels wide needs 750 points; on a printable width of 540 points the scale drops
    // from 0.75 to 0.54 points per pixel.
    const double printable = m_layout.paintRect(QPageLayout::Point).width();
    if (m_width <= 0 || m_width * kPointsPerPixel <= printable)
        return kPointsPerPixel;
    return printable / m_width; // wider than the paper: scaled down to its width
}

double GridPrinter::bodyTop() const
{
    return m_noticeHeight + m_bands->headerHeight() + m_headerHeight;
}

double GridPrinter::bodyHeight() const
{
    // The printable height in view pixels, less what sits above the rows and the footer: 720
    // points at a scale of 0.75 is 960 pixels.
    return m_layout.paintRect(QPageLayout::Point).height() / scale() - bodyTop() - m_bands->footerHeight();
}

int GridPrinter::linesShown(int row) const
{
    // A row never shows more lines than one page can hold, so a longer cell is cut instead of
    // running off the page.
    return std::min(m_linesFit, m_lineCounts[std::size_t(row)]);
}

double GridPrinter::rowHeight(int row) const
{
    // A one-line row keeps the view's row height; each further line adds one line spacing.
    return m_rowHeight + (linesShown(row) - 1) * m_lineHeight;
}

void GridPrinter::paginate()
{
    // A page takes rows while they fit whole; each page has at least one.
    m_pageStarts.assign(1, 0);
    const double body = bodyHeight();
    // The most lines one row may take: one line in the row height, plus as many as the rest of the
    // body holds. With a body of 900, a row height of 24 and a line height of 16 that is 1 +
    // floor(876 / 16) = 55; a body shorter than a row still allows 1.
    m_linesFit = m_lineHeight > 0 ? std::max(1, 1 + int(std::floor((body - m_rowHeight) / m_lineHeight))) : 1;
    double used = 0;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        const double height = rowHeight(r);
        // A row that does not fit starts a new page, but never on an empty page, so a row taller
        // than the body prints alone on its own page.
        if (used > 0 && used + height > body + kFitTolerance) {
            m_pageStarts.push_back(r);
            used = 0;
        }
        used += height;
    }
}

int GridPrinter::rowsOnPage(int page) const
{
    // Pages are numbered from 1; a page out of range has no rows.
    if (page < 1 || page > pageCount())
        return 0;
    const int first = m_pageStarts[std::size_t(page - 1)];
    // The last page runs to the last row.
    const int end = page < pageCount() ? m_pageStarts[std::size_t(page)] : int(m_rows.size());
    return end - first;
}

void GridPrinter::paintPage(QPainter& painter, int page) const
{
    if (page < 1 || page > pageCount())
        return;
    // printOn hands over a painter in points, so after this scale every coordinate below is a view
    // pixel.
    const double s = scale();
    const QRectF printable = m_layout.paintRect(QPageLayout::Point);
    painter.save();
    painter.scale(s, s); // from here on the view's pixels
    painter.setRenderHint(QPainter::Antialiasing);
    QFont bold = m_font;
    bold.setBold(true);
    painter.setPen(QPen(Qt::black, 0.5 / s)); // half a point
    const double pad = kCellPadding;
    const double bandTop = m_noticeHeight; // the header band's top, below the notice
    const double top = bandTop + m_bands->headerHeight(); // the headings' top
    const double header = bodyTop(); // the rows' top
    const int first = m_pageStarts[std::size_t(page - 1)];
    const int last = first + rowsOnPage(page);
    const int pages = pageCount();
    // The 1-based number of the page's first row, or 0 for a page without rows; the bands are
    // given it together with the page number and page count.
    const int firstRow = first < last ? first + 1 : 0;

    // The bands: the header's objects above the headings, the footer's at the foot of the page.
    const double footerTop = printable.height() / s - m_bands->footerHeight();
    const auto drawBand = [&](const std::vector<grid::BandItem>& items, double y0) {
        // Indexed by BandItem::alignment (0 left, 1 right, 2 centre). Each item's text is padded
        // inside its box and kept to one line.
        static const Qt::Alignment horizontal[] = { Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter };
        for (const grid::BandItem& item : items) {
            painter.setFont(item.bold ? bold : m_font);
            const QRectF box(item.x + pad, y0 + item.y, std::max(0.0, item.width - 2 * pad), item.height);
            painter.drawText(
                box, int(Qt::AlignVCenter | horizontal[item.alignment]) | Qt::TextSingleLine, item.text);
        }
    };
    painter.setFont(bold);
    // The notice lines share m_noticeHeight equally and span the printable width, not the grid's
    // width.
    const double noticeLine = m_notice.isEmpty() ? 0 : m_noticeHeight / double(m_notice.size());
    for (qsizetype i = 0; i < m_notice.size(); ++i) {
        const QRectF box(
            pad, double(i) * noticeLine, std::max(0.0, printable.width() / s - 2 * pad), noticeLine);
        painter.drawText(box, int(Qt::AlignVCenter | Qt::AlignLeft) | Qt::TextSingleLine, m_notice[i]);
    }
    drawBand(m_bands->header(page, pages, firstRow), bandTop);
    drawBand(m_bands->footer(page, pages, firstRow), footerTop);

    painter.setFont(bold);
    // Each heading takes its column's cell alignment and fills the space between the header band
    // and the rows.
    for (const Column& c : m_columns) {
        const QRectF cell(c.x + pad, top, c.width - 2 * pad, header - top);
        painter.drawText(cell,
            int(Qt::AlignVCenter | (c.alignment & Qt::AlignHorizontal_Mask)) | Qt::TextSingleLine, c.header);
    }
    painter.setFont(m_font);
    for (const Button& b : m_buttons) {
        // Buttons are drawn over the headings, inset 1 / s pixels (one point) at top and bottom,
        // grey with a frame.
        const QRectF frame(b.x, top + 1 / s, b.width, header - top - 2 / s);
        painter.fillRect(frame, QColor(0xe8, 0xe8, 0xe8));
        painter.drawRect(frame);
        painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, b.text);
    }
    // The rule under the headings spans m_width, so it covers buttons that reach past the last
    // column.
    painter.drawLine(QPointF(0, header), QPointF(m_width, header));

    painter.setPen(Qt::black);
    const QFontMetricsF metrics(m_font);
    // Each line of a cell in a band of the line height; a row of one line has it in its middle.
    const double firstLine = (m_rowHeight - m_lineHeight) / 2;
    double y = header;
    for (int r = first; r < last; ++r) {
        const std::vector<QStringList>& cells = m_cellLines[std::size_t(r)];
        const int shown = linesShown(r);
        for (std::size_t k = 0; k < m_columns.size() && k < cells.size(); ++k) {
            const Column& c = m_columns[k];
            const double width = c.width - 2 * pad;
            const int flags = int(Qt::AlignVCenter | (c.alignment & Qt::AlignHorizontal_Mask))
                | Qt::TextSingleLine | Qt::TextDontClip;
            const QStringList& lines = cells[k];
            for (int i = 0; i < int(lines.size()) && i < shown; ++i) {
                QString text = lines[i];
                if (i == shown - 1 && int(lines.size()) > shown) // cut: marked as such
                    text = metrics.elidedText(text + QChar(0x2026), Qt::ElideRight, width);
                const QRectF box(c.x + pad, y + firstLine + i * m_lineHeight, width, m_lineHeight);
                painter.drawText(box, flags, text);
            }
        }
        // The next row starts below this row's full height, its extra lines included.
        y += rowHeight(r);
    }
    painter.restore();
}

// Returns 1 when every page was painted, 0 when the user cancelled (the printer job is aborted),
// and -1 with error set when painting cannot begin, a new page is refused, or the job cannot be
// finished.
int GridPrinter::printOn(QPrinter& printer, QWidget* dialogParent, QString& error) const
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        error = printer.outputFormat() == QPrinter::PdfFormat
            ? tr("The file %1 cannot be written.").arg(QDir::toNativeSeparators(printer.outputFileName()))
            : tr("The printer \"%1\" did not accept the job.").arg(rt::isolated(printer.printerName()));
        return -1;
    }
    // Device dots per point: at 1200 dpi that is 1200 / 72 ≈ 16.7, so paintPage receives a painter
    // in points.
    const double dots = printer.resolution() / 72.0;
    painter.scale(dots, dots);
    const int pages = pageCount();
    QProgressDialog dialog(tr("Printing %1").arg(m_document), tr("Cancel"), 0, pages, dialogParent);
    dialog.setWindowTitle(tr("Print"));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    // Without auto close and reset, the dialog stays open at its maximum until it goes out of
    // scope.
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.show();
    for (int page = 1; page <= pages; ++page) {
        dialog.setValue(page - 1);
        // Events are handled before each page so a click on Cancel is seen; the page observer is
        // called after that and gets the dialog, so it can cancel as well.
        QCoreApplication::processEvents();
        if (session().observePage)
            session().observePage(dialog, page);
        if (dialog.wasCanceled()) {
            printer.abort();
            painter.end();
            return 0;
        }
        // The first page needs no newPage; each later page does, and a refusal ends the job at
        // that page.
        if (page > 1 && !printer.newPage()) {
            painter.end();
            error = tr("The printer \"%1\" stopped at page %2.")
                        .arg(rt::isolated(printer.printerName()))
                        .arg(page);
            return -1;
        }
        paintPage(painter, page);
    }
    dialog.setValue(pages);
    if (!painter.end()) {
        error = tr("The job for %1 could not be finished.").arg(m_document);
        return -1;
    }
    return 1;
}

// --- jobs --------------------------------------------------------------------------------------

GridPrinter::Target GridPrinter::chooseTarget(const QString& requested, const QStringList& available,
    const QString& sessionPrinter, const QString& systemDefault)
{
    // Gives a name taken from `available`, an empty name meaning a PDF file, or an error. A
    // printer that is named must exist; the session printer and the system default are tried only
    // when no printer is named.
    Target t;
    const QString asked = requested.trimmed();
    if (!asked.isEmpty()) {
        // A whole name first: a printer's name may itself hold a comma.
        t.printer = findPrinter(available, asked);
        if (t.printer.isEmpty())
            t.printer = findPrinter(available, asked.section(u',', 0, 0).trimmed());
        if (t.printer.isEmpty())
            t.error = tr("The printer \"%1\" is not available.")
                          .arg(rt::isolated(asked.section(u',', 0, 0).trimmed()));
        return t;
    }
    // The session's printer comes first, then the system default; if neither is available, the
    // name stays empty.
    if (!sessionPrinter.isEmpty())
        t.printer = findPrinter(available, sessionPrinter);
    if (t.printer.isEmpty() && !systemDefault.isEmpty())
        t.printer = findPrinter(available, systemDefault);
    return t; // empty: a PDF file
}

QString GridPrinter::pdfFileFor(const QString& documentName)
{
    // When set, this variable names the file for every job as it stands: no folder, name check or
    // numbering is applied.
    const QString fromEnv = qEnvironmentVariable("QUORVANTA_PRINT_PDF");
    if (!fromEnv.isEmpty())
        return fromEnv;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    // The document's name is only used as a plain file name: letters, digits, blanks, "-" and "_";
    // anything else (a path separator, a dot) becomes "_".
    QString base;
    // The document name below is used only once reduced to these characters.
    for (const QChar c : documentName.trimmed())
        base += c.isLetterOrNumber() || c == u' ' || c == u'-' || c == u'_' ? c : QChar(u'_');
    base = base.left(kMaxFileNameBase).trimmed();
    if (base.isEmpty())
        base = QStringLiteral("grid");
    // A timestamp keeps files from different runs apart.
    base += u' ' + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    QString path = QDir(folder).filePath(base + QStringLiteral(".pdf"));
    // A name that is taken gets " (2)", " (3)" and so on until one is free.
    for (int n = 2; QFile::exists(path); ++n)
        path = QDir(folder).filePath(base + QStringLiteral(" (%1).pdf").arg(n));
    return path;
}

int GridPrinter::print(const GridView& view)
{
    return run(view, QString());
}

int GridPrinter::printTo(const GridView& view, const QString& printer)
{
    // A blank name is an error here; print is the call that falls back to the session or default
    // printer.
    if (printer.trimmed().isEmpty())
        return fail(tr("No printer was named for the job."));
    return run(view, printer);
}

// Returns what printOn returns, with no message box. A file that did not complete, cancelled
// included, is removed.
int GridPrinter::printToFile(const GridView& view, const QString& pdfPath, QString& error)
{
    GridPrinter job(view);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    printer.setDocName(job.m_document);
    printer.setPageLayout(job.m_layout);
    // The printer may adjust the layout it was given; the job paginates with the layout the
    // printer actually holds.
    job.setPageLayout(printer.pageLayout());
    const int rc = job.printOn(printer, QApplication::activeWindow(), error);
    if (rc < 1)
        QFile::remove(pdfPath);
    return rc;
}

int GridPrinter::run(const GridView& view, const QString& requestedPrinter)
{
    GridPrinter job(view);
    // Unattended runs name a PDF file for every job that names no printer.
    const bool toFile
        = requestedPrinter.trimmed().isEmpty() && !qEnvironmentVariableIsEmpty("QUORVANTA_PRINT_PDF");
    // With the variable set and no printer named, an empty Target sends the job to a PDF file, and
    // pdfFileFor returns the variable's path.
    const Target target = toFile ? Target()
                                 : chooseTarget(requestedPrinter, QPrinterInfo::availablePrinterNames(),
                                     session().printer, QPrinterInfo::defaultPrinterName());
    if (!target.error.isEmpty())
        return fail(target.error);
    QPrinter printer(QPrinter::HighResolution);
    QString pdf;
    if (target.printer.isEmpty()) {
        pdf = pdfFileFor(job.m_document);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
    } else {
        // This job's printer only; the system's default printer stays as it is.
        printer.setPrinterName(target.printer);
        // The job is refused unless the printer kept the name it was given and prints in its
        // native format.
        if (printer.outputFormat() != QPrinter::NativeFormat || printer.printerName() != target.printer)
            return fail(tr("The printer \"%1\" is not available.").arg(rt::isolated(target.printer)));
    }
    printer.setDocName(job.m_document);
    printer.setPageLayout(job.m_layout);
    job.setPageLayout(printer.pageLayout());
    QString error;
    const int rc = job.printOn(printer, QApplication::activeWindow(), error);
    // A cancelled job removes its partial PDF and returns -1 with no message.
    if (rc == 0) {
        if (!pdf.isEmpty())
            QFile::remove(pdf);
        return -1;
    }
    if (rc < 0)
        return fail(error);
    // A PDF job is remembered as the last file, and the user is told where it went.
    if (!pdf.isEmpty()) {
        session().lastPdf = pdf;
        rt::MessageBox(tr("Print"),
            tr("No printer is installed. The pages were saved as %1").arg(QDir::toNativeSeparators(pdf)),
            rt::Icon::Information);
    }
    return 1;
}

// Returns 1 when the dialog is accepted, 0 otherwise. Only an accepted dialog stores its printer
// (empty for PDF output) and page layout in the session for later jobs.
int GridPrinter::printSetup(QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    const Target target = chooseTarget(QString(), QPrinterInfo::availablePrinterNames(), session().printer,
        QPrinterInfo::defaultPrinterName());
    if (target.printer.isEmpty())
        printer.setOutputFormat(QPrinter::PdfFormat);
    else
        printer.setPrinterName(target.printer);
    printer.setPageLayout(sessionPageLayout());
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(tr("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    const int answer = session().runDialog ? session().runDialog(dialog) : dialog.exec();
    if (answer != QDialog::Accepted)
        return 0;
    session().printer = printer.outputFormat() == QPrinter::NativeFormat ? printer.printerName() : QString();
    session().layout = printer.pageLayout();
    return 1;
}

QPageLayout GridPrinter::sessionPageLayout()
{
    if (session().layout)
        return *session().layout;
    // With no layout in the session: the default printer's paper, else Letter under the US system
    // of measure and A4 elsewhere, portrait, with half-inch margins.
    QPageSize size = QPrinterInfo::defaultPrinter().defaultPageSize();
    if (!size.isValid())
        size
            = QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                           : QPageSize::A4);
    return QPageLayout(size, QPageLayout::Portrait,
        QMarginsF(kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin), QPageLayout::Point);
}

QString GridPrinter::sessionPrinter()
{
    return session().printer;
}

QString GridPrinter::lastPdfFile()
{
    return session().lastPdf;
}

// An empty function counts as no hook, and exec runs the dialog again.
void GridPrinter::setDialogRunner(std::function<int(QDialog&)> run)
{
    session().runDialog = std::move(run);
}

void GridPrinter::setPageObserver(std::function<void(QProgressDialog&, int)> observer)
{
    session().observePage = std::move(observer);
}

// Only the settings are cleared; the dialog and page hooks stay set.
void GridPrinter::resetSession()
{
    session().printer.clear();
    session().layout.reset();
    session().lastPdf.clear();
}

} // namespace gridview
