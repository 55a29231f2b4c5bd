// The examination window without real cameras: pictures are handed to its
// frame sink directly, camera messages to its handlers.
#include "capture/CameraFlags.h"
#include "capture/JpegDecoder.h"
#include "capture/LiveScaling.h"
#include "exam/ConectFailDlg.h"
#include "exam/CreditsDlg.h"
#include "exam/ExamMessages.h"
#include "exam/Gallery.h"
#include "exam/ImageViewDlg.h"
#include "exam/LiveView.h"
#include "exam/ScaleOverlay.h"
#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "session/DrawPicture.h"
#include "shell/Language.h"
#include "shell/ProcessExit.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"
#include "skin/PictureEx.h"
#include "tests/exam/ExamTestSupport.h"
#include "tests/support/HugePictures.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <QApplication>
#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QUrl>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <optional>
#include <thread>
#include <tuple>

namespace {

// The fixture behind the tests of this window. boxes_ keeps the tips and questions that come up
// and answers modal dialogs. As a member it outlives the window, which is a local of the test body
// and is destroyed before the fixture.
class ExamWindowTest : public DataFolderTest {
protected:
    // Expected captions are looked up at the moment of the check, so the comparisons hold in
    // whatever language is current.
    QString Text(const char* key) { return GetLangText(key); }
    ModalDriver boxes_;
};

// Counts the strongly red pixels, which is how the tests detect the scale on the screen. A grey
// pixel cannot count, because its channels are equal and no value is both above 200 and below 60.
// The red quarter of QuarterPicture would count, so tests that look for the scale feed other
// pictures.
int RedPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            n += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
        }
    return n;
}

// A uniform picture, so that reading one pixel tells which picture the frame buffer holds. Width
// comes first here, while cv::Mat takes the rows, that is the height, first.
cv::Mat Grey(int w, int h, int level = 128) {
    return cv::Mat(h, w, CV_8UC3, cv::Scalar::all(level));
}

} // namespace

// The state before any camera delivers: the connecting animation is visible, the live area, retry
// button and failure panel are hidden, and the window counts as frozen.
TEST_F(ExamWindowTest, OpensWaitingForACamera) {
    auto w = OpenExamWindow();
    EXPECT_EQ(w->geometry(), kFullHdWorkArea);
    EXPECT_FALSE(w->LiveView()->isVisible());
    EXPECT_TRUE(w->Control(CVelarixDlg::IDC_CONNECTING)->isVisible());
    EXPECT_FALSE(w->Control(CVelarixDlg::IDC_RETRY)->isVisible());
    EXPECT_FALSE(w->FailPanel()->isVisible());
    EXPECT_FALSE(w->Control(CVelarixDlg::IDC_MAGNIFIER)->isVisible());
    EXPECT_FALSE(w->Control(CVelarixDlg::IDC_LOGO)->isVisible());
    EXPECT_EQ(w->LiveFlag(), 0);
    EXPECT_EQ(w->PlayStopState(), 0);
    // The frame buffer already has a size of 640 x 480 before the first picture, so code that
    // reads it early does not meet an empty picture.
    EXPECT_EQ(w->Frame().picture.size(), cv::Size(640, 480));
    // The live area is centred across a width of 1920: 498 + 924 + 498. The gallery below it
    // shares its left edge and width.
    EXPECT_EQ(w->LiveView()->geometry(), QRect(498, 86, 924, 694));
    EXPECT_EQ(w->Gallery()->geometry(), QRect(498, 795, 924, 134));
    // Integer division: seven thumbnails across and two down give 132 x 67 pixels each.
    EXPECT_EQ(w->Gallery()->ThumbnailSize(), QSize(924 / 7, 134 / 2));
    // Captions in the current language.
    EXPECT_EQ(w->Button(CVelarixDlg::IDC_SNAP)->text(), Text("IDS_SNAP"));
    EXPECT_EQ(w->Button(CVelarixDlg::IDC_HAIR_LOSS)->text(), Text("IDC_MAIN_TFLX"));
    EXPECT_EQ(w->Button(CVelarixDlg::IDC_RETRY)->text(), Text("IDS_RETRY"));
    EXPECT_EQ(qobject_cast<QLabel*>(w->Control(CVelarixDlg::IDC_TITLE))->text(),
              Text("IDS_APP_NAME"));
    EXPECT_EQ(w->FailPanel()->Text()->text(), Text("IDS_CONNECT_FAIL"));
}

TEST_F(ExamWindowTest, FrameSinkFollowsPictureSizes) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    // The size goes up and comes back, so the buffer has to shrink as well as grow with the
    // pictures.
    const struct { int w, h; } sizes[] = {{640, 480}, {1600, 1200}, {640, 480}};
    for (auto s : sizes) {
        w->FrameSink(QuarterPicture(s.w, s.h));
        EXPECT_EQ(w->Frame().picture.size(), cv::Size(s.w, s.h));
        // The live area shows the picture stretched over it.
        const QImage shown = GrabLiveArea(*w);
        EXPECT_EQ(shown.size(), QSize(924, 694));
        // The samples stay five per cent away from the quarter borders, where stretching mixes the
        // colours. Values are in BGR order, so {0, 0, 220} is the red upper left quarter.
        EXPECT_TRUE(Near(MeanOf(shown, 0.05, 0.05, 0.45, 0.45), {0, 0, 220}, 6));
        EXPECT_TRUE(Near(MeanOf(shown, 0.55, 0.55, 0.95, 0.95), {40, 200, 230}, 6));
    }
}

TEST_F(ExamWindowTest, FrozenWindowDropsPicturesAndKeepsTheLastOne) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    w->FrameSink(Grey(640, 480, 50));
    w->OnPlayStop();
    EXPECT_EQ(w->LiveFlag(), 0);
    EXPECT_EQ(w->PlayStopState(), 0);
    // This picture arrives while frozen and has to be dropped: the buffer still reads 50
    // afterwards.
    w->FrameSink(Grey(640, 480, 200));
    EXPECT_EQ(w->Frame().picture.at<cv::Vec3b>(10, 10)[0], 50);
    // The second press makes the window live again. The same level 200 that was refused a moment
    // ago is now taken over, so the toggle alone makes the difference.
    w->OnPlayStop();
    EXPECT_EQ(w->PlayStopState(), 1);
    w->FrameSink(Grey(640, 480, 200));
    EXPECT_EQ(w->Frame().picture.at<cv::Vec3b>(10, 10)[0], 200);
}

// The play/stop button's picture and caption agree and say what a press
// does: live, the pause picture and "Freeze"; frozen (by the button, the
// camera's button, a picture of the gallery, or before any camera
// delivers), the play picture and "Live", in each language.
TEST_F(ExamWindowTest, PlayStopButtonOffersWhatAPressDoes) {
    // Each row holds the language index and the two captions: the one shown while live, which
    // offers the freeze, and the one shown while frozen, which offers the live picture.
    const struct {
        int language;
        const char* freeze;
        const char* live;
    } languages[] = {
        {0, "定格", "实时"}, {1, "定格", "即時"}, {2, "Freeze", "Live"}, {3, "일시정지", "실시간"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        // The data folder selects the language and so has to exist before the window reads its
        // captions. Being declared first, it is also destroyed after the window at the end of each
        // round.
        TestDataFolder folder(l.language);
        auto w = OpenExamWindow();
        CGdipButton* button = w->Button(CVelarixDlg::IDC_PLAY_STOP);
        // Checks the flag, the picture and the caption together, since a press could change one of
        // them and leave the others behind.
        const auto shows = [&](bool live) {
            button->PrepareFaces();
            const CGdipButton::Face face = button->CurrentFace();
            // The hover and pressed variants count too, so the check asks which picture the button
            // carries and not where the mouse pointer happens to be.
            const bool pausePicture = face == CGdipButton::Face::AltStandard ||
                                      face == CGdipButton::Face::AltHover ||
                                      face == CGdipButton::Face::AltPressed;
            EXPECT_EQ(w->LiveFlag(), live ? 1 : 0);
            EXPECT_EQ(pausePicture, live);
            EXPECT_EQ(button->text().toStdString(), live ? l.freeze : l.live);
        };
        shows(false); // no camera yet
        PretendNetworkCamera(*w);
        shows(true);
        button->click();
        shows(false);
        button->click();
        shows(true);
        // The camera's button reports from another thread. Joining first and then processing
        // events lets whatever the call queued for the user interface thread run before the check.
        std::thread([&] { w->CameraButtonPressed(); }).join();
        QApplication::processEvents();
        shows(false);
        w->OnPlayStop();
        shows(true);
        const std::string picture = w->Session().CustomerFolder() + "/still.jpg";
        ASSERT_TRUE(cv::imwrite(picture, Grey(640, 480)));
        // The thumbnail has to be in the gallery before the click, because OnGalleryClick takes a
        // row number and not a path. Showing a stored picture freezes the window just as the
        // button does.
        ASSERT_TRUE(w->Gallery()->AddThumbnail(picture));
        ASSERT_TRUE(w->OnGalleryClick(0));
        shows(false);
    }
}

// A slow user interface never piles up repaint requests: however many
// pictures arrive, at most one queued call waits.
TEST_F(ExamWindowTest, PicturesFromACameraThreadQueueOneRepaint) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    // Qt delivers a queued call to its receiver as a MetaCall event, so counting those on the
    // window counts the repaint requests. Returning false lets the events go on to the window.
    struct Counter : QObject {
        int calls = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            calls += e->type() == QEvent::MetaCall;
            return false;
        }
    } counter;
    w->installEventFilter(&counter);
    std::thread camera([&] {
        for (int i = 0; i < 300; ++i)
            w->FrameSink(Grey(320, 240, i % 250));
    });
    // The user interface thread waits here and runs no event loop while the 300 pictures arrive.
    // That stands in for a slow interface: every request not held back would still be in the queue
    // afterwards.
    camera.join();
    QApplication::processEvents();
    EXPECT_EQ(counter.calls, 1);
    // Merging the requests must not lose the newest picture: the buffer holds the one of i = 299,
    // whose level is 299 % 250 = 49.
    EXPECT_EQ(w->Frame().picture.at<cv::Vec3b>(0, 0)[0], 299 % 250);
    // And the next picture asks again.
    w->FrameSink(Grey(320, 240, 3));
    QApplication::processEvents();
    // Handling the queued call has to clear the mark that a repaint is pending. If it stayed set,
    // this count would remain 1 and the screen would stop following the camera.
    EXPECT_EQ(counter.calls, 2);
    w->removeEventFilter(&counter);
}

// Four handlers are called without a camera and four tips have to follow. The checks after them
// make sure that a refused press leaves no trace: no flag is turned on and no file is written.
TEST_F(ExamWindowTest, ButtonsNeedingACameraSayIsMissing) {
    auto w = OpenExamWindow();
    w->OnScale();
    w->OnFullScreen();
    w->OnSnap();
    w->OnOpenFolder();
    // Tips appear through the event loop and not within the handler calls, so the test waits for
    // the number instead of reading it at once.
    ASSERT_TRUE(WaitFor([&] { return boxes_.Tips().size() == 4; }));
    for (const QString& tip : boxes_.Tips())
        EXPECT_EQ(tip, Text("IDS_DEVICE_DISCON"));
    EXPECT_FALSE(w->ScaleFlag());
    EXPECT_FALSE(w->FullScreenFlag());
    EXPECT_TRUE(platform::ListFiles(w->Session().CustomerFolder(), ".jpg").empty());
}

// One press of a tool button: the button's number, whether a camera is active, whether a picture
// is selected, and the text key of the tip that has to appear.
struct ToolCase {
    int id;
    bool camera;
    bool picture;
    const char* tip; // nullptr: no tip
};

TEST_F(ExamWindowTest, ToolButtonsCheckCameraAndPicture) {
    // The camera is checked before the picture: button 1020 with neither gives the camera's tip.
    // Button 1018 with a camera but no picture asks for a picture, and with both it stays silent.
    // Button 1023 needs neither.
    const ToolCase cases[] = {
        {1018, false, true, "IDS_DEVICE_DISCON"},
        {1018, true, false, "IDS_SELECTIMG_FIRST"},
        {1018, true, true, nullptr},
        {1019, true, false, "IDS_SELECTIMG_FIRST"},
        {1020, false, false, "IDS_DEVICE_DISCON"},
        {1021, false, true, "IDS_DEVICE_DISCON"},
        {1021, true, false, nullptr},
        {1014, false, false, "IDS_DEVICE_DISCON"},
        {1014, true, false, nullptr},
        {1023, false, false, nullptr},
        {1024, true, false, "IDS_SELECTIMG_FIRST"},
        {1025, false, true, "IDS_DEVICE_DISCON"},
        {1028, true, true, nullptr},
        {1029, true, false, "IDS_SELECTIMG_FIRST"},
        {1030, true, false, "IDS_SELECTIMG_FIRST"},
    };
    // One window serves all the cases, so each round sets both the camera flag and the selection
    // again and inherits nothing from the round before.
    auto w = OpenExamWindow();
    for (const auto& c : cases) {
        NetCameraActive = c.camera ? 1 : 0;
        // No file a.jpg is written in this test; the selection is only a path, and an empty string
        // stands for no selection.
        w->Session().SelectPicture(c.picture ? data_.File("a.jpg") : "");
        // The tips of earlier rounds stay in the list, so a round is judged by the growth from
        // this number.
        const size_t before = boxes_.Tips().size();
        w->Button(c.id)->click();
        if (c.tip) {
            ASSERT_TRUE(WaitFor([&] { return boxes_.Tips().size() == before + 1; })) << c.id;
            EXPECT_EQ(boxes_.Tips().back(), Text(c.tip)) << c.id;
        } else {
            // A tip that must not come cannot be waited for. The short pause gives an unwanted one
            // time to appear before the count is compared.
            QTest::qWait(20);
            EXPECT_EQ(boxes_.Tips().size(), before) << c.id;
        }
    }
}

TEST_F(ExamWindowTest, ScaleOnAndOffWithTheMagnifier) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    w->Button(CVelarixDlg::IDC_SCALE)->click();
    EXPECT_TRUE(w->ScaleFlag());
    EXPECT_TRUE(w->Button(CVelarixDlg::IDC_SCALE)->ToggleState());
    EXPECT_TRUE(w->Control(CVelarixDlg::IDC_MAGNIFIER)->isVisible());
    // The magnifier sits in the lower right corner of the live area: 498 + 924 - 40 = 1382 and 86
    // + 694 - 40 = 740.
    EXPECT_EQ(w->Control(CVelarixDlg::IDC_MAGNIFIER)->geometry(), QRect(1382, 740, 40, 40));
    w->FrameSink(Grey(640, 480));
    // While live, the scale is drawn into the frame buffer itself. The pixel is read as row 240,
    // column 5, on the middle line of a picture 480 high, and is pure red in BGR order.
    EXPECT_EQ(w->Frame().picture.at<cv::Vec3b>(240, 5), cv::Vec3b(0, 0, 255));
    EXPECT_GT(RedPixels(GrabLiveArea(*w)), 500);
    w->Button(CVelarixDlg::IDC_SCALE)->click();
    EXPECT_FALSE(w->ScaleFlag());
    EXPECT_FALSE(w->Control(CVelarixDlg::IDC_MAGNIFIER)->isVisible());
    // A fresh picture is needed here, since the one in the buffer was taken over with the scale
    // drawn into its pixels.
    w->FrameSink(Grey(640, 480));
    EXPECT_EQ(RedPixels(GrabLiveArea(*w)), 0);
}

// The picture is frozen before the scale is switched on. No new picture can bring the scale to the
// screen, so each change has to redraw the still picture.
TEST_F(ExamWindowTest, FrozenPictureFollowsScaleAndMagnification) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    w->FrameSink(Grey(640, 480));
    w->OnPlayStop(); // frozen without a scale
    EXPECT_EQ(RedPixels(GrabLiveArea(*w)), 0);
    w->OnScale();
    // Taken at the magnification the window starts with; the comparison after choosing 50 again
    // shows that this was 50.
    const QImage at50 = GrabLiveArea(*w);
    EXPECT_GT(RedPixels(at50), 500);
    // FrameBuffer itself stays clean; only the drawing carries the scale.
    EXPECT_EQ(w->Frame().picture.at<cv::Vec3b>(240, 5), cv::Vec3b(128, 128, 128));
    w->ChooseMagnification(CVelarixDlg::ID_MAGNIFICATION_200);
    EXPECT_EQ(w->MagnificationIndex(), 1);
    const QImage at200 = GrabLiveArea(*w);
    EXPECT_NE(at50, at200) << "the labels did not change";
    w->ChooseMagnification(CVelarixDlg::ID_MAGNIFICATION_50);
    // Going back to 50 has to give the first image again pixel for pixel. Anything left over from
    // the labels of 200 would show up here.
    EXPECT_EQ(GrabLiveArea(*w), at50);
    w->OnScale();
    EXPECT_EQ(RedPixels(GrabLiveArea(*w)), 0);
}

// Frozen while the scale was on: the still picture is drawn afresh with
// the scale of the moment, never over the ticks it was taken with.
TEST_F(ExamWindowTest, FrozenWithTheScaleRelabelsCleanly) {
    // The order matters: the scale is on before the picture arrives, so the window has to keep a
    // picture without the ticks in order to draw other labels later.
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    w->OnScale();
    w->FrameSink(Grey(640, 480));
    w->OnPlayStop();
    // Builds the image the live area should show, starting from an untouched grey picture each
    // time. An empty magnification means no scale.
    auto expected = [&](std::optional<optics::Magnification> magnification) {
        cv::Mat picture = Grey(640, 480);
        if (magnification)
            exam::ScaleOverlay(picture, optics::Scale::Nominal(*magnification));
        // Scaled onto the live area as every camera picture is.
        cv::Mat screen, scratch;
        const QSize size = w->LiveView()->size();
        capture::ScaleForLiveArea(picture, cv::Size(size.width(), size.height()), screen, scratch);
        // This image only borrows the pixels of `screen`. The conversion to another format makes a
        // copy with memory of its own, so the result remains valid after `screen` is gone.
        QImage image(screen.data, screen.cols, screen.rows, screen.step[0], QImage::Format_RGB32);
        return image.convertToFormat(QImage::Format_BGR888);
    };
    EXPECT_EQ(GrabLiveArea(*w), expected(optics::Magnification::X50));
    w->ChooseMagnification(CVelarixDlg::ID_MAGNIFICATION_200);
    EXPECT_EQ(GrabLiveArea(*w), expected(optics::Magnification::X200));
    w->OnScale();
    EXPECT_EQ(GrabLiveArea(*w), expected(std::nullopt));
}

// A snapshot saves what the screen shows: a frozen picture with the scale
// of the moment, or without one once the scale was switched off.
TEST_F(ExamWindowTest, FrozenSnapshotSavesWhatTheScreenShows) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    w->OnScale();
    w->FrameSink(Grey(640, 480));
    w->OnPlayStop();
    // Reddish pixels: the scale's one-pixel lines come out blurred by JPEG.
    auto redIn = [](const cv::Mat& saved) {
        int n = 0;
        for (int y = 0; y < saved.rows; ++y)
            for (int x = 0; x < saved.cols; ++x) {
                const cv::Vec3b bgr = saved.at<cv::Vec3b>(y, x);
                n += bgr[2] > bgr[1] + 40;
            }
        return n;
    };
    w->ChooseMagnification(CVelarixDlg::ID_MAGNIFICATION_200);
    // The first snapshot is taken with the scale at 200, the second after the scale is switched
    // off. They land in the gallery as rows 0 and 1, in the order they were taken.
    w->OnSnap();
    w->OnScale(); // off
    ASSERT_EQ(RedPixels(GrabLiveArea(*w)), 0);
    w->OnSnap();
    ASSERT_EQ(w->Gallery()->Count(), 2);
    const cv::Mat withScale = cv::imread(w->Gallery()->PathAt(0));
    const cv::Mat withoutScale = cv::imread(w->Gallery()->PathAt(1));
    ASSERT_FALSE(withScale.empty());
    ASSERT_FALSE(withoutScale.empty());
    EXPECT_EQ(redIn(withoutScale), 0);
    // The scale the screen showed: 200x, whose labels differ from 50x.
    cv::Mat at200 = Grey(640, 480), at50 = Grey(640, 480);
    exam::ScaleOverlay(at200, optics::Scale::Nominal(optics::Magnification::X200));
    exam::ScaleOverlay(at50, optics::Scale::Nominal(optics::Magnification::X50));
    // Compared where the two scales differ: their labels.
    cv::Mat labels;
    // Marks with 255, channel by channel, where the two reference pictures differ. The lines that
    // both scales share drop out and the labels remain.
    cv::compare(at50, at200, labels, cv::CMP_NE);
    // A mask for cv::mean has to have a single channel, so the three comparison results are folded
    // into one.
    cv::cvtColor(labels, labels, cv::COLOR_BGR2GRAY);
    // Without enough marked pixels the comparison of the differences below would say nothing about
    // the labels.
    ASSERT_GT(cv::countNonZero(labels), 20);
    // The mean distance between two pictures over the label pixels, with the three channels added
    // up. A smaller number means more alike.
    auto difference = [&labels](const cv::Mat& a, const cv::Mat& b) {
        cv::Mat diff;
        cv::absdiff(a, b, diff);
        return cv::sum(cv::mean(diff, labels))[0];
    };
    EXPECT_GT(redIn(withScale), 500);
    // JPEG changes the pixels, so the saved file cannot equal a reference exactly. It only has to
    // be nearer to the labels of 200 than to those of 50.
    EXPECT_LT(difference(withScale, at200), difference(withScale, at50));
}

// The live area decodes a camera's JPEG at the size it paints; what is
// saved does not change: a snapshot of the live picture and one of the
// frozen picture are the same files to the byte as when the camera handed
// over its full decode, for the Wi-Fi and USB cameras' upright pictures and
// the HTTP camera's half-turned ones, with and without the scale. So is the
// frozen picture itself.
TEST_F(ExamWindowTest, SnapshotsAndFrozenPicturesAreTheSameAsFromTheFullDecode) {
    cv::Mat scene(720, 1280, CV_8UC3);
    // The fixed seed gives the same noise in each run. The blur turns it into soft detail, so the
    // picture has content everywhere without being pure noise.
    cv::RNG(11).fill(scene, cv::RNG::UNIFORM, 0, 255);
    cv::GaussianBlur(scene, scene, cv::Size(9, 9), 3);
    std::vector<uchar> jpeg;
    // The scene is encoded once. Both ways of delivery get these same bytes, so a difference in
    // the results comes from the window's handling and not from the encoder.
    cv::imencode(".jpg", scene, jpeg, {cv::IMWRITE_JPEG_QUALITY, 75});
    auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (const bool halfTurn : {false, true})
        for (const bool scale : {false, true}) {
            SCOPED_TRACE(std::string(halfTurn ? "turned" : "upright") +
                         (scale ? ", scale on" : ""));
            // Snapshots of the live and of the frozen picture, and the
            // frozen picture, of a window fed by `deliver` on a camera thread.
            auto run = [&](const std::function<void(CVelarixDlg&)>& deliver) {
                auto w = OpenExamWindow();
                PretendNetworkCamera(*w);
                if (scale)
                    w->OnScale();
                std::thread([&] { deliver(*w); }).join();
                QApplication::processEvents();
                // Guards against comparing two windows that both ignored the scale setting. The
                // limit of 100 leaves room for stray red pixels in the random scene.
                EXPECT_EQ(RedPixels(GrabLiveArea(*w)) > 100, scale) << "the scale as chosen";
                w->OnSnap();
                w->OnPlayStop();
                QApplication::processEvents();
                // A clone, because the window and its buffer are gone when the results are
                // compared.
                const cv::Mat frozen = w->Frame().picture.clone();
                w->OnSnap();
                EXPECT_EQ(w->Gallery()->Count(), 2);
                return std::tuple{bytesOf(w->Gallery()->PathAt(0)),
                                  bytesOf(w->Gallery()->PathAt(1)), frozen};
            };
            // The first way: the window receives the JPEG itself together with the wish for a half
            // turn, and decodes it as it needs.
            const auto [liveBytes, frozenBytes, frozen] = run([&](CVelarixDlg& w) {
                ASSERT_EQ(w.JpegFrame(jpeg.data(), jpeg.size(), 1, halfTurn),
                          capture::JpegDecodeResult::Decoded);
            });
            // The second way is the yardstick: the JPEG is decoded in full here, turned if asked
            // for, and handed over as a finished picture.
            const auto [liveBefore, frozenBefore, frozenFull] = run([&](CVelarixDlg& w) {
                capture::JpegDecoder decoder;
                cv::Mat decoded, turned;
                ASSERT_EQ(decoder.Decode(jpeg.data(), jpeg.size(), decoded),
                          capture::JpegDecodeResult::Decoded);
                if (halfTurn)
                    cv::flip(decoded, turned, -1);
                w.HandOverFrame(halfTurn ? turned : decoded, 1);
            });
            ASSERT_FALSE(liveBytes.empty());
            // The comparison is made inside EXPECT_TRUE so that a failure prints the short message
            // and not the bytes of two JPEG files.
            EXPECT_TRUE(liveBytes == liveBefore) << "the live snapshot";
            EXPECT_TRUE(frozenBytes == frozenBefore) << "the frozen snapshot";
            // The largest difference over all pixels and channels; 0 means that the two pictures
            // are identical.
            EXPECT_EQ(cv::norm(frozen, frozenFull, cv::NORM_INF), 0.0) << "the frozen picture";
        }
}

TEST_F(ExamWindowTest, MagnificationMenuOpensBesideTheMagnifier) {
    // A window that fits the test screen, so the menu is not pushed back on it.
    exam::ExamWindowSetup small = NoCameras();
    small.workArea = QRect(0, 0, 800, 600);
    auto w = OpenExamWindow(small);
    PretendNetworkCamera(*w);
    w->OnScale();
    QMenu* menu = w->MagnificationMenu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral(" 50  X "));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral(" 200 X "));
    EXPECT_FALSE(menu->actions()[0]->isCheckable());
    w->Button(CVelarixDlg::IDC_MAGNIFIER)->click();
    ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); }));
    const QRect button = w->Control(CVelarixDlg::IDC_MAGNIFIER)->geometry();
    // The point the menu is attached to: 15 pixels left of the magnifier's upper left corner and 2
    // above it, in screen coordinates.
    const QPoint corner = w->mapToGlobal(button.topLeft() + QPoint(-15, -2));
    EXPECT_EQ(menu->geometry().left(), corner.x());
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge. The
    // menu thus opens upwards, with its lower left corner on the point.
    EXPECT_EQ(menu->geometry().bottom() + 1, corner.y());
    menu->actions()[1]->trigger();
    // Triggering the action from code does not close the popup as a mouse click would, so it is
    // hidden here.
    menu->hide();
    EXPECT_EQ(w->MagnificationIndex(), 1);
}

TEST_F(ExamWindowTest, FullScreenAndBack) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    w->OnFullScreen();
    EXPECT_TRUE(w->FullScreenFlag());
    // The enlarged live area is centred on 1920 x 1080: 310 + 1300 + 310 across and 40 + 1000 + 40
    // down.
    EXPECT_EQ(w->LiveView()->geometry(), QRect(310, 40, 1300, 1000));
    // These controls go away in full screen and have to come back afterwards; the same list is
    // checked again below. The close button and the gallery stay.
    for (int id : {1001, 1002, 1003, 1004, 1014, 1017, 1018, 1030, 1031, 1010})
        EXPECT_FALSE(w->Control(id)->isVisible()) << id;
    EXPECT_TRUE(w->Control(CVelarixDlg::IDC_CLOSE)->isVisible());
    EXPECT_TRUE(w->Gallery()->isVisible());
    // The close button leaves full screen instead of asking to exit.
    w->Button(CVelarixDlg::IDC_CLOSE)->click();
    EXPECT_FALSE(w->FullScreenFlag());
    EXPECT_TRUE(boxes_.Confirms().empty());
    EXPECT_EQ(w->LiveView()->geometry(), QRect(498, 86, 924, 694));
    EXPECT_EQ(w->geometry(), kFullHdWorkArea);
    for (int id : {1001, 1002, 1003, 1004, 1014, 1017, 1018, 1030, 1031, 1010})
        EXPECT_TRUE(w->Control(id)->isVisible()) << id;
    EXPECT_FALSE(w->Control(CVelarixDlg::IDC_MAGNIFIER)->isVisible());
}

TEST_F(ExamWindowTest, CloseAsksAndEndsOnlyOnYes) {
    std::vector<int> ended;
    // Takes the place of ending the process, which would end the test run as well. The exit codes
    // are collected instead.
    SetEndProcessHandlerForTests([&](int code) { ended.push_back(code); });
    auto w = OpenExamWindow();
    // The answers are used up in order: 2 declines the first question and the window stays, 1
    // agrees to the second and the process ends with code 0.
    boxes_.AnswerConfirms({2, 1});
    w->Button(CVelarixDlg::IDC_CLOSE)->click();
    ASSERT_EQ(boxes_.Confirms().size(), 1u);
    EXPECT_EQ(boxes_.Confirms()[0], Text("IDS_EXIT_ASK"));
    EXPECT_TRUE(ended.empty());
    EXPECT_TRUE(w->isVisible());
    w->Button(CVelarixDlg::IDC_CLOSE)->click();
    EXPECT_EQ(ended, std::vector<int>{0});
    // The handler refers to the local list `ended`, so it has to be removed before the test
    // returns.
    SetEndProcessHandlerForTests(nullptr);
}

// A QDialog closes on Escape by default, and Enter can press its default button. During an
// examination neither key may end the window.
TEST_F(ExamWindowTest, EnterAndEscapeDoNotCloseIt) {
    auto w = OpenExamWindow();
    for (int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(w.get(), static_cast<Qt::Key>(key));
        QApplication::processEvents();
        EXPECT_TRUE(w->isVisible()) << key;
    }
}

TEST_F(ExamWindowTest, BackClearsTheCameraFlagsAndLeaves) {
    auto w = OpenExamWindow();
    // Both flags are global and outlive the window. If the back button left one set, the next
    // window would start out believing that a camera is delivering.
    NetCameraActive = 1;
    UsbCameraActive = 1;
    w->Button(CVelarixDlg::IDC_BACK)->click();
    EXPECT_EQ(NetCameraActive, 0);
    EXPECT_EQ(UsbCameraActive, 0);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Rejected);
}

TEST_F(ExamWindowTest, MinimiseButton) {
    auto w = OpenExamWindow();
    w->Button(CVelarixDlg::IDC_MINIMISE)->click();
    EXPECT_TRUE(w->isMinimized());
}

TEST_F(ExamWindowTest, TitleBarDragsTheWindow) {
    auto w = OpenExamWindow();
    const QPoint start = w->pos();
    const QPoint grab = w->mapToGlobal(QPoint(300, 20));
    // The cursor itself is moved and no mouse move event is sent, so the window has to follow the
    // position of the real pointer. The press at height 20 falls on the title bar.
    QCursor::setPos(grab);
    QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(300, 20));
    QCursor::setPos(grab + QPoint(-120, 45));
    ASSERT_TRUE(WaitFor([&] { return w->pos() == start + QPoint(-120, 45); }, 2000))
        << w->pos().x() << "," << w->pos().y();
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(180, 65));
    // After the release the pointer travels on. The pause gives a drag that is still running time
    // to move the window, which then would not be where the drag left it.
    QCursor::setPos(grab + QPoint(-300, 100));
    QTest::qWait(120);
    EXPECT_EQ(w->pos(), start + QPoint(-120, 45)) << "moved after the release";
    EXPECT_EQ(w->size(), kFullHdWorkArea.size());
    // A press below the title bar moves nothing.
    QCursor::setPos(w->mapToGlobal(QPoint(300, 300)));
    QTest::mousePress(w.get(), Qt::LeftButton, {}, QPoint(300, 300));
    QCursor::setPos(w->mapToGlobal(QPoint(400, 400)));
    QTest::qWait(120);
    QTest::mouseRelease(w.get(), Qt::LeftButton, {}, QPoint(400, 400));
    EXPECT_EQ(w->pos(), start + QPoint(-120, 45));
}

TEST_F(ExamWindowTest, HoldingTheMiddleButtonShowsTheCredits) {
    auto w = OpenExamWindow();
    // The timer is found by its object name, so renaming it in the window breaks this test.
    auto* timer = w->findChild<QTimer*>("creditsTimer");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 20000);
    QTest::mousePress(w.get(), Qt::MiddleButton, {}, QPoint(300, 300));
    EXPECT_TRUE(timer->isActive());
    QTest::mouseRelease(w.get(), Qt::MiddleButton, {}, QPoint(300, 300));
    EXPECT_FALSE(timer->isActive()) << "released early: no credits";
    bool shown = false;
    // The handler has to be in place before the box opens, because a modal box holds up the code
    // that opened it. Returning false leaves any other dialog alone.
    boxes_.OnModal([&](QWidget* modal) {
        if (!qobject_cast<CCreditsDlg*>(modal))
            return false;
        shown = true;
        static_cast<QDialog*>(modal)->accept();
        return true;
    });
    QTest::mousePress(w.get(), Qt::MiddleButton, {}, QPoint(300, 300));
    // The interval is cut to one millisecond and the timer started anew, so the test reaches the
    // same timeout without holding the button for 20 seconds.
    timer->setInterval(1); // the 20 seconds pass
    timer->start();
    EXPECT_TRUE(WaitFor([&] { return shown; }));
}

// ---- connect failure and retry --------------------------------------------

TEST_F(ExamWindowTest, NoHttpCameraShowsThePanelAndRetryBringsTheAnimationBack) {
    auto w = OpenExamWindow();
    w->HandleCameraMessage(kMsgHttpProbeResult, kProbeNoCamera);
    QApplication::processEvents();
    EXPECT_TRUE(w->FailPanel()->isVisible());
    EXPECT_TRUE(w->Control(CVelarixDlg::IDC_RETRY)->isVisible());
    EXPECT_FALSE(w->Control(CVelarixDlg::IDC_CONNECTING)->isVisible());
    EXPECT_FALSE(w->LiveView()->isVisible());
    // The panel is centred on the live area: 498 + (924 - 400) / 2 = 760 and 86 + (694 - 300) / 2
    // = 283.
    EXPECT_EQ(w->FailPanel()->geometry(), QRect(760, 283, 400, 300));
    // The retry button hangs directly below the panel, at 283 + 300 = 583, and ends at the panel's
    // right edge: 1062 + 98 = 760 + 400.
    EXPECT_EQ(w->Control(CVelarixDlg::IDC_RETRY)->geometry(), QRect(1062, 583, 98, 36));
    // The panel's picture: centred across, at a third of the free height.
    EXPECT_EQ(w->FailPanel()->Picture()->geometry(), QRect(120, 60, 160, 120));
    w->Button(CVelarixDlg::IDC_RETRY)->click();
    EXPECT_FALSE(w->Control(CVelarixDlg::IDC_RETRY)->isVisible());
    EXPECT_TRUE(w->Control(CVelarixDlg::IDC_CONNECTING)->isVisible());
}

// The animation decodes its frames only while it can be seen: hidden behind
// the live picture it would cost processor time all day.
TEST_F(ExamWindowTest, ConnectingAnimationPlaysOnlyWhileShown) {
    auto w = OpenExamWindow();
    auto* animation = qobject_cast<CPictureEx*>(w->Control(CVelarixDlg::IDC_CONNECTING));
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->IsPlaying());
    // An opened stream swaps the animation for the live view. Being hidden has to stop the playing
    // too, so both are checked.
    w->HandleCameraMessage(kMsgHttpStreamOpen, 1);
    EXPECT_FALSE(animation->isVisible());
    EXPECT_FALSE(animation->IsPlaying());
    // click() called from code works whether or not the button can be seen, so the test needs no
    // failure panel first.
    w->Button(CVelarixDlg::IDC_RETRY)->click();
    EXPECT_TRUE(animation->isVisible());
    EXPECT_TRUE(animation->IsPlaying());
}

// The probe's result is the same as in the test of the failure panel. Only the active network
// camera differs, and it has to keep the panel and the retry button away.
TEST_F(ExamWindowTest, NoHttpCameraWhileAnotherDeliversShowsNothing) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    w->HandleCameraMessage(kMsgHttpProbeResult, kProbeNoCamera);
    QApplication::processEvents();
    EXPECT_FALSE(w->FailPanel()->isVisible());
    EXPECT_FALSE(w->Control(CVelarixDlg::IDC_RETRY)->isVisible());
    EXPECT_TRUE(w->LiveView()->isVisible());
}

// A camera source whose failures the test reports.
struct SilentSource : capture::CameraSource {
    const char* Name() const override { return "test"; }
    void Start() override {}
    void Stop() override {}
    bool Active() const override { return false; }
};

TEST_F(ExamWindowTest, LostStreamShowsThePanelUnlessTheUsbCameraDelivers) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    SilentSource source;
    // The window decides by the two global flags whether anything still delivers. The first report
    // finds the USB flag set and changes nothing; the second finds both at 0 and shows the panel.
    NetCameraActive = 0; // the source cleared it
    UsbCameraActive = 1;
    w->CameraFailed(source, capture::CameraFailure::StreamLost);
    EXPECT_FALSE(w->FailPanel()->isVisible());
    EXPECT_TRUE(w->LiveView()->isVisible());
    UsbCameraActive = 0;
    w->CameraFailed(source, capture::CameraFailure::StreamLost);
    EXPECT_TRUE(w->FailPanel()->isVisible());
    EXPECT_TRUE(w->Control(CVelarixDlg::IDC_RETRY)->isVisible());
    EXPECT_FALSE(w->LiveView()->isVisible());
    // The next camera's first picture takes the panel away again.
    std::thread([&] {
        // Delivery is announced before the picture is handed over. The announcement makes the
        // window live, and a picture that arrived ahead of it would meet a frozen window and be
        // dropped.
        w->NetworkCameraDelivers();
        w->FrameSink(QuarterPicture(640, 480));
    }).join();
    QApplication::processEvents();
    EXPECT_FALSE(w->FailPanel()->isVisible());
    EXPECT_TRUE(w->LiveView()->isVisible());
}

TEST_F(ExamWindowTest, FirstNetworkPictureSwitchesToLiveView) {
    auto w = OpenExamWindow();
    // The failure is put up first, so the camera's first picture has to clear away a failed state
    // as well as start the live view.
    w->HandleCameraMessage(kMsgHttpProbeResult, kProbeNoCamera);
    // As the Wi-Fi source does it, from a camera thread.
    std::thread camera([&] {
        w->NetworkCameraDelivers();
        w->FrameSink(QuarterPicture(640, 480));
    });
    camera.join();
    // Read before any events are processed: the live flag has to be set on the camera's own
    // thread. If that were left to a queued call, the picture right behind it would be lost.
    EXPECT_EQ(w->LiveFlag(), 1) << "the first picture is kept at once";
    EXPECT_EQ(w->Frame().picture.at<cv::Vec3b>(10, 10), cv::Vec3b(0, 0, 220));
    // The controls change only on the user interface thread, so their state is checked after the
    // queued work has run.
    QApplication::processEvents();
    EXPECT_FALSE(w->FailPanel()->isVisible());
    EXPECT_FALSE(w->Control(CVelarixDlg::IDC_RETRY)->isVisible());
    EXPECT_FALSE(w->Control(CVelarixDlg::IDC_CONNECTING)->isVisible());
    EXPECT_TRUE(w->LiveView()->isVisible());
    EXPECT_EQ(w->PlayStopState(), 1);
}

TEST_F(ExamWindowTest, HttpStreamOpenShowsTheLiveView) {
    auto w = OpenExamWindow();
    // The open stream alone is enough for the live view; no picture has been delivered in this
    // test.
    w->HandleCameraMessage(kMsgHttpStreamOpen, 1);
    EXPECT_TRUE(w->LiveView()->isVisible());
    EXPECT_FALSE(w->Control(CVelarixDlg::IDC_CONNECTING)->isVisible());
    EXPECT_EQ(w->LiveFlag(), 1);
    EXPECT_EQ(w->PlayStopState(), 1);
}

TEST_F(ExamWindowTest, CameraButtonTogglesFreezeFromItsThread) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    std::thread([&] { w->CameraButtonPressed(); }).join();
    QApplication::processEvents();
    EXPECT_EQ(w->LiveFlag(), 0);
    EXPECT_EQ(w->PlayStopState(), 0);
    // A second press from the camera resumes the picture, so the same call works in both
    // directions.
    std::thread([&] { w->CameraButtonPressed(); }).join();
    QApplication::processEvents();
    EXPECT_EQ(w->LiveFlag(), 1);
    EXPECT_EQ(w->PlayStopState(), 1);
}

// ---- snapshots, gallery, viewer, folder ------------------------------------

TEST_F(ExamWindowTest, SnapshotWritesTheFileAndItsThumbnail) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    int announced = 0;
    // Counts the signal, which has to be sent once for each snapshot that was written.
    QObject::connect(w.get(), &CVelarixDlg::snapshotTaken, [&] { ++announced; });
    w->FrameSink(QuarterPicture(640, 480));
    const QDateTime before = QDateTime::currentDateTime();
    w->Button(CVelarixDlg::IDC_SNAP)->click();
    const auto files = platform::ListFiles(w->Session().CustomerFolder(), ".jpg");
    ASSERT_EQ(files.size(), 1u);
    // The new snapshot also becomes the selected picture, so the tool buttons that ask for one can
    // be used directly after it.
    EXPECT_EQ(w->Session().SelectedPicture(), files[0]);
    EXPECT_EQ(platform::ParentOf(files[0]), platform::JoinPath(theApp.GuestImageRoot, "Guest"));
    cv::Mat saved = cv::imread(files[0]);
    ASSERT_EQ(saved.size(), cv::Size(640, 480));
    EXPECT_TRUE(Near(MeanOf(saved, 0.1, 0.1, 0.4, 0.4), {0, 0, 220}, 8));
    EXPECT_EQ(announced, 1);
    ASSERT_EQ(w->Gallery()->count(), 1);
    EXPECT_EQ(w->Gallery()->PathAt(0), files[0]);
    const QString label = w->Gallery()->item(0)->text();
    // The label has to be a time in this form; anything else gives an invalid date. Two seconds
    // either way allow for the turn of a second and a slow machine.
    const QDateTime labelled = QDateTime::fromString(label, "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(labelled.isValid()) << label.toStdString();
    EXPECT_LE(std::abs(labelled.secsTo(before)), 2);
    EXPECT_FALSE(w->Gallery()->item(0)->icon().isNull());
}

TEST_F(ExamWindowTest, SnapshotsOfOneSecondNeverReplaceEachOther) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    // Three snapshots in quick succession; at least two fall in one second.
    for (int level : {30, 130, 230}) {
        w->FrameSink(Grey(160, 120, level));
        w->OnSnap();
    }
    const auto files = platform::ListFiles(w->Session().CustomerFolder(), ".jpg");
    ASSERT_EQ(files.size(), 3u);
    ASSERT_EQ(w->Gallery()->Count(), 3);
    std::set<std::string> names;
    std::vector<double> levels;
    for (int i = 0; i < 3; ++i) {
        names.insert(w->Gallery()->PathAt(i));
        levels.push_back(cv::mean(cv::imread(w->Gallery()->PathAt(i)))[0]);
    }
    EXPECT_EQ(names.size(), 3u);
    // The gallery keeps the order of the snapshots, and JPEG moves the mean of a uniform picture
    // only slightly.
    EXPECT_NEAR(levels[0], 30, 3);
    EXPECT_NEAR(levels[1], 130, 3);
    EXPECT_NEAR(levels[2], 230, 3);
    bool sequel = false;
    for (const auto& f : files)
        sequel |= platform::StemOf(f).size() > 19;
    if (sequel) {
        // A sequel's label names the second it was taken in, like its first.
        const QString first = w->Gallery()->item(0)->text();
        EXPECT_EQ(first.size(), 19);
    }
}

TEST_F(ExamWindowTest, SnapshotThatCannotBeWrittenIsReported) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    // An earlier selection, set so that the test can see it survive the failed snapshot.
    w->Session().SelectPicture("/earlier/choice.bmp");
    // The customer's folder has become a file: nothing can be written there,
    // whatever rights the test runs with.
    const std::string folder = w->Session().CustomerFolder();
    ASSERT_TRUE(QDir(QString::fromStdString(folder)).removeRecursively());
    ASSERT_TRUE(platform::WriteFileAtomically(folder, "not a folder"));
    int announced = 0;
    QObject::connect(w.get(), &CVelarixDlg::snapshotTaken, [&] { ++announced; });
    w->OnSnap();
    ASSERT_TRUE(WaitFor([&] { return boxes_.Tips().size() == 1; }));
    EXPECT_EQ(boxes_.Tips()[0], Text("IDS_SNAP_SAVE_FAILED"));
    // A failed save has no further effects: the selection stays, no thumbnail is added and the
    // signal is not sent.
    EXPECT_EQ(w->Session().SelectedPicture(), "/earlier/choice.bmp");
    EXPECT_EQ(w->Gallery()->Count(), 0);
    EXPECT_EQ(announced, 0);
}

TEST_F(ExamWindowTest, GalleryClickShowsThePictureFrozen) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    w->FrameSink(QuarterPicture(640, 480));
    w->OnSnap();
    w->FrameSink(Grey(800, 600, 90));
    w->OnSnap();
    ASSERT_EQ(w->Gallery()->Count(), 2);
    w->FrameSink(Grey(640, 480, 10)); // live again
    // With two pictures the valid rows are 0 and 1. A row on either side is refused, and the
    // window stays live with its selection unchanged.
    EXPECT_FALSE(w->OnGalleryClick(-1));
    EXPECT_FALSE(w->OnGalleryClick(2));
    EXPECT_EQ(w->LiveFlag(), 1);
    EXPECT_EQ(w->Session().SelectedPicture(), w->Gallery()->PathAt(1));

    // A real click on the first thumbnail.
    QApplication::processEvents(); // the list lays out its items
    // The position comes from the list's own layout, so events have to be processed first; before
    // that the rectangle may not be final.
    const QRect item = w->Gallery()->visualItemRect(w->Gallery()->item(0));
    QTest::mouseClick(w->Gallery()->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(w->LiveFlag(), 0);
    EXPECT_EQ(w->PlayStopState(), 0);
    EXPECT_EQ(w->Session().SelectedPicture(), w->Gallery()->PathAt(0));
    EXPECT_EQ(w->Frame().picture.size(), cv::Size(640, 480));
    EXPECT_TRUE(Near(MeanOf(GrabLiveArea(*w), 0.05, 0.05, 0.45, 0.45), {0, 0, 220}, 10));
    // Live pictures no longer replace it.
    w->FrameSink(Grey(640, 480, 10));
    EXPECT_TRUE(Near(MeanOf(w->Frame().picture, 0.05, 0.05, 0.45, 0.45), {0, 0, 220}, 10));
    // A snapshot now saves a copy of the clicked picture under a new name.
    w->OnSnap();
    ASSERT_EQ(w->Gallery()->Count(), 3);
    EXPECT_NE(w->Gallery()->PathAt(2), w->Gallery()->PathAt(0));
    EXPECT_TRUE(
        Near(MeanOf(cv::imread(w->Gallery()->PathAt(2)), 0.1, 0.1, 0.4, 0.4), {0, 0, 220}, 10));
}

TEST_F(ExamWindowTest, GalleryPictureDeletedMeanwhileChangesNothing) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    w->FrameSink(Grey(640, 480, 70));
    w->OnSnap();
    const std::string path = w->Gallery()->PathAt(0);
    // The file goes but its thumbnail stays, so the click meets a row that is valid and a path
    // that no longer is.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    w->FrameSink(Grey(640, 480, 150));
    w->Session().SelectPicture("");
    EXPECT_FALSE(w->OnGalleryClick(0));
    EXPECT_EQ(w->LiveFlag(), 1);
    // The live picture of level 150 is still in the buffer: the stored file has to be read
    // successfully before the window freezes or gives up its picture.
    EXPECT_EQ(w->Frame().picture.at<cv::Vec3b>(0, 0)[0], 150);
    EXPECT_EQ(w->Session().SelectedPicture(), "");
    bool viewer = false;
    // Notes whether a viewer came up. The assignment is also the return value, so dialogs of
    // another kind are passed over.
    boxes_.OnModal([&](QWidget* m) { return viewer = qobject_cast<CImageViewDlg*>(m) != nullptr; });
    w->OnGalleryDoubleClick(0);
    QTest::qWait(30);
    EXPECT_FALSE(viewer);
}

TEST_F(ExamWindowTest, GalleryDoubleClickOpensTheViewer) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    w->FrameSink(QuarterPicture(800, 600));
    w->OnSnap();
    cv::Size shown;
    // Runs while the viewer is open: it notes the size of the picture shown and closes the viewer,
    // without which the double-click would not return. If no viewer came, `shown` would stay
    // empty.
    boxes_.OnModal([&](QWidget* m) {
        auto* viewer = qobject_cast<CImageViewDlg*>(m);
        if (!viewer)
            return false;
        shown = viewer->Picture().size();
        viewer->CloseButton()->click();
        return true;
    });
    QApplication::processEvents(); // the list lays out its items
    const QRect item = w->Gallery()->visualItemRect(w->Gallery()->item(0));
    // The second press of a double-click arrives as the double-click itself.
    QTest::mouseClick(w->Gallery()->viewport(), Qt::LeftButton, {}, item.center());
    QTest::mouseDClick(w->Gallery()->viewport(), Qt::LeftButton, {}, item.center());
    EXPECT_EQ(shown, cv::Size(800, 600));
    // The click that belongs to the double-click has already frozen the window on the stored
    // picture, and closing the viewer does not resume the live one.
    EXPECT_EQ(w->LiveFlag(), 0);
    EXPECT_EQ(w->Session().SelectedPicture(), w->Gallery()->PathAt(0));
}

TEST_F(ExamWindowTest, OpenFolderAsksTheDesktopToShowIt) {
    UrlCatcher catcher;
    // Sends file addresses to the catcher's Open slot instead of a real file manager.
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    auto w = OpenExamWindow();
    NetCameraActive = 1;
    w->Button(CVelarixDlg::IDC_OPEN_FOLDER)->click();
    // Taken back before the first assertion, which could leave the test early while the desktop
    // still pointed at the local catcher.
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0].toLocalFile().toStdString(), w->Session().CustomerFolder());
}

// Mend: with no file manager to answer, the folder button did nothing at
// all. The tip names the folder, so the operator can find it, and the log
// has a line.
TEST_F(ExamWindowTest, FolderThatCannotBeShownIsNamedInATipAndLogged) {
    UrlCatcher nobody;
    // A handler without such a slot: the desktop answers "not opened".
    QDesktopServices::setUrlHandler("file", &nobody, "NoSuchSlot");
    auto w = OpenExamWindow();
    NetCameraActive = 1;
    w->Button(CVelarixDlg::IDC_OPEN_FOLDER)->click();
    QDesktopServices::unsetUrlHandler("file");
    ASSERT_TRUE(WaitFor([&] { return boxes_.Tips().size() == 1; }));
    const QString folder = QString::fromStdString(w->Session().CustomerFolder());
    EXPECT_EQ(boxes_.Tips()[0], Text("IDS_FOLDER_OPEN_FAILED").arg(folder));
    EXPECT_TRUE(boxes_.Tips()[0].contains(folder));
    std::ifstream in(platform::LogFile());
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find(w->Session().CustomerFolder() + " cannot be shown"), std::string::npos)
        << log;
}

// ---- customer folder --------------------------------------------------------

TEST_F(ExamWindowTest, ChosenCustomerGetsAFolderOfNameAndNumber) {
    CustomerRecord customer;
    // A slash in the name would make the path climb out of the image folder. Each one becomes an
    // underscore, so Li/../../etc with number 0042 gives the single folder Li_.._.._etc_0042, in
    // which the dots are ordinary characters.
    customer.Name = "Li/../../etc";
    customer.Number = "0042";
    const std::string folder = platform::JoinPath(theApp.GuestImageRoot, "Li_.._.._etc_0042");
    data_.WriteFile("Guests-Image/Li_.._.._etc_0042/b.bmp", "x");
    data_.WriteFile("Guests-Image/Li_.._.._etc_0042/a.bmp", "x");
    data_.WriteFile("Guests-Image/Li_.._.._etc_0042/c.jpg", "x");
    auto w = OpenExamWindow(NoCameras(), customer, 1);
    EXPECT_EQ(w->Session().CustomerFolder(), folder);
    EXPECT_TRUE(platform::IsDirectory(folder));
    // Of a.bmp and b.bmp the later name is selected when the window opens. The file c.jpg sorts
    // after both but is not considered.
    EXPECT_EQ(w->Session().SelectedPicture(), platform::JoinPath(folder, "b.bmp"));
}

// The folder name holds the number as well as the name, so Wang Fang with number 1 and Wang Fang
// with number 2 keep their pictures apart.
TEST_F(ExamWindowTest, NamesakesNeverShareAFolder) {
    CustomerRecord one, two;
    one.Name = two.Name = "Wang Fang";
    one.Number = "1";
    two.Number = "2";
    std::string first, second;
    {
        // Each window lives in a block of its own, so the first is gone before the second opens.
        auto w = OpenExamWindow(NoCameras(), one, 1);
        first = w->Session().CustomerFolder();
    }
    {
        auto w = OpenExamWindow(NoCameras(), two, 1);
        second = w->Session().CustomerFolder();
    }
    EXPECT_NE(first, second);
}

TEST_F(ExamWindowTest, DefaultCustomerUsesGuestAndKeepsTheSelection) {
    CustomerRecord customer;
    customer.Name = "Walk-in Customer";
    data_.WriteFile("Guests-Image/Guest/z.bmp", "x");
    // The last argument 0 marks the default customer: the folder is Guest whatever the record's
    // name says, and the picture z.bmp lying there is not selected.
    auto w = OpenExamWindow(NoCameras(), customer, 0);
    EXPECT_EQ(w->Session().CustomerFolder(), platform::JoinPath(theApp.GuestImageRoot, "Guest"));
    EXPECT_EQ(w->Session().SelectedPicture(), "");
}

TEST_F(ExamWindowTest, NewCustomerFolderIsMadeWhenTheWindowOpens) {
    CustomerRecord customer;
    customer.Name = "Kim";
    customer.Number = "9";
    auto w = OpenExamWindow(NoCameras(), customer, 1);
    // The folder has to exist from the start and not from the first snapshot on, as the folder
    // button may be pressed before any picture is taken.
    EXPECT_TRUE(platform::IsDirectory(w->Session().CustomerFolder()));
    PretendNetworkCamera(*w);
    w->OnSnap();
    EXPECT_EQ(w->Gallery()->Count(), 1);
    EXPECT_EQ(platform::ListFiles(w->Session().CustomerFolder(), ".jpg").size(), 1u);
}

// A picture file whose header names more pixels than a picture may have is
// refused before it is decoded: no thumbnail, and a click on a snapshot that
// was replaced by such a file leaves the live picture as it is.
TEST_F(ExamWindowTest, PicturesAboveThePixelLimitAreNeitherListedNorShown) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    const std::string huge = data_.File("huge.jpg");
    // The header names 9000 x 9000, which is 81 million pixels. The refusal has to rest on the
    // header, before memory for such a picture is claimed.
    ASSERT_TRUE(WriteBytes(huge, JpegNamingSize(9000, 9000)));
    EXPECT_FALSE(w->Gallery()->AddThumbnail(huge));
    EXPECT_EQ(w->Gallery()->Count(), 0);

    const std::string snapshot = data_.File("snapshot.jpg");
    // A small valid picture is needed to get a row into the gallery. The file is then exchanged
    // under the same path, so the click has to check the file again and not rely on the earlier
    // look.
    ASSERT_TRUE(WriteBytes(snapshot, JpegOfSize(64, 48)));
    ASSERT_TRUE(w->Gallery()->AddThumbnail(snapshot));
    ASSERT_TRUE(WriteBytes(snapshot, JpegNamingSize(9000, 9000)));
    EXPECT_FALSE(w->OnGalleryClick(0));
    EXPECT_EQ(w->LiveFlag(), 1);
    EXPECT_EQ(w->Frame().picture.size(), cv::Size(640, 480));
}

// ---- keys -----------------------------------------------------------------

// Space and F8 take a snapshot (also while a button has the keyboard's
// focus: Space there is the snapshot, Enter presses the button), F11 turns
// full screen on and off, Escape leaves it and otherwise does nothing,
// F1 shows the credits box with the keys.
TEST_F(ExamWindowTest, KeysTakeSnapshotsAndTurnFullScreenOnAndOff) {
    auto w = OpenExamWindow();
    PretendNetworkCamera(*w);
    w->FrameSink(QuarterPicture(640, 480));
    w->activateWindow();
    // The keyboard focus exists only in an active window, and the helper below asks for the widget
    // that has it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    // Sends the key to the widget that has the focus, as a real keyboard would, so that widget
    // gets the first chance to handle it. Without a focused widget the window gets it directly.
    const auto key = [&](Qt::Key k) {
        QWidget* at = QApplication::focusWidget();
        QTest::keyClick(at ? at : w.get(), k);
        QApplication::processEvents();
    };
    key(Qt::Key_Space);
    key(Qt::Key_F8);
    EXPECT_EQ(w->Gallery()->count(), 2);
    // Space normally presses a focused Qt button. With the focus on the scale button the key still
    // has to take a snapshot and leave the scale alone, while Enter does press the button.
    w->Button(CVelarixDlg::IDC_SCALE)->setFocus(Qt::TabFocusReason);
    const bool scaleBefore = w->ScaleFlag();
    key(Qt::Key_Space);
    EXPECT_EQ(w->Gallery()->count(), 3);
    EXPECT_EQ(w->ScaleFlag(), scaleBefore);
    key(Qt::Key_Return);
    EXPECT_NE(w->ScaleFlag(), scaleBefore);

    key(Qt::Key_F11);
    EXPECT_TRUE(w->FullScreenFlag());
    key(Qt::Key_F11);
    EXPECT_FALSE(w->FullScreenFlag());
    // Turned on a third time so that Escape has a full screen to leave. The second Escape then
    // finds a normal window and has to do nothing, not even ask about closing.
    key(Qt::Key_F11);
    ASSERT_TRUE(w->FullScreenFlag());
    key(Qt::Key_Escape);
    EXPECT_FALSE(w->FullScreenFlag());
    key(Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(boxes_.Confirms().empty());

    // The gallery: the arrows move through the pictures, Enter opens one.
    bool viewed = false;
    boxes_.OnModal([&](QWidget* modal) {
        auto* viewer = qobject_cast<CImageViewDlg*>(modal);
        if (!viewer)
            return false;
        viewed = true;
        viewer->accept();
        return true;
    });
    w->Gallery()->setFocus(Qt::TabFocusReason);
    // Starting from the first row, one press of the right arrow has to reach row 1, and Enter then
    // opens and selects that picture.
    w->Gallery()->setCurrentRow(0);
    key(Qt::Key_Right);
    EXPECT_EQ(w->Gallery()->currentRow(), 1);
    key(Qt::Key_Return);
    EXPECT_TRUE(WaitFor([&] { return viewed; }));
    EXPECT_EQ(w->Session().SelectedPicture(), w->Gallery()->PathAt(1));

    bool credits = false;
    boxes_.OnModal([&](QWidget* modal) {
        if (!qobject_cast<CCreditsDlg*>(modal))
            return false;
        credits = true;
        static_cast<QDialog*>(modal)->accept();
        return true;
    });
    // The viewer took the activation while it was open, so the window is made active again before
    // the next key is sent.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    key(Qt::Key_F1);
    EXPECT_TRUE(WaitFor([&] { return credits; }));
}
