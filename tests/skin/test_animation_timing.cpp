// How long an animated picture shows a frame.
#include "skin/AnimationTiming.h"

#include <gtest/gtest.h>

namespace {

TEST(AnimationTiming, DelaysOfFourHundredthsOrLessShowForATenth) {
    const struct {
        int hundredths, ms;
    } cases[] = {{0, 100}, {1, 100}, {4, 100}, {5, 50}, {6, 60}, {10, 100}, {250, 2500}, {-3, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(skin::FrameDelayMs(c.hundredths), c.ms) << c.hundredths;
}

} // namespace
