// The examination window's layout formulas, worked through by hand.
#include "exam/ExamLayout.h"

#include <gtest/gtest.h>

using exam::ComputeExamLayout;
using exam::ComputeFullScreenLayout;

namespace {
const QSize kPanel(400, 300);
const QSize kMagnifier(40, 40);
} // namespace

// 1920 x 1040: a full-HD screen less its task bar.
//   P = ((2*1040/3)*4)/3 = (693*4)/3 = 924, L = 498, R = 1422, top 86, bottom 780
//   side buttons 0.09*1920 = 172 wide, T = 0.074*1040 = 76, G = (780-380-86)/4 = 78
//   bottom row B = 168, D = (1920-1013.76)/11 = 82, E = 54, K = (260/6)*2 = 86
TEST(ExamLayout, FullHdWorkArea) {
    const auto l = ComputeExamLayout({1920, 1040}, kPanel, kMagnifier);
    EXPECT_EQ(l.window, QRect(0, 0, 1920, 1040));
    EXPECT_EQ(l.live, QRect(498, 86, 924, 694));
    const int rows[5] = {86, 240, 394, 548, 702};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(l.side[k], QRect(124, rows[k], 172, 76)) << "left row " << k;
        EXPECT_EQ(l.side[k + 5], QRect(1546, rows[k], 172, 76)) << "right row " << k;
    }
    EXPECT_EQ(l.panel, QRect(760, 283, 400, 300));
    EXPECT_EQ(l.retry, QRect(1062, 583, 98, 36));
    EXPECT_EQ(l.connecting, QRect(760, 283, 400, 300));
    EXPECT_EQ(l.titleBar, QRect(0, 0, 1920, 42));
    EXPECT_EQ(l.back, QRect(1798, 2, 38, 38));
    EXPECT_EQ(l.minimise, QRect(1840, 2, 38, 38));
    EXPECT_EQ(l.close, QRect(1882, 2, 38, 38));
    const int lefts[6] = {246, 496, 746, 996, 1246, 1496}; // 1017 1003 1004 1001 1002 1014
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(l.bottom[i], QRect(lefts[i], 954, 168, 54)) << "bottom " << i;
    EXPECT_EQ(l.gallery, QRect(498, 795, 924, 134));
    EXPECT_EQ(l.magnifier, QRect(1382, 740, 40, 40));
    // Between the title bar (42) and the frame around the picture (74).
    EXPECT_EQ(l.lightChoice, QRect(498, 44, 924, 28));
}

// 1366 x 728: P = ((485*4)/3) = 646, L = 360, R = 1006, top 60, bottom 546;
// side 122 x 53, G = (546-265-60)/4 = 55; B = 120, D = 644.752/11 = 58,
// E = 37, K = (182/6)*2 = 60.
TEST(ExamLayout, SmallLaptopWorkArea) {
    const auto l = ComputeExamLayout({1366, 728}, kPanel, kMagnifier);
    EXPECT_EQ(l.live, QRect(360, 60, 646, 486));
    const int rows[5] = {60, 168, 276, 384, 492};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(l.side[k], QRect(90, rows[k], 122, 53)) << "left row " << k;
        EXPECT_EQ(l.side[k + 5], QRect(1096, rows[k], 122, 53)) << "right row " << k;
    }
    const int lefts[6] = {174, 352, 530, 708, 886, 1064};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(l.bottom[i], QRect(lefts[i], 668, 120, 37)) << "bottom " << i;
    EXPECT_EQ(l.gallery, QRect(360, 561, 646, 82));
    EXPECT_EQ(l.panel, QRect(483, 153, 400, 300));
    EXPECT_EQ(l.retry, QRect(785, 453, 98, 36));
    EXPECT_EQ(l.close, QRect(1328, 2, 38, 38));
    // No room between the title bar and the frame (48): just below the bar.
    EXPECT_EQ(l.lightChoice, QRect(360, 44, 646, 28));
}

// The recording buttons side by side left of the gallery, 0.1 W wide and
// the bottom row's E high, on the gallery's middle line: at 1920 x 1040
// each 192 wide from (498 - 400) / 2 = 49, y = 795 + (134 - 54) / 2; at
// 1366 x 728 each 136 from (360 - 288) / 2 = 36, y = 561 + (82 - 37) / 2.
// Neither meets the gallery, the side buttons or the bottom row.
TEST(ExamLayout, RecordingButtonsBesideTheGallery) {
    struct Case {
        QSize workArea;
        QRect record, timeLapse;
    } cases[] = {
        {{1920, 1040}, QRect(49, 835, 192, 54), QRect(257, 835, 192, 54)},
        {{1366, 728}, QRect(36, 583, 136, 37), QRect(188, 583, 136, 37)},
    };
    for (const Case& c : cases) {
        const auto l = ComputeExamLayout(c.workArea, kPanel, kMagnifier);
        EXPECT_EQ(l.recording[0], c.record) << c.workArea.width();
        EXPECT_EQ(l.recording[1], c.timeLapse) << c.workArea.width();
        for (const QRect& r : l.recording) {
            EXPECT_FALSE(r.intersects(l.gallery));
            for (const QRect& other : l.side)
                EXPECT_FALSE(r.intersects(other));
            for (const QRect& other : l.bottom)
                EXPECT_FALSE(r.intersects(other));
            EXPECT_TRUE(l.window.contains(r));
        }
        EXPECT_FALSE(l.recording[0].intersects(l.recording[1]));
    }
}

// The calibration button right of the spot choice, a side button's width
// and the bottom row's height, on the recording buttons' line: at 1920 x
// 1040 from 1546 + 172 + 8; at 1366 x 728 from 1096 + 122 + 8. It meets
// neither the spot choice nor any button, and stays in the window.
TEST(ExamLayout, CalibrationButtonRightOfTheSpotChoice) {
    struct Case {
        QSize workArea;
        QRect calibration;
    } cases[] = {
        {{1920, 1040}, QRect(1726, 835, 172, 54)},
        {{1366, 728}, QRect(1226, 583, 122, 37)},
    };
    for (const Case& c : cases) {
        const auto l = ComputeExamLayout(c.workArea, kPanel, kMagnifier);
        EXPECT_EQ(l.calibration, c.calibration) << c.workArea.width();
        EXPECT_FALSE(l.calibration.intersects(l.spot));
        EXPECT_FALSE(l.calibration.intersects(l.gallery));
        for (const QRect& other : l.side)
            EXPECT_FALSE(l.calibration.intersects(other));
        for (const QRect& other : l.bottom)
            EXPECT_FALSE(l.calibration.intersects(other));
        for (const QRect& other : l.recording)
            EXPECT_FALSE(l.calibration.intersects(other));
        EXPECT_TRUE(l.window.contains(l.calibration));
    }
}

// Wide client: A = 1000, 1000/1920 <= 0.75, so the picture is A high and
// 1.3*A = 1300 wide, centred, top (1040-1000-40)/2 + 40 = 40.
TEST(ExamLayout, FullScreenOnWideClient) {
    const auto f = ComputeFullScreenLayout({1920, 1040}, kMagnifier);
    EXPECT_EQ(f.live, QRect(310, 40, 1300, 1000));
    EXPECT_EQ(f.magnifier, QRect(1570, 1000, 40, 40));
    EXPECT_EQ(f.lightChoice, QRect(310, 6, 1564, 28));
}

// Tall client: A = 860, 860/1024 > 0.75, so the picture is the full width
// and 0.75*1024 = 768 high, top (900-768-40)/2 + 40 = 86.
TEST(ExamLayout, FullScreenOnTallClient) {
    const auto f = ComputeFullScreenLayout({1024, 900}, kMagnifier);
    EXPECT_EQ(f.live, QRect(0, 86, 1024, 768));
    EXPECT_EQ(f.magnifier, QRect(984, 814, 40, 40));
}

TEST(ExamLayout, LeavingFullScreenRestoresTheLiveArea) {
    EXPECT_EQ(exam::LiveArea({1920, 1040}),
              ComputeExamLayout({1920, 1040}, kPanel, kMagnifier).live);
}

TEST(ExamLayout, CaptionHeightsFollowTheScreen) {
    EXPECT_EQ(exam::SideCaptionHeight(1080), 25);   // 25.92
    EXPECT_EQ(exam::BottomCaptionHeight(1920), 24); // 24.0
    EXPECT_EQ(exam::SideCaptionHeight(768), 18);    // 18.43
    EXPECT_EQ(exam::BottomCaptionHeight(1366), 17); // 17.075
}
