#include "capture/usb/UsbLight.h"

#include "capture/usb/V4l2Io.h"

#include <linux/videodev2.h>

namespace {
bool HasControl(int fd, uint32_t id) {
    v4l2_queryctrl query{};
    query.id = id;
    if (XIoctl(fd, VIDIOC_QUERYCTRL, &query) != 0)
        return false;
    return (query.flags & V4L2_CTRL_FLAG_DISABLED) == 0;
}

bool SetControl(int fd, uint32_t id, int value) {
    v4l2_control control{};
    control.id = id;
    control.value = value;
    return XIoctl(fd, VIDIOC_S_CTRL, &control) == 0;
}
} // namespace

int GainForLightMode(int mode) {
    switch (mode) {
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 4;
    default:
        return 0;
    }
}

UsbGainControls ProbeGainControls(int fd) {
    return {HasControl(fd, V4L2_CID_GAIN), HasControl(fd, V4L2_CID_AUTOGAIN)};
}

bool ApplyLightMode(int fd, const UsbGainControls& controls, int mode) {
    if (fd < 0 || !controls.hasGain)
        return false;
    // With automatic gain on, the camera would overrule the value at once.
    if (controls.hasAutoGain)
        SetControl(fd, V4L2_CID_AUTOGAIN, 0);
    return SetControl(fd, V4L2_CID_GAIN, GainForLightMode(mode));
}
