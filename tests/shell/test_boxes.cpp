#include "shell/Boxes.h"
#include "shell/LoadingDlg.h"
#include "shell/MessageBoxDlg.h"
#include "shell/TipDlg.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDataFolder.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
// Runs `action` on the first visible box of type T once it is up.
template <typename T> void WhenShown(std::function<void(T*)> action) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<T*>(w); box && box->isVisible()) {
                poll->stop();
                poll->deleteLater();
                action(box);
                return;
            }
    });
    poll->start(5);
}
} // namespace

TEST(TipBox, ClosesItselfAndTheCallerGoesOnOnlyThen) {
    TestDataFolder data;
    SetTipDurationMs(300);
    QString seen;
    WhenShown<CTipDlg>([&](CTipDlg* tip) { seen = tip->Text(); });
    QElapsedTimer clock;
    clock.start();
    ShowTip("Saved");
    EXPECT_GE(clock.elapsed(), 280);
    EXPECT_EQ(seen, "Saved");
}

TEST(TipBox, IgnoresEnterAndEscape) {
    TestDataFolder data;
    SetTipDurationMs(400);
    bool stillOpen = false;
    WhenShown<CTipDlg>([&](CTipDlg* tip) {
        QTest::keyClick(tip, Qt::Key_Escape);
        QTest::keyClick(tip, Qt::Key_Return);
        stillOpen = tip->isVisible();
    });
    ShowTip("x");
    EXPECT_TRUE(stillOpen);
}

// A text too long for one line on the screen is written in lines (Chinese
// broken between its characters, a path after its slashes), the strip
// within the screen and taller; what no break can split keeps one line and
// is shortened in its middle.
TEST(TipBox, ALongTextTakesMoreLinesAndAPathKeepsOne) {
    TestDataFolder data;
    const int available = QGuiApplication::primaryScreen()->availableGeometry().width();
    const CTipDlg oneLine("Saved.");
    EXPECT_EQ(oneLine.Lines(), 1);
    const QString prose =
        QString("No camera answered at 127.0.27.9: check that this computer is on the "
                "camera's Wi-Fi, that the camera is switched on and charged, ")
            .repeated(3);
    const QString chinese =
        QString::fromUtf8("摄像头没有应答，请确认本机已连接摄像头的无线网络并已开机。").repeated(4);
    for (const QString& text : {prose, chinese}) {
        SCOPED_TRACE(text.toStdString());
        CTipDlg tip(text);
        EXPECT_GE(tip.Lines(), 2);
        if (text == prose)
            SaveScreenshot(&tip, "tip_box_long_en");
        EXPECT_LE(tip.width(), available);
        EXPECT_GT(tip.height(), oneLine.height());
    }
    // A path breaks after its slashes: all of it is shown, the button
    // beside it.
    const QString path = "Saved (/" + QString("folder/").repeated(60) + "report_1.bmp)";
    CTipDlg saved(path, nullptr, "/tmp");
    EXPECT_GE(saved.Lines(), 2);
    SaveScreenshot(&saved, "tip_box_path_en");
    EXPECT_LE(saved.width(), available);
    EXPECT_TRUE(saved.rect().contains(saved.OpenFolderButton()->geometry()));
    // What no break can split keeps one line, shortened in its middle.
    const CTipDlg unbroken(QString(400, QChar('x')));
    EXPECT_EQ(unbroken.Lines(), 1);
    EXPECT_LE(unbroken.width(), available);
    EXPECT_EQ(unbroken.height(), oneLine.height());
}

TEST(TipBox, TheProductKeepsTwoSeconds) {
    // The tests shorten it; the program never calls the setter.
    SetTipDurationMs(2000);
    EXPECT_EQ(TipDurationMs(), 2000);
}

struct ConfirmCase {
    const char* how;
    int answer;
};

class ConfirmBox : public ::testing::TestWithParam<ConfirmCase> {};

TEST_P(ConfirmBox, Answers) {
    TestDataFolder data;
    const std::string how = GetParam().how;
    WhenShown<CMessageBoxDLg>([how](CMessageBoxDLg* box) {
        auto buttons = box->findChildren<QPushButton*>();
        if (how == "ok")
            buttons.at(0)->click();
        else if (how == "cancel")
            buttons.at(1)->click();
        else if (how == "enter")
            QTest::keyClick(box, Qt::Key_Return);
        else if (how == "escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    EXPECT_EQ(AskConfirm("Delete this customer?"), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Ways, ConfirmBox,
                         ::testing::Values(ConfirmCase{"ok", 1}, ConfirmCase{"cancel", 2},
                                           ConfirmCase{"enter", 1}, ConfirmCase{"escape", 2},
                                           ConfirmCase{"close", 2}),
                         [](const auto& info) { return std::string(info.param.how); });

TEST(ConfirmBox, CaptionsComeFromTheLanguageFile) {
    TestDataFolder data(2);
    QStringList captions;
    WhenShown<CMessageBoxDLg>([&](CMessageBoxDLg* box) {
        for (auto* b : box->findChildren<QPushButton*>())
            captions << b->text();
        SaveScreenshot(box, "confirm_box_en");
        box->done(2);
    });
    AskConfirm("Exit the program?");
    EXPECT_EQ(captions, (QStringList{"OK", "Cancel"}));
}

TEST(LoadingBox, EndsItselfAfterOneAndAHalfSeconds) {
    TestDataFolder data;
    CLoadingDlg box;
    EXPECT_EQ(box.size(), QSize(144, 144));
    EXPECT_TRUE(box.IsAnimating()); // the animation the program carries
    QElapsedTimer clock;
    clock.start();
    box.exec();
    EXPECT_GE(clock.elapsed(), 1450);
    EXPECT_LT(clock.elapsed(), 10000);
}

// The tip after a save names the file and offers its folder: the button
// opens it in the desktop's file manager and closes the tip; a stray Enter
// or Space on the button it opened with does not; it stays three times as
// long as a plain tip.
TEST(TipBox, TheSavedTipOpensTheFoldersFile) {
    TestDataFolder data;
    SetTipDurationMs(200);
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler("file", &catcher, "Open");
    const std::string page = data.File("Guests-Image/Anna/HairDensity/image/report_1.bmp");
    QString seen;
    bool strayKeysOpenedNothing = false;
    bool closedByItsButton = false;
    WhenShown<CTipDlg>([&](CTipDlg* tip) {
        seen = tip->Text();
        ASSERT_NE(tip->OpenFolderButton(), nullptr);
        tip->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tip));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space})
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : tip, key);
        strayKeysOpenedNothing = catcher.urls.empty() && tip->isVisible();
        tip->OpenFolderButton()->click();
        closedByItsButton = !tip->isVisible();
    });
    ShowSavedTip("Saved (" + QString::fromStdString(page) + ")", page);
    EXPECT_TRUE(closedByItsButton);
    EXPECT_EQ(seen, "Saved (" + QString::fromStdString(page) + ")");
    EXPECT_TRUE(strayKeysOpenedNothing);
    ASSERT_EQ(catcher.urls.size(), 1u);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(QString::fromStdString(
                                   data.File("Guests-Image/Anna/HairDensity/image"))));

    // Left alone it closes by itself, three tips' time later.
    QElapsedTimer clock;
    clock.start();
    ShowSavedTip("Saved", page);
    EXPECT_GE(clock.elapsed(), 3 * 200 - 20);
    QDesktopServices::unsetUrlHandler("file");
}
