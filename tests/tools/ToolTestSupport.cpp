#include "tests/tools/ToolTestSupport.h"

#include "platform/Paths.h"
#include "report/PrintReportPage.h"
#include "session/ExamFindings.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "sim/wifi/ScalpPicture.h"

#include <QPushButton>
#include <opencv2/imgcodecs.hpp>

cv::Mat ScalpPicture(int width, int height, unsigned seed) {
    const camsim::ScalpPicture scalp(width, height, seed);
    const QImage view = scalp.View(seed * 37).convertToFormat(QImage::Format_RGB888).rgbSwapped();
    cv::Mat wrapped(view.height(), view.width(), CV_8UC3, const_cast<uchar*>(view.constBits()),
                    static_cast<size_t>(view.bytesPerLine()));
    return wrapped.clone();
}

std::string LastSavedPage(const std::string& folder) {
    std::string page;
    for (const std::string& p : platform::ListFiles(folder, ".bmp"))
        if (platform::FileNameOf(p).rfind("report_", 0) == 0)
            page = p;
    return page;
}

optics::Scale CalibratedAt50X::ScaleFor(const std::string&, optics::Magnification m) const {
    if (m == optics::Magnification::X50)
        return optics::Scale::Calibrated(m, 8.0, 0.02, date_);
    return optics::Scale::Nominal(m);
}

std::string WritePicture(const std::string& folder, const std::string& name,
                         const cv::Mat& picture) {
    EXPECT_TRUE(platform::MakeDirectories(folder));
    const std::string path = platform::JoinPath(folder, name);
    if (!cv::imwrite(path, picture))
        throw std::runtime_error("cannot write " + path);
    return path;
}

ToolTest::ToolTest(int languageIndex) : data_(languageIndex) {
    customer_.Number = "7";
    customer_.Name = "Anna Berg";
    customer_.Sex = GetLangTextUtf8("IDS_MEMBER_SEX_WOMEN");
    customer_.Age = "41";
    session_ = std::make_unique<session::ExamSession>(customer_, true, theApp.GuestImageRoot);
    report::ClearPrintAnswers();
}

ToolTest::~ToolTest() {
    report::ClearPrintAnswers();
}

std::string ToolTest::SelectPicture(const cv::Mat& picture, const std::string& name) {
    const std::string path = WritePicture(Customer(), name, picture);
    session_->SelectPicture(path);
    return path;
}

std::vector<QString> ToolTest::Tips(size_t atLeast) {
    WaitFor([&] { return boxes_.Tips().size() >= atLeast; }, 3000);
    return boxes_.Tips();
}

std::string ToolTest::ClickSavePdf(QWidget& window, QString* tip) {
    const size_t before = boxes_.Tips().size();
    auto* pdf = Control<QPushButton>(&window, 1242);
    EXPECT_NE(pdf, nullptr);
    if (!pdf)
        return {};
    EXPECT_EQ(pdf->text(), GetLangText("IDS_EXPORT_PDF"));
    pdf->click();
    const std::vector<QString> tips = Tips(before + 1);
    if (tips.size() <= before)
        return {};
    if (tip)
        *tip = tips.back();
    const QString saved = GetLangText("IDS_EXPORT_PDF_SAVED");
    if (!tips.back().startsWith(saved))
        return {};
    const std::string path = tips.back().mid(saved.size()).toStdString();
    EXPECT_EQ(platform::ParentOf(path), Customer());
    EXPECT_TRUE(platform::IsRegularFile(path)) << path;
    return path;
}

std::vector<QPoint> Clicks(const QRect& frame, int count, unsigned seed) {
    std::vector<QPoint> points;
    unsigned v = seed;
    for (int i = 0; i < count; ++i) {
        v = v * 1103515245u + 12345u;
        const int x = frame.left() + 12 + int((v >> 8) % unsigned(frame.width() - 24));
        v = v * 1103515245u + 12345u;
        const int y = frame.top() + 12 + int((v >> 8) % unsigned(frame.height() - 24));
        points.emplace_back(x, y);
    }
    return points;
}
