// The sheet's rules without a window: the auto-refresh decisions, the placement text, the resize
// codes and per-kind layout, the margins of the first resize, the key search after a dialog and
// the row-count title.
#include "ancestor/sheet/SheetCriteria_p.h"
#include "ancestor/sheet/SheetPlacement_p.h"
#include "ancestor/sheet/SheetRefresh_p.h"
#include "ancestor/sheet/SheetResize_p.h"

#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << "(" << r.x() << ", " << r.y() << ") " << r.width() << " x " << r.height();
}
QT_END_NAMESPACE

namespace {

using rt::ControlKind;

TEST(SheetRefresh, ActivationRefreshesWaitsOrStops)
{
    struct Case {
        bool unchanged, autoRefresh;
        qint16 count;
        bool busy;
        ActivateStep step;
    };
    const Case cases[] = {
        { true, true, 0, false, ActivateStep::Stop }, // back without another window in between
        { false, false, 0, false, ActivateStep::Stop },
        { false, true, -1, false, ActivateStep::Stop }, // only -1 switches the sheet off
        { false, true, -2, false, ActivateStep::Refresh },
        { false, true, 3, true, ActivateStep::Wait },
        { false, true, 0, false, ActivateStep::Refresh },
    };
    for (const Case& c : cases)
        EXPECT_EQ(activateRefreshStep(c.unchanged, c.autoRefresh, c.count, c.busy), c.step) << c.count;
}

TEST(SheetRefresh, SixBusyTicksWaitTheSeventhGivesUpAFreeTickRefreshes)
{
    qint16 count = 0;
    for (int tick = 1; tick <= 6; ++tick)
        EXPECT_EQ(refreshTickStep(count, true), TickStep::KeepWaiting) << tick;
    EXPECT_EQ(count, 6);
    EXPECT_EQ(refreshTickStep(count, true), TickStep::GiveUp);
    EXPECT_EQ(count, 0);

    count = 4;
    EXPECT_EQ(refreshTickStep(count, false), TickStep::Refresh);
    EXPECT_EQ(count, 0);
    count = -3;
    EXPECT_EQ(refreshTickStep(count, false), TickStep::Ignore);
    EXPECT_EQ(count, -3);
}

TEST(SheetPlacement, EachStoredNumberIsJudgedOnItsOwn)
{
    struct Case {
        const char* text;
        qint32 first, second;
    };
    const Case cases[] = {
        { "120;45", 120, 45 },
        { " 120 ; 45 ", 120, 45 },
        { "-5;45", -5, 45 },
        { "2500", 2500, 0 },
        { "abc;7", 0, 7 },
        { ";7", 0, 7 },
        { "", 0, 0 },
        { "1;2;3", 1, 2 },
    };
    for (const Case& c : cases) {
        const PlacementPair p = parsePlacementPair(QString::fromLatin1(c.text));
        EXPECT_EQ(p.first, c.first) << c.text;
        EXPECT_EQ(p.second, c.second) << c.text;
    }
    // Only values above 0 that differ are applied.
    const Placement now { 10, 20, 300, 200 };
    const Placement applied = placementToApply(now, parsePlacementPair("-5;45"), parsePlacementPair("300;0"));
    EXPECT_EQ(applied.x, 10);
    EXPECT_EQ(applied.y, 45);
    EXPECT_EQ(applied.width, 300);
    EXPECT_EQ(applied.height, 200);
}

TEST(SheetPlacement, CloseWritesOnlyWhatChangedAndNothingUnlessRecordedAndNormal)
{
    const Placement saved { 10, 20, 300, 200 };
    PlacementWrites w = placementToSave(saved, saved, true);
    EXPECT_FALSE(w.position);
    EXPECT_FALSE(w.size);

    w = placementToSave(saved, { 0, 20, 300, 200 }, true);
    EXPECT_EQ(w.position.value_or("none"), "0;20");
    EXPECT_FALSE(w.size);

    w = placementToSave(saved, { 10, 20, 300, 250 }, true);
    EXPECT_FALSE(w.position);
    EXPECT_EQ(w.size.value_or("none"), "300;250");

    EXPECT_FALSE(placementToSave(saved, { 1, 2, 3, 4 }, false).position); // minimized or maximized
    EXPECT_FALSE(placementToSave({ 10, 20, 0, 0 }, { 1, 2, 3, 4 }, true).size); // never restored
}

TEST(SheetResize, TagCodeAndHalfShare)
{
    struct Case {
        std::optional<QString> tag;
        const char* code;
    };
    const Case cases[] = { { QString("hv"), "hv" }, { QString("vwx"), "vw" }, { QString("vx"), "v" },
        { QString("ht"), "ht" }, { QString("h.5v"), "h" }, { QString(" v"), "v" }, { QString("w"), "" },
        { QString("V"), "" }, { QString("bottom"), "" }, { std::nullopt, "" } };
    for (const Case& c : cases)
        EXPECT_EQ(sheetResizeCode(c.tag), QString::fromLatin1(c.code))
            << c.tag.value_or("<null>").toStdString();
    const std::pair<qint32, qint32> halves[]
        = { { 7, 3 }, { 6, 3 }, { 1, 0 }, { -1, 0 }, { -6, -3 }, { -7, -3 } };
    for (auto [change, half] : halves)
        EXPECT_EQ(halfShare(change), half) << change;
}

// The layout tables of the sheet's resize engine, row by row. Each row names its effects in the
// tables' own words; effects() turns them into geometry: the moves first, then the sizes, each
// from the sheet's size, the two changes and the margins.
enum Effect : unsigned {
    Stays = 0,
    Right = 1 << 0, // X += dW
    Down = 1 << 1, // Y += dH
    HalfRight = 1 << 2, // X += half dW
    HalfDown = 1 << 3, // Y += half dH
    Wider = 1 << 4, // Width += dW
    HalfWider = 1 << 5, // Width += half dW
    Taller = 1 << 6, // Height += dH
    ToRightMargin = 1 << 7, // Width := sheet Width - X - right margin
    ToBottomMargin = 1 << 8, // Height := sheet Height - Y - bottom margin
};

const QRect kAt(50, 60, 200, 100);

QRect effects(unsigned e, const SheetLayoutInput& in)
{
    const int dW = in.change.width(), dH = in.change.height();
    int x = kAt.x(), y = kAt.y(), w = kAt.width(), h = kAt.height();
    x += (e & Right ? dW : 0) + (e & HalfRight ? dW / 2 : 0);
    y += (e & Down ? dH : 0) + (e & HalfDown ? dH / 2 : 0);
    w += (e & Wider ? dW : 0) + (e & HalfWider ? dW / 2 : 0);
    h += e & Taller ? dH : 0;
    if (e & ToRightMargin)
        w = in.sheet.width() - x - in.margins.right;
    if (e & ToBottomMargin)
        h = in.sheet.height() - y - in.margins.bottom;
    return QRect(x, y, w, h);
}

struct Row {
    ControlKind kind;
    std::optional<QString> tag;
    unsigned effects;
    bool endButton = false; // the grid's cb_end widens by dW
};

// Every row under a sheet that grew (100 wide, 41 high), one that shrank by 7 and grew by 5 and
// one that changed by a single unit, so that half shares of odd changes are truncated toward zero.
void expectRows(std::initializer_list<Row> rows)
{
    const SheetLayoutInput changes[] = { { QSize(1000, 800), QSize(100, 41), { 20, 10 } },
        { QSize(993, 805), QSize(-7, 5), { 20, 10 } }, { QSize(901, 699), QSize(1, -1), { 20, 10 } } };
    for (const SheetLayoutInput& in : changes)
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message()
                << rt::kindName(row.kind).toStdString() << " tag " << row.tag.value_or("<null>").toStdString()
                << " change " << in.change.width() << "," << in.change.height());
            const LayoutResult r = layoutSheetControl({ row.kind, row.tag, kAt }, in);
            EXPECT_EQ(r.geometry, effects(row.effects, in));
            EXPECT_EQ(r.widenEndButton, row.endButton);
        }
}

TEST(SheetResize, GridTagTable)
{
    expectRows({
        // By the tag as stored, first match; every one of these widens its cb_end.
        { ControlKind::DataWindow, QString("dw_anc"), ToBottomMargin | ToRightMargin, true },
        { ControlKind::DataWindow, QString("dw_anc2"), ToBottomMargin | ToRightMargin, true },
        { ControlKind::DataWindow, QString("bottom"), ToRightMargin | Down, true },
        { ControlKind::DataWindow, QString("top"), ToRightMargin, true },
        { ControlKind::DataWindow, QString(""), Right | Down, true },
        { ControlKind::DataWindow, QString("last"), Taller | ToRightMargin, true },
        { ControlKind::DataWindow, QString("h"), Right, true },
        { ControlKind::DataWindow, QString("w.5h"), HalfWider | Taller, true },
        { ControlKind::DataWindow, QString("x.5w.5h"), HalfRight | HalfWider | ToBottomMargin, true },
        // Anything else stays: other codes, a null tag, words with blanks around them.
        { ControlKind::DataWindow, QString("v"), Stays, true },
        { ControlKind::DataWindow, QString("hv"), Stays, true },
        { ControlKind::DataWindow, QString("vw"), Stays, true },
        { ControlKind::DataWindow, QString("h "), Stays, true },
        { ControlKind::DataWindow, QString(" dw_anc"), Stays, true },
        { ControlKind::DataWindow, std::nullopt, Stays, true },
        // Before the table, on the trimmed tag: a drop-down stays, a grid-drawn button moves like
        // a button by the rest of its tag taken whole; neither has a cb_end step.
        { ControlKind::DataWindow, QString("dddw"), Stays },
        { ControlKind::DataWindow, QString(" dddw "), Stays },
        { ControlKind::DataWindow, QString("dwbutton"), Stays },
        { ControlKind::DataWindow, QString("dwbuttonh"), Right },
        { ControlKind::DataWindow, QString("dwbuttonv"), Down },
        { ControlKind::DataWindow, QString("dwbuttonhv"), Down | Right },
        { ControlKind::DataWindow, QString("dwbuttonw"), Down | Right },
        { ControlKind::DataWindow, QString(" dwbuttonh.5"), Down | Right },
    });
}

TEST(SheetResize, OtherKindsTable)
{
    // Kind by resize code: "", "h", "v", "hv", "vw", "ht".
    struct KindRow {
        ControlKind kind;
        unsigned byCode[6];
    };
    const char* const codes[] = { "", "h", "v", "hv", "vw", "ht" };
    const KindRow table[] = {
        { ControlKind::CommandButton, { Right, Right, Down, Down | Right, Down | Right, Down | Right } },
        { ControlKind::PictureButton, { Right, Right, Down, Down | Right, Down | Right, Down | Right } },
        { ControlKind::OleControl, { Right, Right, Down, Down | Right, Down | Right, Down | Right } },
        { ControlKind::StaticText, { Stays, Right, Down, Right | Down, Stays, Stays } },
        { ControlKind::CheckBox, { Stays, Right, Down, Down | Right, Stays, Stays } },
        { ControlKind::RadioButton, { Stays, Right, Down, Down | Right, Stays, Stays } },
        { ControlKind::GroupBox, { Stays, Right, Down, Down | Right, Stays, Stays } },
        { ControlKind::SingleLineEdit, { Stays, Right, Down, Down | Right, Stays, Stays } },
        { ControlKind::MultiLineEdit, { Stays, Right, Down, Down | Right, Down | Wider, Stays } },
        { ControlKind::Picture, { Stays, Right, Down, Down | Right, Down | Wider, Taller } },
        { ControlKind::Rectangle, { Stays, Right, Down, Down | Right, Down | Wider, Taller | Right } },
        // No rules of their own: the user-object hook, and kinds the engine does not lay out.
        { ControlKind::UserObject, { Stays, Stays, Stays, Stays, Stays, Stays } },
        { ControlKind::EditMask, { Stays, Stays, Stays, Stays, Stays, Stays } },
    };
    for (const KindRow& row : table)
        for (int code = 0; code < 6; ++code) {
            // The code as the whole tag, and read from a longer one ("vwx" is "vw", "hq" is "h").
            expectRows({ { row.kind, QString::fromLatin1(codes[code]), row.byCode[code] } });
            if (code > 0)
                expectRows({ { row.kind, QString::fromLatin1(codes[code]) + u'q', row.byCode[code] } });
        }

    // Whole tags with half shares, compared as stored; elsewhere they carry the code "h".
    expectRows({
        { ControlKind::OleControl, QString("h.5"), HalfRight },
        { ControlKind::OleControl, QString("h.5v"), HalfRight | Down },
        { ControlKind::OleControl, QString("h.5v.5"), HalfRight | HalfDown },
        { ControlKind::OleControl, QString(" h.5"), Right },
        { ControlKind::StaticText, QString("h.5"), HalfRight },
        { ControlKind::StaticText, QString("h.5v"), Right },
        { ControlKind::StaticText, QString("h.5v.5"), Right },
        { ControlKind::CommandButton, QString("h.5v"), Right },
        { ControlKind::MultiLineEdit, QString("h.5"), Right },
        { ControlKind::StaticText, std::nullopt, Stays },
        { ControlKind::CommandButton, std::nullopt, Right },
    });

    // Tabs ignore the code: "bottom" as stored keeps its height, any other tag reaches both
    // margins, a null tag stays.
    expectRows({
        { ControlKind::Tab, QString("bottom"), ToRightMargin | Down },
        { ControlKind::Tab, QString(" bottom"), ToBottomMargin | ToRightMargin },
        { ControlKind::Tab, QString("hv"), ToBottomMargin | ToRightMargin },
        { ControlKind::Tab, QString(""), ToBottomMargin | ToRightMargin },
        { ControlKind::Tab, std::nullopt, Stays },
    });
}

TEST(SheetResize, SizesNeverGoBelowZero)
{
    const SheetLayoutInput in { QSize(40, 50), QSize(-500, -500), { 20, 10 } };
    EXPECT_EQ(layoutSheetControl({ ControlKind::DataWindow, QString("dw_anc"), QRect(50, 60, 200, 100) }, in)
                  .geometry,
        QRect(50, 60, 0, 0));
    EXPECT_EQ(layoutSheetControl({ ControlKind::MultiLineEdit, QString("vw"), QRect(50, 60, 200, 100) }, in)
                  .geometry,
        QRect(50, -440, 0, 100));
}

TEST(SheetResize, FirstResizeMarginsFromTabsOnlyWhileTheGridIsHidden)
{
    const QRect grid(10, 10, 500, 300); // 1000 x 800: margins 490 below, 490 right
    const QList<LayoutControl> controls {
        { ControlKind::Tab, QString("bottom"), QRect(0, 700, 900, 50) },
        { ControlKind::Tab, QString("x"), QRect(20, 20, 900, 700) },
        { ControlKind::Tab, std::nullopt, QRect(0, 0, 10, 10) },
    };
    LayoutMargins m = firstResizeMargins(QSize(1000, 800), controls, false, grid);
    EXPECT_EQ(m.bottom, 80);
    EXPECT_EQ(m.right, 80);
    m = firstResizeMargins(QSize(1000, 800), controls, true, grid);
    EXPECT_EQ(m.bottom, 490);
    EXPECT_EQ(m.right, 490);
}

TEST(SheetCriteria, KeyValuesAreSearchedAsLiterals)
{
    EXPECT_EQ(keyRefindExpression("username", "char(10)", "Smith", 0), "username='Smith'");
    EXPECT_EQ(keyRefindExpression("name", "VARCHAR2(20)", "x", 0), "name='x'");
    EXPECT_EQ(keyRefindExpression("userkey", "number", "", 1234), "userkey=1234");
    EXPECT_EQ(keyRefindExpression("userkey", "long", "", 0), "");
    EXPECT_EQ(keyRefindExpression("username", "char(10)", "", 0), "");
    // A quote is data, never the end of the literal.
    EXPECT_EQ(keyRefindExpression("username", "char(10)", "O'Brien", 0), "username='O~'Brien'");
}

TEST(SheetCriteria, RowCountTitle)
{
    EXPECT_EQ(rowCountTitle("Users", 0, 0), "Users - 0 rows");
    EXPECT_EQ(rowCountTitle("Users", 1, 0), "Users - 1 row");
    EXPECT_EQ(rowCountTitle("Users", 12, 0), "Users - 12 rows");
    EXPECT_EQ(rowCountTitle("Users", 12, 3), "Users - 12 rows (filtered)");
    EXPECT_EQ(rowCountTitle("Users", 12, 0, true),
        "Users - 12 rows - the retrieve failed, rows shown are not current");
}

} // namespace
