#pragma once
// Helpers shared by the tool windows' tests: a customer's examination with
// its own data folder, and microscope pictures to work on.

#include "optics/ScaleBook.h"
#include "session/ExamSession.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <memory>
#include <opencv2/core.hpp>
#include <string>
#include <utility>
#include <vector>

// A magnified scalp with hairs, `width` x `height`, differing by `seed`.
cv::Mat ScalpPicture(int width, int height, unsigned seed = 1);

// Points spread over `frame` like hairs the operator clicked, the same for
// the same `seed`.
std::vector<QPoint> Clicks(const QRect& frame, int count, unsigned seed);

// The page a save wrote last into `folder` ("report_..."); empty when none.
std::string LastSavedPage(const std::string& folder);

// Writes `picture` as `name` (JPEG or BMP by its extension) into `folder`;
// the full path.
std::string WritePicture(const std::string& folder, const std::string& name,
                         const cv::Mat& picture);

// Every camera calibrated at 50X on `date` to 8.00 ± 0.02 mm across (the
// nominal 9.0 mm); 200X keeps its nominal scale.
class CalibratedAt50X : public optics::ScaleBook {
public:
    explicit CalibratedAt50X(std::string date = "2027-01-03") : date_(std::move(date)) {}
    optics::Scale ScaleFor(const std::string& cameraId, optics::Magnification m) const override;

private:
    std::string date_;
};

// The examination of a chosen customer ("Anna Berg", number 7, female, 41)
// in a data folder of its own (language `languageIndex`), with the tip
// boxes recorded and closed.
class ToolTest : public ::testing::Test {
protected:
    explicit ToolTest(int languageIndex = 2);
    ~ToolTest() override;

    // Writes a picture into the customer's folder and selects it.
    std::string SelectPicture(const cv::Mat& picture,
                              const std::string& name = "2024-03-15 14-30-05.jpg");
    const std::string& Customer() const { return session_->CustomerFolder(); }
    const session::ExamFindings& Findings() const { return session_->Findings(); }
    void ClearFindings() {
        session_->ChangeFindings([](session::ExamFindings& f) { f.Clear(); });
    }
    // The tips shown so far (waits a moment for a pending one).
    std::vector<QString> Tips(size_t atLeast = 0);
    // Clicks the PDF button of `window`; the path of the PDF its tip names
    // in the customer's folder, or empty (the tip was another: `tip`).
    std::string ClickSavePdf(QWidget& window, QString* tip = nullptr);

    TestDataFolder data_;
    CustomerRecord customer_;
    std::unique_ptr<session::ExamSession> session_;
    ModalDriver boxes_;
};
