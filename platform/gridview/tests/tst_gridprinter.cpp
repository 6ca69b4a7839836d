// Printing a grid offscreen: the PDF written when there is no printer holds the header and the
// rows as the view shows them on every page, a cell's text whole however narrow its column; the cancel dialog
// stops a job between pages; failures come with a message box; the printer of a job is chosen without
// touching the system's default; the set-up dialog's choice reaches later jobs.
#include "platform/gridview/GridPrinter.h"
#include "platform/gridview/GridView.h"

#include "platform/grid/Definition.h"
#include "platform/object/MessageBox.h"
#include "testsupport/PdfText.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

const char* kJson = R"json({
  "name": "t_print",
  "datawindow": { "header.height": "24" },
  "objects": [
    { "type": "column", "name": "lot", "coltype": "char(20)", "properties": { "width": "120" } },
    { "type": "column", "name": "qty", "coltype": "decimal(2)", "properties": { "format": "#,##0.00", "width": "100" } },
    { "type": "column", "name": "secret", "coltype": "char(20)", "properties": { "visible": "0" } },
    { "type": "text", "name": "lot_t", "band": "header", "properties": { "text": "Lot" } },
    { "type": "text", "name": "qty_t", "band": "header", "properties": { "text": "Quantity" } },
    { "type": "button", "name": "cb_sort", "band": "header", "properties": { "text": "Resort", "x": "230", "width": "60" } },
    { "type": "button", "name": "cb_end", "band": "header", "properties": { "text": "Finish", "x": "300", "width": "60" } }
  ]
})json";

using testsupport::pdfInfo;
using testsupport::pdfText;

class GridPrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        if (!grid::DefinitionRegistry::find(QStringLiteral("t_print")))
            grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(kJson)));
        ASSERT_EQ(view.setDataObject(QStringLiteral("t_print")), 1);
        auto& g = view.engine();
        for (int i = 1; i <= 80; ++i) {
            const int r = g.InsertRow(0);
            g.SetItem(r, u"lot", rt::Value::fromString(QStringLiteral("L-%1").arg(1000 + i)));
            g.SetItem(r, u"qty", rt::Value::fromDouble(i * 1250.5));
            g.SetItem(r, u"secret", rt::Value::fromString(QStringLiteral("HIDDEN%1").arg(i)));
        }
        view.refresh();
        view.resize(420, 300);
        view.show();
        QApplication::processEvents();
        pdf = dir.filePath(QStringLiteral("out.pdf"));
        qputenv("QUORVANTA_PRINT_PDF", pdf.toUtf8());
        gridview::GridPrinter::resetSession();
    }
    void TearDown() override
    {
        qunsetenv("QUORVANTA_PRINT_PDF");
        gridview::GridPrinter::setPageObserver({});
        gridview::GridPrinter::setDialogRunner({});
        gridview::GridPrinter::resetSession();
    }

    QTemporaryDir dir;
    QString pdf;
    gridview::GridView view;
};

TEST_F(GridPrinterTest, PdfHoldsHeaderAndRowsAsShownOnEveryPage)
{
    rt::ScriptedMessageBoxes boxes;
    const int pages = gridview::GridPrinter(view).pageCount();
    ASSERT_GE(pages, 2) << "the fixture must span pages";
    // The sheet hides its end button while printing.
    EXPECT_EQ(view.Modify(QStringLiteral("cb_end.visible=0")), QString());
    ASSERT_EQ(view.Print(), 1);
    view.Modify(QStringLiteral("cb_end.visible=1"));

    ASSERT_TRUE(QFile::exists(pdf));
    ASSERT_EQ(boxes.asked().size(), 1);
    EXPECT_EQ(boxes.asked()[0].icon, rt::Icon::Information);
    EXPECT_TRUE(boxes.asked()[0].text.contains(QDir::toNativeSeparators(pdf)))
        << boxes.asked()[0].text.toStdString();
    EXPECT_EQ(gridview::GridPrinter::lastPdfFile(), pdf);

    const QString all = pdfText(pdf);
    for (int i = 1; i <= 80; ++i)
        EXPECT_TRUE(all.contains(QStringLiteral("L-%1").arg(1000 + i))) << i;
    EXPECT_TRUE(all.contains(QStringLiteral("1,250.50"))) << "display format";
    EXPECT_TRUE(all.contains(QStringLiteral("100,040.00")));
    EXPECT_FALSE(all.contains(QStringLiteral("HIDDEN"))) << "a hidden column is not printed";
    EXPECT_FALSE(all.contains(QStringLiteral("Finish"))) << "a hidden button is not printed";

    const QString first = pdfText(pdf, 1);
    const QString last = pdfText(pdf, pages);
    for (const QString& page : { first, last }) {
        EXPECT_TRUE(page.contains(QStringLiteral("Lot")));
        EXPECT_TRUE(page.contains(QStringLiteral("Quantity")));
        EXPECT_TRUE(page.contains(QStringLiteral("Resort")));
    }
    EXPECT_TRUE(first.contains(QStringLiteral("L-1001")));
    EXPECT_FALSE(first.contains(QStringLiteral("L-1080")));
    EXPECT_TRUE(last.contains(QStringLiteral("L-1080")));
    EXPECT_FALSE(last.contains(QStringLiteral("L-1001")));
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QString::number(pages));
}

// A text stored by another program with a bidirectional override or a control character in it is
// printed as it is stored: the override shows as <RLO> and turns nothing around, an escape shows
// as <ESC>, rather than as letters in another order than stored or as empty boxes.
TEST_F(GridPrinterTest, APrintShowsWhatIsStored)
{
    rt::ScriptedMessageBoxes boxes;
    auto& g = view.engine();
    g.SetItem(1, u"lot", rt::Value::fromString(QStringLiteral("\u202Eedcba 10")));
    g.SetItem(2, u"lot", rt::Value::fromString(QStringLiteral("A\u001Bb\u0001")));
    ASSERT_EQ(view.Print(), 1);
    const QString first = pdfText(pdf, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("<RLO>edcba 10"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QStringLiteral("10 abcde")));
    EXPECT_TRUE(first.contains(QStringLiteral("A<ESC>b<SOH>"))) << first.toStdString();
}

// The header and footer bands of the definition print on every page: the title and the date
// above the headings, "Page n of m" at the foot. The job is named after what is printed.
TEST_F(GridPrinterTest, HeaderAndFooterBandsPrintOnEveryPage)
{
    if (!grid::DefinitionRegistry::find(QStringLiteral("t_print_bands"))) {
        QByteArray json(kJson);
        json.replace("\"t_print\"", "\"t_print_bands\"");
        json.replace(R"json("objects": [)json", R"json("objects": [
    { "type": "text", "name": "title_t", "band": "header",
      "properties": { "text": "Lots on hand", "width": "200", "height": "22", "font.weight": "700" } },
    { "type": "compute", "name": "printed", "band": "header", "expression": "'Printed ' + String(Today(), 'mm/dd/yyyy')",
      "properties": { "x": "200", "width": "200", "height": "22", "alignment": "1" } },
    { "type": "compute", "name": "page_n_of_m", "band": "footer",
      "expression": "'Page ' + String(Page()) + ' of ' + String(PageCount())", "properties": { "alignment": "2" } },)json");
        grid::DefinitionRegistry::add(grid::Definition::parse(json));
    }
    ASSERT_EQ(view.setDataObject(QStringLiteral("t_print_bands")), 1);
    for (int i = 1; i <= 80; ++i)
        view.engine().SetItem(
            view.engine().InsertRow(0), u"lot", rt::Value::fromString(QStringLiteral("L-%1").arg(i)));
    view.setDocumentName(QStringLiteral("Lots on hand"));
    QStringList labels;
    gridview::GridPrinter::setPageObserver(
        [&](QProgressDialog& dialog, int) { labels << dialog.labelText(); });
    rt::ScriptedMessageBoxes boxes;
    const QDate before = QDate::currentDate();
    ASSERT_EQ(view.Print(), 1);
    const QDate after = QDate::currentDate();

    const int pages = pdfInfo(pdf, QStringLiteral("Pages")).toInt();
    ASSERT_GE(pages, 2) << "the fixture must span pages";
    EXPECT_EQ(pdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Lots on hand"));
    EXPECT_EQ(labels.value(0), QStringLiteral("Printing Lots on hand"));
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(pdf, page);
        QStringList lines;
        for (const QString& line : text.split(u'\n'))
            if (!line.trimmed().isEmpty()) // pdftotext ends a page with a form feed
                lines << line;
        ASSERT_GE(lines.size(), 3) << page;
        // The title and the date above the headings, the rows between, the page number last.
        EXPECT_TRUE(lines[0].contains(QStringLiteral("Lots on hand"))) << text.toStdString();
        const bool dated
            = lines[0].contains(QStringLiteral("Printed ") + before.toString(QStringLiteral("MM/dd/yyyy")))
            || lines[0].contains(QStringLiteral("Printed ") + after.toString(QStringLiteral("MM/dd/yyyy")));
        EXPECT_TRUE(dated) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].contains(QStringLiteral("Lot")) && lines[1].contains(QStringLiteral("Quantity")))
            << lines[1].toStdString();
        EXPECT_EQ(lines.last().trimmed(), QStringLiteral("Page %1 of %2").arg(page).arg(pages));
    }
    EXPECT_TRUE(pdfText(pdf, pages).contains(QStringLiteral("L-80")));
}

// The view's print notice heads every page, above the bands and the headings; without one the
// pages begin with the headings again.
TEST_F(GridPrinterTest, ANoticeHeadsEveryPage)
{
    rt::ScriptedMessageBoxes boxes;
    const QString notice = QStringLiteral("These rows are not current.");
    view.setPrintNotice(notice);
    ASSERT_EQ(view.Print(), 1);
    const int pages = pdfInfo(pdf, QStringLiteral("Pages")).toInt();
    ASSERT_GE(pages, 2) << "the fixture must span pages";
    QString all;
    for (int page = 1; page <= pages; ++page) {
        const QString text = pdfText(pdf, page);
        const QStringList lines = text.trimmed().split(u'\n', Qt::SkipEmptyParts);
        ASSERT_GE(lines.size(), 2) << page;
        EXPECT_EQ(lines[0].trimmed(), notice) << text.toStdString();
        EXPECT_TRUE(lines[1].contains(QStringLiteral("Lot"))) << lines[1].toStdString();
        all += text;
    }
    for (int i = 1; i <= 80; ++i)
        EXPECT_TRUE(all.contains(QStringLiteral("L-%1").arg(1000 + i))) << "every row still printed: " << i;

    view.setPrintNotice(QString());
    ASSERT_EQ(view.Print(), 1);
    EXPECT_FALSE(pdfText(pdf).contains(notice));
}

// A grid whose last column is narrow for its texts: a key and a text per row.
class GridPrinterWrapTest : public GridPrinterTest {
protected:
    void SetUp() override
    {
        GridPrinterTest::SetUp();
        if (!grid::DefinitionRegistry::find(QStringLiteral("t_print_wrap")))
            grid::DefinitionRegistry::add(grid::Definition::parse(QByteArray(R"json({
  "name": "t_print_wrap",
  "objects": [
    { "type": "column", "name": "lot", "coltype": "char(20)", "properties": { "width": "70" } },
    { "type": "column", "name": "note", "coltype": "char(4000)", "properties": { "width": "150" } },
    { "type": "text", "name": "lot_t", "band": "header", "properties": { "text": "Lot" } },
    { "type": "text", "name": "note_t", "band": "header", "properties": { "text": "Note" } }
  ]
})json")));
        ASSERT_EQ(view.setDataObject(QStringLiteral("t_print_wrap")), 1);
    }
    void addRow(const QString& lot, const QString& note)
    {
        const int r = view.engine().InsertRow(0);
        view.engine().SetItem(r, u"lot", rt::Value::fromString(lot));
        view.engine().SetItem(r, u"note", rt::Value::fromString(note));
    }
    // The note column of each page as pdftotext lays it out: for each lot (in the order printed)
    // the pieces of its note, one a printed line. A lot printed on two pages shows up twice.
    QList<std::pair<QString, QStringList>> notesOnPage(int page) const
    {
        static const QRegularExpression line(QStringLiteral("^\\s*(L-\\d+)?\\s*(.*?)\\s*$"));
        QList<std::pair<QString, QStringList>> notes;
        for (const QString& text : pdfText(pdf, page).split(u'\n')) {
            const QRegularExpressionMatch m = line.match(text);
            if (!m.captured(1).isEmpty())
                notes.append({ m.captured(1), {} });
            if (!notes.isEmpty() && !m.captured(2).isEmpty())
                notes.last().second << m.captured(2);
        }
        return notes;
    }
    // Blanks taken out, and ligatures ("fl" drawn as one glyph) read as their letters.
    static QString withoutBlanks(const QString& text)
    {
        static const QRegularExpression blanks(QStringLiteral("\\s"));
        return text.normalized(QString::NormalizationForm_KC).remove(blanks);
    }
};

// A text wider than its column prints whole on as many lines as it takes: broken at blanks, within
// a word wider than the column, and at the text's own line break. Rows that wrap are never split
// between pages.
TEST_F(GridPrinterWrapTest, ACellTooNarrowPrintsItsWholeTextOnMoreLines)
{
    struct Case {
        QString note;
        bool wraps;
    };
    const Case cases[] = {
        { QStringLiteral("Acetaminophen 500 mg tablet, blister pack of 100"), true },
        { QStringLiteral("OX1207-2511C-LOT-000012345678901234567890"), true }, // no blank to break at
        { QStringLiteral("Saline flush 0.9%\n10 mL"), true },
        { QStringLiteral("Gauze"), false },
    };
    const int rows = 60;
    for (int i = 1; i <= rows; ++i)
        addRow(QStringLiteral("L-%1").arg(i), cases[(i - 1) % 4].note);
    rt::ScriptedMessageBoxes boxes;
    ASSERT_EQ(view.Print(), 1);
    const int pages = pdfInfo(pdf, QStringLiteral("Pages")).toInt();
    EXPECT_EQ(pages, gridview::GridPrinter(view).pageCount());
    ASSERT_GE(pages, 2) << "the fixture must span pages";

    // The note column's right edge on paper: the page's margin, then three quarters of a point for
    // each pixel of the two columns. No word of a note reaches past it.
    const double noteRight = 36 + (70 + 150) * 0.75;
    QStringList printed;
    for (int page = 1; page <= pages; ++page) {
        const QList<testsupport::PdfWord> words = testsupport::pdfWords(pdf, page);
        ASSERT_FALSE(words.isEmpty()) << page;
        for (const testsupport::PdfWord& word : words)
            EXPECT_LE(word.box.right(), noteRight + 1) << word.text.toStdString() << " on page " << page;
        for (const auto& [lot, pieces] : notesOnPage(page)) {
            const int i = lot.mid(2).toInt();
            ASSERT_GE(i, 1);
            const Case& c = cases[(i - 1) % 4];
            EXPECT_EQ(withoutBlanks(pieces.join(QString())), withoutBlanks(c.note))
                << lot.toStdString() << " on page " << page << ": " << pieces.join(u'|').toStdString();
            EXPECT_EQ(pieces.size() > 1, c.wraps)
                << lot.toStdString() << ": " << pieces.join(u'|').toStdString();
            printed << lot;
        }
    }
    QStringList all;
    for (int i = 1; i <= rows; ++i)
        all << QStringLiteral("L-%1").arg(i);
    EXPECT_EQ(printed, all) << "every row once, whole on one page";
}

// A row taller than a whole page keeps the lines that fit there, the last one marked as cut; the
// next row begins the next page.
TEST_F(GridPrinterWrapTest, ARowTallerThanAPageIsCutWithAMark)
{
    QStringList words;
    for (int i = 1; i <= 600; ++i)
        words << QStringLiteral("w%1").arg(i);
    addRow(QStringLiteral("L-1"), words.join(u' '));
    addRow(QStringLiteral("L-2"), QStringLiteral("Gauze"));
    rt::ScriptedMessageBoxes boxes;
    ASSERT_EQ(view.Print(), 1);
    ASSERT_EQ(pdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("2"));

    const auto first = notesOnPage(1);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].first, QStringLiteral("L-1"));
    const QStringList& pieces = first[0].second;
    ASSERT_GT(pieces.size(), 20);
    EXPECT_TRUE(pieces.last().endsWith(QChar(0x2026))) << pieces.last().toStdString();
    const QString shown = pieces.join(u' ').chopped(1);
    EXPECT_TRUE(words.join(u' ').startsWith(shown.left(shown.lastIndexOf(u' ')))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("w600")));

    const auto second = notesOnPage(2);
    ASSERT_EQ(second.size(), 1);
    EXPECT_EQ(second[0].first, QStringLiteral("L-2"));
    EXPECT_EQ(second[0].second, QStringList { QStringLiteral("Gauze") });
}

TEST_F(GridPrinterTest, CancelDialogStopsBetweenPagesAndRemovesThePdf)
{
    rt::ScriptedMessageBoxes boxes;
    QStringList seen;
    gridview::GridPrinter::setPageObserver([&](QProgressDialog& dialog, int page) {
        seen << QStringLiteral("%1 %2 %3").arg(page).arg(dialog.isVisible()).arg(dialog.labelText());
        if (page == 2)
            dialog.cancel();
    });
    EXPECT_EQ(view.Print(), -1);
    EXPECT_EQ(seen,
        (QStringList { QStringLiteral("1 1 Printing t_print"), QStringLiteral("2 1 Printing t_print") }));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(boxes.asked().isEmpty()) << "the user cancelled: no box";
}

TEST_F(GridPrinterTest, FailuresAreReportedAndLeaveTheDefaultPrinterAlone)
{
    const QString systemDefault = QPrinterInfo::defaultPrinterName();
    struct Case {
        const char* label;
        std::function<int()> job;
        const char* says;
    };
    const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
    const Case cases[] = {
        { "file that cannot be written",
            [&] {
                qputenv("QUORVANTA_PRINT_PDF", unwritable.toUtf8());
                return view.Print();
            },
            "cannot be written" },
        { "unknown named printer", [&] { return view.PrintTo(QStringLiteral("No Such Fax,winfax,FAX:")); },
            "\"\u2068No Such Fax\u2069\" is not available" },
        { "no printer named", [&] { return view.PrintTo(QStringLiteral(" ")); }, "No printer was named" },
    };
    for (const Case& c : cases) {
        rt::ScriptedMessageBoxes boxes;
        EXPECT_EQ(c.job(), -1) << c.label;
        ASSERT_EQ(boxes.asked().size(), 1) << c.label;
        EXPECT_EQ(boxes.asked()[0].icon, rt::Icon::StopSign) << c.label;
        EXPECT_TRUE(boxes.asked()[0].text.contains(QString::fromUtf8(c.says)))
            << boxes.asked()[0].text.toStdString();
    }
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_EQ(QPrinterInfo::defaultPrinterName(), systemDefault);
}

TEST(GridPrinterTarget, ChoosesTheJobsPrinter)
{
    const QStringList printers
        = { QStringLiteral("Office"), QStringLiteral("Fax-Line"), QStringLiteral("Lab, 2nd floor") };
    struct Case {
        QString requested, session, systemDefault;
        QString printer, error;
    };
    const Case cases[] = {
        { {}, {}, QStringLiteral("Office"), QStringLiteral("Office"), {} },
        { {}, QStringLiteral("Fax-Line"), QStringLiteral("Office"), QStringLiteral("Fax-Line"), {} },
        { {}, QStringLiteral("Gone"), QStringLiteral("Office"), QStringLiteral("Office"), {} },
        { {}, {}, {}, {}, {} }, // no default printer: a PDF file
        // A named job goes to that printer whatever the default is.
        { QStringLiteral("fax-line"), {}, QStringLiteral("Office"), QStringLiteral("Fax-Line"), {} },
        { QStringLiteral("Fax-Line,winfax,FAX:"), QStringLiteral("Office"), QStringLiteral("Office"),
            QStringLiteral("Fax-Line"), {} },
        { QStringLiteral("Lab, 2nd floor"), {}, {}, QStringLiteral("Lab, 2nd floor"), {} },
        // A named printer that is missing fails; it never falls back to another printer or a file.
        { QStringLiteral("Missing,drv,port"), {}, QStringLiteral("Office"), {},
            QStringLiteral("The printer \"\u2068Missing\u2069\" is not available.") },
    };
    for (const Case& c : cases) {
        const auto t = gridview::GridPrinter::chooseTarget(c.requested, printers, c.session, c.systemDefault);
        EXPECT_EQ(t.printer, c.printer) << c.requested.toStdString();
        EXPECT_EQ(t.error, c.error) << c.requested.toStdString();
    }
}

TEST(GridPrinterPdfFile, StaysInTheFolderAndNeverOverwrites)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("QUORVANTA_PRINT_PDF");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString folder = QDir(documents).exists() ? documents : home.path();

    // Named after what is printed, with the time of the job.
    const QString plain = gridview::GridPrinter::pdfFileFor(QStringLiteral("Supplies and lots"));
    EXPECT_EQ(QFileInfo(plain).absolutePath(), QFileInfo(folder).absoluteFilePath());
    static const QRegularExpression named(
        QStringLiteral("^Supplies and lots \\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.pdf$"));
    EXPECT_TRUE(named.match(QFileInfo(plain).fileName()).hasMatch()) << plain.toStdString();
    // A name that reads as a path stays a plain file name in the folder.
    const QString odd = gridview::GridPrinter::pdfFileFor(QStringLiteral("../../etc/x y"));
    EXPECT_EQ(QFileInfo(odd).absolutePath(), QFileInfo(folder).absoluteFilePath()) << odd.toStdString();
    // A file already there is never overwritten.
    QFile taken(plain);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    const QString next = gridview::GridPrinter::pdfFileFor(QStringLiteral("Supplies and lots"));
    EXPECT_NE(next, plain);
    EXPECT_FALSE(QFile::exists(next));
    qputenv("HOME", savedHome);
}

TEST_F(GridPrinterTest, PrintSetupChoiceReachesLaterJobsAndCancelKeepsIt)
{
    QString dialogKind;
    gridview::GridPrinter::setDialogRunner([&](QDialog& dialog) {
        auto* print = qobject_cast<QPrintDialog*>(&dialog);
        dialogKind = print ? QStringLiteral("print dialog") : QStringLiteral("other");
        if (print)
            print->printer()->setPageOrientation(QPageLayout::Landscape);
        return int(QDialog::Accepted);
    });
    const int portraitRows = gridview::GridPrinter(view).rowsOnPage(1);
    EXPECT_EQ(gridview::GridView::PrintSetup(), 1);
    EXPECT_EQ(dialogKind, QStringLiteral("print dialog"));
    EXPECT_EQ(gridview::GridPrinter::sessionPageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_LT(gridview::GridPrinter(view).rowsOnPage(1), portraitRows);

    gridview::GridPrinter::setDialogRunner([](QDialog& dialog) {
        if (auto* print = qobject_cast<QPrintDialog*>(&dialog))
            print->printer()->setPageOrientation(QPageLayout::Portrait);
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(gridview::GridView::PrintSetup(), 0);
    EXPECT_EQ(gridview::GridPrinter::sessionPageLayout().orientation(), QPageLayout::Landscape);

    // The landscape page reaches the PDF.
    rt::ScriptedMessageBoxes boxes;
    ASSERT_EQ(view.Print(), 1);
    const QString size = pdfInfo(pdf, QStringLiteral("Page size"));
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("([\\d.]+) x ([\\d.]+)")).match(size);
    ASSERT_TRUE(m.hasMatch()) << size.toStdString();
    EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble());
}

} // namespace
