// How windows meet screens smaller than their design: the factor a fixed
// layout is drawn at, the size of a framed window that scrolls its client,
// and where a window goes so that it lies inside the available area.
#include "skin/WindowFit.h"

#include <gtest/gtest.h>

namespace {

// 1366 x 768 less a 32-pixel panel; 1920 x 1080 at a scale of 2 less a
// 27-pixel panel; and the screens without panels.
const QSize kSmallWithPanel(1366, 736);
const QSize kHalfWithPanel(960, 513);

} // namespace

TEST(WindowFit, AFixedLayoutIsScaledAsAWholeByTheTighterSide) {
    const struct {
        QSize natural, available;
        double scale;
    } cases[] = {
        {{1024, 640}, {1920, 1080}, 1.0},       // fits: as designed
        {{1024, 640}, {1024, 640}, 1.0},        // exactly
        {{1024, 640}, {960, 540}, 540.0 / 640}, // 2x on full HD: the height decides
        {{1024, 640}, kHalfWithPanel, 513.0 / 640},
        {{1024, 640}, {800, 800}, 800.0 / 1024}, // the width decides
        {{1024, 640}, {}, 1.0},                  // no screen known
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(skin::ScaleToFit(c.natural, c.available), c.scale)
            << c.available.width() << "x" << c.available.height();
}

TEST(WindowFit, AFramedWindowIsCutToTheAreaAndScrollsWhereItDoesNotFit) {
    constexpr int kBar = 16;
    const struct {
        QSize natural, available;
        QSize window;
        bool across, upDown;
    } cases[] = {
        // The settings window (1159 x 824) and the tallest tool (1022 x 774).
        {{1159, 824}, {1920, 1080}, {1159, 824}, false, false},
        {{1159, 824}, {1366, 768}, {1159 + kBar, 768}, false, true},
        {{1159, 824}, kSmallWithPanel, {1159 + kBar, 736}, false, true},
        {{1022, 774}, {1366, 768}, {1022 + kBar, 768}, false, true},
        {{1022, 774}, {960, 540}, {960, 540}, true, true},
        // Only too wide: a bar across the bottom, which still fits.
        {{1000, 500}, {960, 540}, {960, 500 + kBar}, true, false},
        // Too wide, and the bar across makes it too high as well.
        {{1000, 530}, {960, 540}, {960, 540}, true, true},
        // Exactly the area.
        {{960, 540}, {960, 540}, {960, 540}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.natural.width()) + "x" + std::to_string(c.natural.height()) +
                     " on " + std::to_string(c.available.width()) + "x" +
                     std::to_string(c.available.height()));
        const skin::FittedWindow fit = skin::FitFramedWindow(c.natural, c.available, kBar);
        EXPECT_EQ(fit.window, c.window);
        EXPECT_EQ(fit.scrollsAcross, c.across);
        EXPECT_EQ(fit.scrollsUpDown, c.upDown);
        EXPECT_LE(fit.window.width(), std::max(c.available.width(), c.natural.width()));
        EXPECT_TRUE(fit.window.width() <= c.available.width() || !fit.Scrolls());
    }
}

TEST(WindowFit, AWindowIsMovedInsideTheAvailableArea) {
    const QRect area(0, 27, 960, 513); // a panel at the top
    const struct {
        QPoint wanted;
        QSize size;
        QPoint placed;
    } cases[] = {
        {{100, 100}, {400, 300}, {100, 100}}, // inside already
        {{700, 400}, {400, 300}, {560, 240}}, // past the right and the bottom
        {{-50, 0}, {400, 300}, {0, 27}},      // off the left, under the panel
        {{10, 10}, {1200, 800}, {0, 27}},     // larger: the top-left corner in view
    };
    for (const auto& c : cases)
        EXPECT_EQ(skin::PlaceWithin(c.wanted, c.size, area), c.placed)
            << c.wanted.x() << "," << c.wanted.y();
}
