// The zoom dialog's rules without the dialog: reading the grid's preview state, the presets, the
// zoom that may reach the grid, and the assignment text.
#include "sorvane/PrintZoomChoice_p.h"

#include <gtest/gtest.h>

using Preset = PrintZoomChoice::Preset;

TEST(PrintZoomChoice, ReadsThePreviewState)
{
    struct Case {
        const char* answer;
        bool preview;
        bool rulers;
        const char* zoom;
        Preset preset;
    };
    const Case cases[] = {
        { "yes\nyes\n100", true, true, "100", Preset::Zoom100 },
        { "no\nno\n150", false, false, "150", Preset::Custom },
        { " yes \nno\n200", true, false, "200", Preset::Zoom200 },
        // The zoom is what is left, untrimmed: " 75" is no preset.
        { "yes\nno\n 75", true, false, " 75", Preset::Custom },
        { "no\nyes\n50", false, true, "50", Preset::Zoom50 },
        { "no\nno\n1000", false, false, "1000", Preset::Custom },
        // Fewer values than asked for: the missing ones are off or empty.
        { "yes", true, false, "", Preset::Custom },
        { "", false, false, "", Preset::Custom },
        { "Yes\nYES\n75", false, false, "75", Preset::Zoom75 },
    };
    for (const Case& c : cases) {
        const PrintZoomChoice::State s = PrintZoomChoice::readState(QString::fromUtf8(c.answer));
        EXPECT_EQ(s.preview, c.preview) << c.answer;
        EXPECT_EQ(s.rulers, c.rulers) << c.answer;
        EXPECT_EQ(s.zoom, QString::fromUtf8(c.zoom)) << c.answer;
        EXPECT_EQ(PrintZoomChoice::presetOf(s.zoom), c.preset) << c.answer;
    }
}

// Only a plain number from 1 to 1000 reaches the grid: nothing typed can add an assignment.
TEST(PrintZoomChoice, OnlyAZoomFromOneToAThousandIsApplied)
{
    struct Case {
        const char* text;
        std::optional<int> zoom;
    };
    const Case cases[] = {
        { "1", 1 },
        { "1000", 1000 },
        { "0050", 50 },
        { "0", std::nullopt },
        { "1001", std::nullopt },
        { "10000", std::nullopt },
        { "", std::nullopt },
        { "-5", std::nullopt },
        { " 75", std::nullopt },
        { "7.5", std::nullopt },
        { "\xef\xbc\x95", std::nullopt }, // a full-width digit
        { "75 DataWindow.Table.Select='x'", std::nullopt },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintZoomChoice::zoomValue(QString::fromUtf8(c.text)), c.zoom) << c.text;

    EXPECT_EQ(PrintZoomChoice::applyText(50, false),
        QStringLiteral("DataWindow.Print.Preview.Zoom=50 DataWindow.Print.Preview = yes "
                       "DataWindow.Print.Preview.rulers = no"));
    EXPECT_EQ(PrintZoomChoice::applyText(1000, true),
        QStringLiteral("DataWindow.Print.Preview.Zoom=1000 DataWindow.Print.Preview = yes "
                       "DataWindow.Print.Preview.rulers = yes"));
}
