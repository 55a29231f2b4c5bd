// The animated picture: frames on their delays, again from the first after
// the last, still pictures, stopping.
#include "resources/ResourceTable.h"
#include "skin/PictureEx.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/support/TestDataFolder.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Loads GIFs and a PNG into the picture control and checks what it reports, which frames it shows
// and when it stops. Loading only prepares a picture. Draw shows it, and starts playback if it has
// more than one frame, so the tests load first and draw after. Each control is local to its test
// and so is gone before parent_, which it was given as parent.
class SkinPictureTest : public DataFolderTest {
protected:
    SkinPictureTest() : parent_(Qt::black) {}
    PlainParent parent_;
};

TEST_F(SkinPictureTest, EachFrameStaysForItsDelayAndTheLastLeadsToTheFirst) {
    CPictureEx picture(&parent_);
    // 2 and 0 hundredths are too short: shown for 100 ms; 7 for 70 ms.
    ASSERT_TRUE(picture.Load(TinyGif({2, 7, 0})));
    EXPECT_TRUE(picture.IsAnimation());
    EXPECT_EQ(picture.FrameCount(), 3);
    EXPECT_EQ(picture.PictureSize(), QSize(1, 1));
    EXPECT_FALSE(picture.IsPlaying());
    std::vector<std::pair<int, int>> shown; // frame, its delay
    QObject::connect(&picture, &CPictureEx::frameShown, [&](int index) {
        shown.push_back({index, picture.CurrentDelayMs()});
    });
    // The recorder is connected before Draw, as the expected list begins with frame 0.
    ASSERT_TRUE(picture.Draw());
    EXPECT_TRUE(picture.IsPlaying());
    // Seven frames are two full rounds and the start of a third: six delays, 540 ms in all. The 20
    // seconds only bound a slow machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.size() >= 7; }, 20000));
    picture.Stop();
    EXPECT_FALSE(picture.IsPlaying());
    const std::vector<std::pair<int, int>> expected = {{0, 100}, {1, 70},  {2, 100}, {0, 100},
                                                       {1, 70},  {2, 100}, {0, 100}};
    // Cuts off frames that came after the seventh. Had fewer come, the list would be padded with
    // {0, 0} and the comparison would fail without reading past the end.
    shown.resize(7);
    EXPECT_EQ(shown, expected);
}

TEST_F(SkinPictureTest, TheProgramsAnimations) {
    const struct {
        int id;
        QSize size;
        int frames;
        int delayMs;
    } cases[] = {{kResConnectingGif, {400, 300}, 40, 60}, {kResLoadingGif, {144, 144}, 24, 50}};
    for (const auto& c : cases) {
        CPictureEx picture(&parent_);
        ASSERT_TRUE(picture.Load(c.id)) << c.id;
        EXPECT_EQ(picture.PictureSize(), c.size);
        EXPECT_EQ(picture.size(), c.size); // the control takes the picture's size
        EXPECT_EQ(picture.FrameCount(), c.frames);
        ASSERT_TRUE(picture.Draw());
        // 5 hundredths is above the minimum: kept as it is.
        EXPECT_EQ(picture.CurrentDelayMs(), c.delayMs);
        EXPECT_FALSE(picture.CurrentImage().isNull());
    }
}

TEST_F(SkinPictureTest, AStillPictureIsShownWithoutATimer) {
    QImage still(30, 20, QImage::Format_RGB32);
    still.fill(Qt::yellow);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The format must be named, since a buffer has no file extension to tell it.
    still.save(&buffer, "PNG");
    CPictureEx picture(&parent_);
    ASSERT_TRUE(picture.Load(png));
    EXPECT_FALSE(picture.IsAnimation());
    EXPECT_TRUE(picture.Draw());
    EXPECT_FALSE(picture.IsPlaying());
    picture.show();
    EXPECT_EQ(Rgb(Grab(&picture), {15, 10}), QColor(Qt::yellow));
    // A GIF of one frame is a still picture too.
    ASSERT_TRUE(picture.Load(TinyGif({5})));
    EXPECT_FALSE(picture.IsAnimation());
}

TEST_F(SkinPictureTest, WhatCannotBeReadLeavesTheControlEmpty) {
    CPictureEx picture(&parent_);
    EXPECT_FALSE(picture.Load(QByteArray("GIF89a broken")));
    EXPECT_FALSE(picture.Load(QByteArray("not a picture")));
    EXPECT_FALSE(picture.Load(9999));
    // After three failed loads there is nothing to draw, so Draw reports failure too.
    EXPECT_FALSE(picture.Draw());
    EXPECT_TRUE(picture.CurrentImage().isNull());
}

TEST_F(SkinPictureTest, DestroyedWhilePlaying) {
    auto picture = std::make_unique<CPictureEx>(&parent_);
    ASSERT_TRUE(picture->Load(kResConnectingGif));
    ASSERT_TRUE(picture->Draw());
    // Made after Draw, so it counts only the frames from here on, which show that the timer is
    // running.
    QSignalSpy frames(picture.get(), &CPictureEx::frameShown);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frames.count() >= 2; }, 10000));
    picture.reset(); // stops its timer; nothing is left running
    // Two of this animation's 60 ms delays, with events processed, so that a timer left behind
    // would fire here.
    QTest::qWait(120);
}

} // namespace
