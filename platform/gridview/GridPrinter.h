#pragma once
// Printing a grid control: the pages of its rows, painted on a printer, a PDF file or the print
// preview, and the job around them (printer choice, cancel dialog, printer set-up).
//
// Pages: on top of every page the header band's own objects (a title, the date: PageBands.h),
// under them the column headings (the header texts of the shown fields and the button objects
// whose Visible is not "0", at their x and width), then as many rows as fit, and at the foot of
// the page the footer band's objects (the page number). Page() and PageCount() of the bands'
// computed fields answer the page and the number of pages of the job. The cells are the texts
// the view shows (display formats, display values) with its alignment and column widths. A grid
// wider than the printable area is scaled down to its width. A grid without rows still prints
// one page with its bands. The view's print notice (GridView::printNotice), when it has one,
// heads every page in bold, one line of the page for each of its lines, above the header band,
// across the printable width.
// A cell's text that is wider than its column is printed whole: it wraps onto more lines (at
// blanks where it can, within a word wider than the column), and its row grows to the tallest of
// its cells; a line break in the text starts a new line. A page holds the rows that fit on it
// whole, so a row is never split between two pages. Only a row taller than a whole page is cut:
// it keeps the lines that fit, and the last line of each cut cell ends in "…".
// The job is named after what is printed (the view's document name, else its data object): the
// cancel dialog, the printer's queue and a PDF file carry that name.
//
// Rules kept:
// - Print goes to the printer chosen with PrintSetup in this session, else to the system's
//   default printer; a job for a named printer (faxing) goes to that printer alone. The
//   system's default printer is only read, never changed.
// - With no default printer (none installed or none chosen) the pages go to a PDF file and a
//   message box tells the user its path: "<document name> <date> <time>.pdf" in the user's
//   documents folder (home when there is none), never overwriting a file there. When
//   QUORVANTA_PRINT_PDF names a file, every job that names no printer goes to that file
//   (unattended runs and tests never reach a real printer).
// - While pages print a modal cancel dialog shows; Cancel stops the job between two pages
//   (the printer's job is aborted; a PDF begun is removed) and the job answers -1 without a box.
// - Every other failure (no such printer, a file that cannot be written, a printer that does
//   not start) answers -1 after a message box that says why; success answers 1.
// - PrintSetup shows the printer set-up dialog; OK keeps the chosen printer and page layout for
//   the later jobs and previews of this session and answers 1, Cancel changes nothing and
//   answers 0.

#include <QFont>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QDialog;
class QPainter;
class QPrinter;
class QProgressDialog;
class QWidget;

namespace grid {
class PageBands;
}

namespace gridview {

class GridView;

class GridPrinter {
public:
    // A snapshot of what the view shows now.
    explicit GridPrinter(const GridView& view);

    void setPageLayout(const QPageLayout& layout);
    const QPageLayout& pageLayout() const { return m_layout; }
    // The rows page `page` (1-based) holds.
    int rowsOnPage(int page) const;
    int pageCount() const { return int(m_pageStarts.size()); }
    // Paints page `page` (1-based) on a painter whose unit is one point with its origin at the
    // top left corner of the printable area.
    void paintPage(QPainter& painter, int page) const;
    // The row texts of the snapshot (for checks of what a page holds).
    const std::vector<QStringList>& rows() const { return m_rows; }

    // Prints every page on `printer` (already set up) with the cancel dialog: 1, 0 when the
    // user cancelled, -1 when the printer did not start (`error` says why).
    int printOn(QPrinter& printer, QWidget* dialogParent, QString& error) const;

    // --- jobs ---------------------------------------------------------------------------------
    struct Target {
        QString printer; // the printer's name, empty for a PDF file
        QString error; // set when no target could be chosen
    };
    // The printer a job goes to: `requested` (a printer name, or a device text
    // "name,driver,port" whose name is taken) when not empty, else the session's printer, else
    // the system's default printer; no printer at all means a PDF file.
    static Target chooseTarget(const QString& requested, const QStringList& available,
        const QString& sessionPrinter, const QString& systemDefault);
    // Where a PDF of `documentName` goes when there is no printer.
    static QString pdfFileFor(const QString& documentName);

    // The whole job for a grid: 1 or -1 (see the header comment). print goes to the session's
    // or the default printer, printTo to the named printer (a name or a device text; an empty
    // one is a failure, never the default printer).
    static int print(const GridView& view);
    static int printTo(const GridView& view, const QString& printer);
    static int printSetup(QWidget* parent = nullptr);
    // The pages as a PDF file at `pdfPath` with the session's page layout, for a device that takes
    // files (the fax printer): 1 written, 0 cancelled, -1 failed (`error` says why). It shows no
    // message box of its own; a cancelled or failed file is removed.
    static int printToFile(const GridView& view, const QString& pdfPath, QString& error);
    // The page layout used for the session's jobs and previews.
    static QPageLayout sessionPageLayout();
    // The printer PrintSetup chose, empty when none.
    static QString sessionPrinter();
    // The file the last job without a printer wrote.
    static QString lastPdfFile();

    // Seams for unattended runs and tests: the set-up dialog is handed to `run` in place of
    // exec() (answer QDialog::Accepted or Rejected); `observer` sees the cancel dialog before
    // each page is painted. Empty functions restore the defaults.
    static void setDialogRunner(std::function<int(QDialog& dialog)> run);
    static void setPageObserver(std::function<void(QProgressDialog& dialog, int page)> observer);
    // Forgets the session's printer and page layout.
    static void resetSession();

private:
    struct Column {
        QString header;
        double x = 0;
        double width = 0;
        Qt::Alignment alignment;
    };
    struct Button {
        QString text;
        double x = 0;
        double width = 0;
    };
    double scale() const; // points per view pixel
    double bodyTop() const; // view pixels above the first row: the header band and the headings
    double bodyHeight() const; // view pixels a page has for rows
    int linesShown(int row) const; // the lines of row `row` (0-based) that its page shows
    double rowHeight(int row) const; // view pixels
    void paginate();
    static int run(const GridView& view, const QString& requestedPrinter);

    QString m_document;
    QStringList m_notice; // its lines
    double m_noticeHeight = 0; // view pixels
    std::shared_ptr<const grid::PageBands> m_bands;
    std::vector<Column> m_columns;
    std::vector<Button> m_buttons;
    std::vector<QStringList> m_rows;
    // Each row's cells as they print: the lines of each cell's text within its column.
    std::vector<std::vector<QStringList>> m_cellLines;
    std::vector<int> m_lineCounts; // the most lines a cell of each row takes
    std::vector<int> m_pageStarts; // each page's first row (0-based)
    int m_linesFit = 1; // the most lines of a row a page holds
    double m_width = 0; // view pixels
    double m_headerHeight = 0;
    double m_rowHeight = 0; // a row of one line
    double m_lineHeight = 0; // each further line of a row
    QFont m_font; // the cells' font, its size in view pixels
    QPageLayout m_layout;
};

} // namespace gridview
