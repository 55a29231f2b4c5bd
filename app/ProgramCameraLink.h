#pragma once
// The settings window's camera page over the program's cameras: the
// settings of Setup.ini [camera] and [usb_camera], and the tries of
// capture/CameraTry through the start page's bridge.

#include "settings/CameraLink.h"

#include <string>

class CRelayKit;

namespace app {

class ProgramCameraLink : public settings::CameraLink {
public:
    // `bridge` outlives the link; no examination runs while it tries.
    ProgramCameraLink(CRelayKit& bridge, std::string setupIniPath);

    settings::CameraValues Stored() const override;
    [[nodiscard]] bool Store(const settings::CameraValues& values) override;
    [[nodiscard]] settings::CameraAnswer Try(settings::CameraKind kind,
                                             const settings::CameraValues& values) override;
    bool IsAddress(const std::string& address) const override;

private:
    CRelayKit& bridge_;
    std::string setupIniPath_;
};

} // namespace app
