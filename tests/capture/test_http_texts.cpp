// The HTTP camera's probe greeting and button presses, read from byte
// streams cut up at random, as TCP may deliver them.
#include "capture/HttpCameraTexts.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using httpcam::ButtonPressReader;
using httpcam::CheckGreeting;
using httpcam::GreetingCheck;

namespace {

// The presses of `texts`, each sent after a pause, every text cut into
// pieces at random points.
int PressesOf(const std::vector<std::string>& texts, std::mt19937& rng) {
    ButtonPressReader reader;
    int presses = 0;
    for (const std::string& text : texts) {
        size_t at = 0;
        while (at < text.size()) {
            const size_t piece = std::uniform_int_distribution<size_t>(1, text.size() - at)(rng);
            presses += reader.Feed(std::string_view(text).substr(at, piece));
            at += piece;
        }
        presses += reader.EndOfText();
    }
    return presses;
}

} // namespace

TEST(HttpCameraTexts, EachZeroOfATextOfZerosIsOnePressHoweverItArrives) {
    struct Case {
        std::vector<std::string> texts;
        int presses;
    } cases[] = {
        {{"0"}, 1},
        {{"00"}, 2},
        {{"00000"}, 5},
        {{"0", "0", "00"}, 4},
        {{"1", "0\n", "00", " 0", "0", "x", "0\r\n", "0"}, 4},
        {{"0\n"}, 0},
        {{"10"}, 0},
        {{std::string("0\0", 2)}, 0},
        {{""}, 0},
    };
    std::mt19937 rng(14);
    for (const Case& c : cases) {
        for (int round = 0; round < 20; ++round)
            EXPECT_EQ(PressesOf(c.texts, rng), c.presses) << ::testing::PrintToString(c.texts);
    }
}

TEST(HttpCameraTexts, AnEndlessTextIsClosedAtItsLimit) {
    ButtonPressReader reader;
    const std::string zeros(ButtonPressReader::kMaxTextBytes + 10, '0');
    EXPECT_EQ(reader.Feed(zeros), static_cast<int>(ButtonPressReader::kMaxTextBytes));
    EXPECT_EQ(reader.EndOfText(), 10);
    const std::string noise(ButtonPressReader::kMaxTextBytes * 3, 'x');
    EXPECT_EQ(reader.Feed(noise), 0);
    EXPECT_EQ(reader.Feed("000"), 0); // after the limit, these three begin a new text
    EXPECT_EQ(reader.EndOfText(), 3);
}

TEST(HttpCameraTexts, GreetingComparesTheFirstBytes) {
    struct Case {
        const char* received;
        const char* greeting;
        GreetingCheck want;
    } cases[] = {
        {"", "MJP", GreetingCheck::NeedMore},     {"MJ", "MJP", GreetingCheck::NeedMore},
        {"MJP", "MJP", GreetingCheck::Greeted},   {"MJPEG server", "MJP", GreetingCheck::Greeted},
        {"MJX", "MJP", GreetingCheck::NotCamera}, {"mjp", "MJP", GreetingCheck::NotCamera},
        {"", "", GreetingCheck::NeedMore},        {"x", "", GreetingCheck::Greeted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.received) + " / " + c.greeting);
        EXPECT_EQ(CheckGreeting(c.received, c.greeting), c.want);
    }
}
