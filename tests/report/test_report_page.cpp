// The report page module as a result window uses it: the page rendered
// without its action buttons, the BMP it writes, the save sequence with its
// tips and findings, and the print sequence with its own print file.

#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "report/CaptureReportPage.h"
#include "report/PictureView.h"
#include "report/PrintReportPage.h"
#include "report/ReportPage.h"
#include "session/ExamSession.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "skin/SkinnedDialogFrame.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

using namespace report;

namespace {

const QDateTime kAt(QDate(2024, 3, 15), QTime(14, 30, 5));

// A small result window: a red picture, a caption, two action buttons.
class SamplePage : public QDialog {
public:
    SamplePage() {
        setFixedSize(320, 200);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::white);
        setPalette(p);
        picture = cv::Mat(60, 80, CV_8UC3, cv::Scalar(0, 0, 255));
        view = new PictureView(this);
        view->setGeometry(10, 10, 160, 120);
        view->SetPicture(&picture);
        caption = new QLabel(QStringLiteral("Page"), this);
        caption->setGeometry(10, 150, 100, 20);
        save = new QPushButton(QStringLiteral("Save"), this);
        save->setGeometry(200, 20, 100, 30);
        print = new QPushButton(QStringLiteral("Print"), this);
        print->setGeometry(200, 70, 100, 30);
        QPalette buttons = save->palette();
        buttons.setColor(QPalette::Button, Qt::black);
        save->setPalette(buttons);
        print->setPalette(buttons);
        save->setAutoFillBackground(true);
        print->setAutoFillBackground(true);
    }
    cv::Mat picture;
    PictureView* view;
    QLabel* caption;
    QPushButton* save;
    QPushButton* print;
};

class ReportPageTest : public DataFolderTest {
protected:
    ReportPageTest() {
        customer_.Name = "Anna";
        customer_.Number = "7";
        customer_.Sex = "Female";
        customer_.Age = "41";
        session_ = std::make_unique<session::ExamSession>(customer_, true, theApp.GuestImageRoot);
        page_ = std::make_unique<ReportPage>(&window_, *session_, PageKind::HairDensity);
        page_->SetActionButtons({window_.save, window_.print});
        page_->SetClock([] { return kAt; });
        window_.show();
        ClearPrintAnswers();
    }
    ~ReportPageTest() override { ClearPrintAnswers(); }

    std::string Customer() const { return session_->CustomerFolder(); }

    CustomerRecord customer_;
    std::unique_ptr<session::ExamSession> session_;
    SamplePage window_;
    std::unique_ptr<ReportPage> page_;
    ModalDriver boxes_;
};

QRgb PixelAt(const QImage& image, QPoint p) {
    return image.pixel(p) & 0xFFFFFF;
}

std::string Bytes(const std::string& path) {
    std::string b;
    if (!platform::ReadWholeFile(path, b))
        b.clear(); // a missing file reads as empty
    return b;
}

uint32_t Le32(const std::string& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

} // namespace

TEST_F(ReportPageTest, PageLeavesOutTheActionButtonsAndShowsThemAgain) {
    const QImage page = page_->Render();
    ASSERT_EQ(page.size(), window_.size());
    EXPECT_EQ(page.format(), QImage::Format_RGB32);
    EXPECT_EQ(PixelAt(page, {250, 35}), 0xFFFFFFu) << "the save button is on the page";
    EXPECT_EQ(PixelAt(page, {250, 85}), 0xFFFFFFu) << "the print button is on the page";
    EXPECT_EQ(PixelAt(page, {90, 70}), 0xFF0000u) << "the picture is missing";
    EXPECT_TRUE(window_.save->isVisible());
    EXPECT_TRUE(window_.print->isVisible());

    // A button the window hides itself stays hidden afterwards.
    window_.print->hide();
    page_->Render();
    EXPECT_TRUE(window_.save->isVisible());
    EXPECT_FALSE(window_.print->isVisible());
}

TEST_F(ReportPageTest, AWindowOutsideTheScreenOrCoveredStillGivesItsWholePage) {
    window_.move(-250, -150);
    QWidget cover;
    cover.setGeometry(window_.geometry());
    cover.show();
    cover.raise();
    const QImage page = page_->Render();
    EXPECT_EQ(PixelAt(page, {20, 20}), 0xFF0000u);
    EXPECT_EQ(PixelAt(page, {165, 125}), 0xFF0000u);
}

TEST_F(ReportPageTest, AFramedWindowsPageIsItsClientAreaOnTheWindowsBackground) {
    // White as the result windows make it: by style sheet, which reaches the
    // window but not its plain client widget.
    CSkinnedDialogFrame framed;
    framed.SetClientSize({320, 200});
    framed.setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    cv::Mat picture(60, 80, CV_8UC3, cv::Scalar(0, 0, 255));
    auto* view = new PictureView(framed.Client());
    view->setGeometry(10, 10, 160, 120);
    view->SetPicture(&picture);
    auto* save = new QPushButton(QStringLiteral("Save"), framed.Client());
    save->setGeometry(200, 20, 100, 30);
    framed.show();
    const QImage page = RenderReportPage(&framed, {save});
    ASSERT_EQ(page.size(), QSize(320, 200));
    EXPECT_EQ(PixelAt(page, {90, 70}), 0xFF0000u) << "the picture is not at its client place";
    EXPECT_EQ(PixelAt(page, {250, 35}), 0xFFFFFFu) << "the save button is on the page";
    EXPECT_EQ(PixelAt(page, {250, 150}), 0xFFFFFFu) << "not the window's background";
    EXPECT_EQ(PixelAt(page, {2, 2}), 0xFFFFFFu) << "the frame is on the page";
    EXPECT_TRUE(save->isVisible());
}

TEST_F(ReportPageTest, CaptureWritesAThirtyTwoBitBottomUpBmpOfTheClientArea) {
    ASSERT_TRUE(platform::MakeDirectories(data_.File("pages")));
    const std::string path = data_.File("pages/page.bmp");
    ASSERT_TRUE(CaptureReportPage(&window_, path, {window_.save, window_.print}));
    const std::string b = Bytes(path);
    const uint32_t w = 320, h = 200;
    ASSERT_EQ(b.size(), 54 + w * 4 * h);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(Le32(b, 2), b.size());
    EXPECT_EQ(Le32(b, 10), 54u);
    EXPECT_EQ(Le32(b, 14), 40u);
    EXPECT_EQ(Le32(b, 18), w);
    EXPECT_EQ(Le32(b, 22), h); // positive: bottom-up rows
    EXPECT_EQ(uint8_t(b[28]), 32);
    // The first row in the file is the page's bottom row; pixel (20, 20)
    // of the picture sits in file row h - 1 - 20.
    const size_t at = 54 + ((h - 1 - 20) * w + 20) * 4;
    EXPECT_EQ(uint8_t(b[at]), 0);       // blue
    EXPECT_EQ(uint8_t(b[at + 1]), 0);   // green
    EXPECT_EQ(uint8_t(b[at + 2]), 255); // red
    EXPECT_EQ(platform::ListFiles(data_.File("pages"), "").size(), 1u)
        << "a temporary file was left beside the page";
}

TEST_F(ReportPageTest, SaveWritesPictureAndPageStoresThePathAndSaysSo) {
    const PageSaveResult r = page_->Save({&window_.picture});
    ASSERT_TRUE(r.Complete());
    const std::string folder = Customer() + "/HairDensity/image";
    EXPECT_EQ(r.picturePath, folder + "/20240315143005.bmp");
    EXPECT_EQ(r.pagePath, folder + "/report_20240315143005.bmp");
    // The examination's list of pages holds it, with its picture.
    ASSERT_EQ(session_->Pages().size(), 1u);
    EXPECT_EQ(session_->Pages()[0].kind, "HairDensity");
    EXPECT_EQ(session_->Pages()[0].path, *r.pagePath);
    EXPECT_EQ(session_->Pages()[0].picture, *r.picturePath);
    EXPECT_EQ(cv::imread(*r.picturePath).size(), cv::Size(80, 60));
    const QImage saved(QString::fromStdString(*r.pagePath));
    EXPECT_EQ(saved.size(), window_.size());
    EXPECT_EQ(PixelAt(saved, {250, 35}), 0xFFFFFFu);
    ASSERT_TRUE(WaitFor([&] { return boxes_.Tips().size() == 1; }));
    EXPECT_EQ(boxes_.Tips()[0], SavedTipText(*r.pagePath));
}

TEST_F(ReportPageTest, TwoSavesInOneSecondGiveTwoPicturesAndTwoPages) {
    const PageSaveResult first = page_->Save({&window_.picture});
    window_.picture.setTo(cv::Scalar(255, 0, 0));
    const PageSaveResult second = page_->Save({&window_.picture});
    ASSERT_TRUE(first.Complete() && second.Complete());
    EXPECT_NE(*first.pagePath, *second.pagePath);
    EXPECT_NE(*first.picturePath, *second.picturePath);
    EXPECT_EQ(platform::ListFiles(Customer() + "/HairDensity/image", ".bmp").size(), 4u);
    EXPECT_EQ(cv::imread(*first.picturePath).at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 255));
    EXPECT_EQ(cv::imread(*second.picturePath).at<cv::Vec3b>(0, 0), cv::Vec3b(255, 0, 0));
}

TEST_F(ReportPageTest, UnwritableFolderGetsTheFailureTipAndNoSuccess) {
    // A file where the page folder should be: nothing can be made below it,
    // whatever the user's rights.
    data_.WriteFile("Guests-Image/Anna_7/HairDensity", "not a folder");
    const PageSaveResult r = page_->Save({&window_.picture});
    EXPECT_FALSE(r.Complete());
    EXPECT_FALSE(r.picturePath) << "a path was given for a picture never written";
    EXPECT_TRUE(session_->Pages().empty());
    ASSERT_TRUE(WaitFor([&] { return boxes_.Tips().size() == 1; }));
    EXPECT_EQ(boxes_.Tips()[0], SaveFailedTip(Customer() + "/HairDensity/image"));
    EXPECT_TRUE(boxes_.Tips()[0].contains(QString::fromStdString(Customer())));
    EXPECT_FALSE(boxes_.Tips()[0].contains(GetLangText("IDS_SAVE_SUCCESS")));
}

TEST_F(ReportPageTest, SavedTipsOfTheComparisonAndTheOverallReportNameThePage) {
    ReportPage comparison(&window_, *session_, PageKind::Comparison);
    comparison.SetClock([] { return kAt; });
    const PageSaveResult c = comparison.Save({});
    ReportPage overall(&window_, *session_, PageKind::Overall);
    overall.SetClock([] { return kAt; });
    overall.SetSavedTip(SavedTip::SavedTo);
    comparison.SetSavedTip(SavedTip::PathInParentheses);
    const PageSaveResult c2 = comparison.Save({});
    const PageSaveResult o = overall.Save({});
    ASSERT_TRUE(c.pagePath && c2.pagePath && o.pagePath);
    EXPECT_EQ(*c.pagePath, Customer() + "/Comparison/Anna_" + GetLangTextUtf8("IDS_MAIN_SGDB") +
                               "_20240315143005.bmp");
    EXPECT_NE(*c2.pagePath, *c.pagePath);
    ASSERT_TRUE(WaitFor([&] { return boxes_.Tips().size() == 3; }));
    EXPECT_EQ(boxes_.Tips()[0],
              GetLangText("IDS_SAVE_SUCCESS") + "(" + QString::fromStdString(*c.pagePath) + ")");
    EXPECT_EQ(boxes_.Tips()[1],
              GetLangText("IDS_SAVE_SUCCESS") + "(" + QString::fromStdString(*c2.pagePath) + ")");
    EXPECT_EQ(boxes_.Tips()[2], GetLangText("IDS_SAVED_TO") + QString::fromStdString(*o.pagePath));
}

TEST_F(ReportPageTest, PrintingUsesAFreshFileOfItsOwnAndDeletesIt) {
    // A saved page of the same second and a print file left from an earlier
    // run in the same minute: neither is printed, neither is touched.
    const PageSaveResult saved = page_->Save({&window_.picture});
    const std::string stale = "Guests-Image/Anna_7/HaiDensity/tmp/Anna_" +
                              GetLangTextUtf8("IDC_MAIN_TFLX") + "_202403151430.bmp";
    data_.WriteFile(stale, "left from earlier");
    const std::string savedBytes = Bytes(*saved.pagePath);

    const std::string pdf = data_.File("out.pdf");
    QueuePrintAnswers({pdf});
    EXPECT_TRUE(page_->Print());
    ASSERT_EQ(AnsweredPrintDocuments().size(), 1u);
    const std::string printed = AnsweredPrintDocuments()[0];
    EXPECT_EQ(platform::ParentOf(printed), Customer() + "/HaiDensity/tmp");
    EXPECT_NE(printed, data_.File(stale));
    EXPECT_FALSE(platform::FileExists(printed)) << "the print file was left behind";
    EXPECT_EQ(data_.ReadFile(stale), "left from earlier");
    EXPECT_EQ(Bytes(*saved.pagePath), savedBytes);
    EXPECT_GT(platform::FileSize(pdf).value_or(0), 1000u);
}

TEST_F(ReportPageTest, ACancelledPrintDialogPrintsNothingAndStillDeletesThePrintFile) {
    QueuePrintAnswers({std::nullopt});
    EXPECT_FALSE(page_->Print());
    ASSERT_EQ(AnsweredPrintDocuments().size(), 1u);
    EXPECT_FALSE(platform::FileExists(AnsweredPrintDocuments()[0]));
    EXPECT_TRUE(platform::ListFiles(Customer() + "/HaiDensity/tmp", "").empty());
}

TEST_F(ReportPageTest, AnUnwritablePrintFolderIsReportedAndNothingPrinted) {
    data_.WriteFile("Guests-Image/Anna_7/HaiDensity", "not a folder");
    QueuePrintAnswers({data_.File("never.pdf")});
    EXPECT_FALSE(page_->Print());
    EXPECT_TRUE(AnsweredPrintDocuments().empty());
    EXPECT_FALSE(platform::FileExists(data_.File("never.pdf")));
    ASSERT_TRUE(WaitFor([&] { return boxes_.Tips().size() == 1; }));
    EXPECT_EQ(boxes_.Tips()[0], PrintFileFailedTip(Customer() + "/HaiDensity/tmp"));
}

TEST_F(ReportPageTest, CategoryReportsNameTheirPrintFilesAfterTheEntry) {
    ReportPage category(&window_, *session_, CategoryPage(2));
    category.SetClock([] { return kAt; });
    category.SetNameText("Split ends");
    QueuePrintAnswers({std::nullopt});
    category.Print();
    ASSERT_EQ(AnsweredPrintDocuments().size(), 1u);
    EXPECT_EQ(AnsweredPrintDocuments()[0], Customer() + "/fz/tmp/Anna_Split ends_202403151430.bmp");
}

namespace {

// A page with a text box of many light lines and one heavy last line, which
// the box shows only when scrolled to its end.
class TextBoxPage : public QDialog {
public:
    TextBoxPage() {
        setFixedSize(320, 200);
        box = new QPlainTextEdit(this);
        box->setGeometry(10, 10, 200, 80);
        box->setReadOnly(true);
        QFont font = box->font();
        font.setPixelSize(14);
        box->setFont(font);
        QString text;
        for (int i = 0; i < 7; ++i)
            text += QStringLiteral(".\n");
        text += QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
        box->setPlainText(text);
    }
    // The most dark pixels of one row of the page inside the box: the heavy
    // line gives many, a column of dots a few.
    static int DarkestRowIn(const QImage& page, const QRect& box) {
        int most = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            int dark = 0;
            for (int x = box.left(); x <= box.right(); ++x)
                dark += qGray(page.pixel(x, y)) < 128;
            most = std::max(most, dark);
        }
        return most;
    }
    QPlainTextEdit* box;
};

} // namespace

// A box's whole text is on the page, also the lines the screen shows only
// by scrolling; the screen keeps its font and scroll bar.
TEST(ReportPageText, APageHoldsEveryLineOfItsTextBoxes) {
    TestDataFolder data(2);
    TextBoxPage window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_GT(window.box->verticalScrollBar()->maximum(), 0) << "the text must overflow";
    const QFont screenFont = window.box->font();
    const QImage page = RenderReportPage(&window);
    EXPECT_GT(TextBoxPage::DarkestRowIn(page, window.box->geometry().adjusted(2, 2, -2, -2)), 40)
        << "the heavy last line is not on the page";
    EXPECT_LT(WholeTextFont(window.box).pixelSize(), screenFont.pixelSize());
    EXPECT_EQ(window.box->font(), screenFont);
    EXPECT_EQ(window.box->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_EQ(window.box->verticalScrollBar()->value(), 0);

    // A text that fits keeps the box's own font.
    window.box->setPlainText(QStringLiteral("Short."));
    EXPECT_EQ(WholeTextFont(window.box), screenFont);
}
