#pragma once
// The examination window's tools as this program has them: the one place
// that knows the measurement, detection and report windows and opens them
// for an examination session.

#include "exam/ToolLauncher.h"

namespace optics {
class CalibrationStore;
}

namespace app {

class ExamToolWindows : public exam::ToolLauncher {
public:
    // `calibrations`: the store the calibration window changes (it must
    // outlive the launcher); none: the data folder's, read as the window
    // opens.
    explicit ExamToolWindows(optics::CalibrationStore* calibrations = nullptr)
        : calibrations_(calibrations) {}

    void OpenTool(exam::ExamTool tool, int category, session::ExamSession& session,
                  QWidget* parent) override;

private:
    optics::CalibrationStore* calibrations_;
};

} // namespace app
