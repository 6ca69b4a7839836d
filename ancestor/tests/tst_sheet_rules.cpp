// The sheet's rules without a window: the auto-refresh decisions, the placement text, the resize
// codes and per-kind layout, the margins of the first resize, the key search after a dialog and
// the row-count title.
#include "ancestor/sheet/SheetCriteria.h"
#include "ancestor/sheet/SheetPlacement.h"
#include "ancestor/sheet/SheetRefresh.h"
#include "ancestor/sheet/SheetResize.h"

#include <gtest/gtest.h>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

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

struct KindCase {
    ControlKind kind;
    std::optional<QString> tag;
    QRect expected;
    bool endButton = false;
};

// A sheet of 1000 x 800 that grew by 100 wide and 40 high; margins 20 below, 10 right. Every
// control starts at (50, 60), 200 x 100.
void expectLayout(std::initializer_list<KindCase> cases, QSize change = QSize(100, 40))
{
    const SheetLayoutInput in { QSize(1000, 800), change, { 20, 10 } };
    for (const KindCase& c : cases) {
        const LayoutResult r = layoutSheetControl({ c.kind, c.tag, QRect(50, 60, 200, 100) }, in);
        EXPECT_EQ(r.geometry, c.expected)
            << rt::kindName(c.kind).toStdString() << " " << c.tag.value_or("<null>").toStdString();
        EXPECT_EQ(r.widenEndButton, c.endButton) << c.tag.value_or("<null>").toStdString();
    }
}

TEST(SheetResize, GridsByTagWord)
{
    const QRect at(50, 60, 200, 100);
    expectLayout({
        { ControlKind::DataWindow, QString("dw_anc"), QRect(50, 60, 940, 720), true },
        { ControlKind::DataWindow, QString("dw_anc2"), QRect(50, 60, 940, 720), true },
        { ControlKind::DataWindow, QString(" dw_anc"), at, true }, // not a main grid
        { ControlKind::DataWindow, QString("bottom"), QRect(50, 100, 940, 100), true },
        { ControlKind::DataWindow, QString("top"), QRect(50, 60, 940, 100), true },
        { ControlKind::DataWindow, QString(""), QRect(150, 100, 200, 100), true },
        { ControlKind::DataWindow, QString("last"), QRect(50, 60, 940, 140), true },
        { ControlKind::DataWindow, QString("w.5h"), QRect(50, 60, 250, 140), true },
        { ControlKind::DataWindow, QString("x.5w.5h"), QRect(100, 60, 250, 720), true },
        { ControlKind::DataWindow, QString("hv"), at, true },
        { ControlKind::DataWindow, std::nullopt, at, true },
        { ControlKind::DataWindow, QString("dddw "), at, false },
        { ControlKind::DataWindow, QString("dwbutton"), at, false },
        { ControlKind::DataWindow, QString("dwbuttonhv"), QRect(150, 100, 200, 100), false },
        { ControlKind::DataWindow, QString("dwbuttonw"), QRect(150, 100, 200, 100), false },
        { ControlKind::DataWindow, QString("dwbuttonh"), QRect(150, 60, 200, 100), false },
    });
    // Shrinking by 7: "h" has no grid rule; "x.5w.5h" moves 3 left and gets 3 narrower.
    const SheetLayoutInput shrink { QSize(993, 800), QSize(-7, 0), { 20, 10 } };
    EXPECT_EQ(layoutSheetControl({ ControlKind::DataWindow, QString("x.5w.5h"), at }, shrink).geometry,
        QRect(47, 60, 197, 720));
}

TEST(SheetResize, OtherKindsByCodeAndWholeTag)
{
    const QRect at(50, 60, 200, 100);
    const QRect right(150, 60, 200, 100), down(50, 100, 200, 100), both(150, 100, 200, 100);
    expectLayout({
        { ControlKind::CommandButton, QString(""), right },
        { ControlKind::PictureButton, QString("h"), right },
        { ControlKind::CommandButton, QString("v"), down },
        { ControlKind::OleControl, QString("vw"), both },
        { ControlKind::CommandButton, QString("ht"), both },
        { ControlKind::OleControl, QString("h.5"), QRect(100, 60, 200, 100) },
        { ControlKind::OleControl, QString("h.5v"), QRect(100, 100, 200, 100) },
        { ControlKind::OleControl, QString("h.5v.5"), QRect(100, 80, 200, 100) },
        { ControlKind::OleControl, QString(" h.5"), right }, // its code is "h"
        { ControlKind::StaticText, QString(""), at },
        { ControlKind::StaticText, QString("h.5"), QRect(100, 60, 200, 100) },
        { ControlKind::StaticText, QString("h.5v"), right },
        { ControlKind::StaticText, QString("hv"), both },
        { ControlKind::StaticText, QString("vw"), at },
        { ControlKind::SingleLineEdit, QString("vw"), at },
        { ControlKind::CheckBox, QString("v"), down },
        { ControlKind::MultiLineEdit, QString("vw"), QRect(50, 100, 300, 100) },
        { ControlKind::Picture, QString("ht"), QRect(50, 60, 200, 140) },
        { ControlKind::Rectangle, QString("ht"), QRect(150, 60, 200, 140) },
        { ControlKind::Rectangle, QString("vw"), QRect(50, 100, 300, 100) },
        { ControlKind::Tab, QString("hv"), QRect(50, 60, 940, 720) },
        { ControlKind::Tab, QString("bottom"), QRect(50, 100, 940, 100) },
        { ControlKind::Tab, std::nullopt, at },
        { ControlKind::UserObject, QString("hv"), at },
        { ControlKind::EditMask, QString("hv"), at },
    });
    // The half share of 1 is nothing.
    expectLayout({ { ControlKind::StaticText, QString("h.5"), at } }, QSize(1, 0));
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
