/*
 * Builds a calibration window in a half-finished state by driving its page as an operator would:
 * one snapshot is measured and accepted, a second just measured. The caller's store gains the 200X
 * entry, and as the context carries its address, the store must outlive the returned window.
 */
#include "tests/settings/CalibrationScenes.h"

#include "optics/CalibrationStore.h"
#include "platform/Paths.h"
#include "shell/VelarixApp.h"
#include "tests/synthetic/MicrometerPicture.h"

#include <QComboBox>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

std::unique_ptr<CCalibrationDlg> CalibrationWindowWithLinesFound(optics::CalibrationStore& store) {
    const std::string folder = platform::JoinPath(theApp.GuestImageRoot, "Guest");
    const std::string at200 = platform::JoinPath(folder, "2024-03-15 14-10-05.jpg");
    const std::string at50 = platform::JoinPath(folder, "2024-03-15 14-12-30.jpg");
    // The folder comes first, since imwrite creates no directories; || stops at the first failure.
    if (!platform::MakeDirectories(folder) ||
        !cv::imwrite(at200, synthetic::SnapshotOfMicrometer(300, 0.1, 4)) ||
        !cv::imwrite(at50, synthetic::SnapshotOfMicrometer(75))) {
        ADD_FAILURE() << "the snapshots could not be written into " << folder;
        return nullptr;
    }
    settings::CalibrationContext context;
    context.store = &store;
    context.cameras = {kCalibrationSceneCamera};
    context.cameraFixed = true;
    context.magnification = optics::Magnification::X200;
    context.selectedPicture = at200;
    auto window = std::make_unique<CCalibrationDlg>(context);
    window->show();
    window->Page()->OnSelectedPicture();
    if (!window->Page()->Accept()) {
        ADD_FAILURE() << "the 200X calibration was not stored";
        return nullptr;
    }
    // Accept has to store for 200X first, so the box changes after it and before the 50X picture
    // is measured.
    window->Page()->MagnificationBox()->setCurrentIndex(
        optics::MagnificationIndex(optics::Magnification::X50));
    if (!window->Page()->UsePicture(at50)) {
        ADD_FAILURE() << "no lines found on the 50X snapshot";
        return nullptr;
    }
    return window;
}
