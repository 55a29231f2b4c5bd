#pragma once
// The calibration window as the window tests and the album show it: a USB
// camera's micrometer snapshots in the guest's folder, the window opened as
// the examination window opens it at 200X, that calibration made from the
// selected picture and stored, then 50X chosen and its snapshot's lines
// found, not yet accepted.

#include "settings/CalibrationDlg.h"

#include <memory>

namespace optics {
class CalibrationStore;
}

inline constexpr const char* kCalibrationSceneCamera = "usb:1b3f:2247:0001";

// The window shown, or nullptr (with the failure added) when a step failed.
std::unique_ptr<CCalibrationDlg> CalibrationWindowWithLinesFound(optics::CalibrationStore& store);
