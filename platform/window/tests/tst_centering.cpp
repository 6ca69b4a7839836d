#include "platform/window/Centering.h"

#include <gtest/gtest.h>

namespace {

TEST(Centering, ScreenCentreTruncatesTowardZero)
{
    struct Case {
        QSize screen, window;
        QPoint expected;
    };
    const Case cases[] = {
        { { 1024, 768 }, { 400, 300 }, { 312, 234 } },
        { { 1024, 768 }, { 401, 301 }, { 311, 233 } }, // 623/2 = 311
        { { 800, 600 }, { 1001, 801 }, { -100, -100 } }, // -201/2 = -100
        { { 800, 600 }, { 800, 600 }, { 0, 0 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::screenCentredPosition(c.screen, c.window), c.expected);
}

TEST(Centering, FrameCentreFallsBackToScreenWhenOffScreen)
{
    const QSize screen(1024, 768);
    struct Case {
        QRect frame;
        QSize window;
        QPoint expected;
    };
    const Case cases[] = {
        { { 100, 50, 800, 600 }, { 300, 200 }, { 350, 250 } },
        { { -300, 0, 800, 600 }, { 300, 200 }, { 362, 284 } }, // would start left of the screen
        { { 600, 500, 800, 600 }, { 300, 200 }, { 362, 284 } }, // would leave the bottom right
        { { 0, 0, 100, 100 }, { 301, 200 }, { 361, 284 } }, // negative x: screen centre
        // The sum is truncated: 101 + (100 - 301) / 2 = 0.5 -> 0, and -101 + 201 / 2 = -0.5 -> 0
        // stays over the frame where adding a truncated half would give 1 and -1 (screen centre).
        { { 101, 101, 100, 100 }, { 301, 301 }, { 0, 0 } },
        { { -101, -101, 502, 502 }, { 301, 301 }, { 0, 0 } },
        // Ending exactly at the screen's right and bottom edges stays; one more is off the screen.
        { { 424, 268, 600, 500 }, { 600, 500 }, { 424, 268 } },
        { { 425, 268, 600, 500 }, { 600, 500 }, { 212, 134 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rt::frameCentredPosition(c.frame, c.window, screen), c.expected);
}

} // namespace
