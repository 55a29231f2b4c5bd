#include "capture/WifiCameraSource.h"

#include "capture/FrameTarget.h"
#include "relaykit/RelayKit.h"
#include "shell/VelarixApp.h"

#include <mutex>
#include <opencv2/imgcodecs.hpp>
#include <vector>

namespace {
// Held while a callback talks to the target, so unregistering waits for a
// delivery in progress. The target's members never wait for the user
// interface, so the user interface never waits long here.
std::mutex targetMutex;
FrameTarget* target = nullptr;
} // namespace

void SetWifiFrameTarget(FrameTarget* newTarget) {
    std::lock_guard lock(targetMutex);
    target = newTarget;
}

void FrameCallback(unsigned char* data, int length, long frameNumber, unsigned char) {
    if (!data || length <= 0)
        return;
    // The bytes belong to StreamKit and live only during the call; decoding
    // finishes within it, so they are read in place rather than copied.
    const cv::Mat bytes(1, length, CV_8UC1, data);
    cv::Mat picture;
    try {
        picture = cv::imdecode(bytes, cv::IMREAD_UNCHANGED);
    } catch (const cv::Exception&) {
        return;
    }
    if (picture.empty())
        return;
    std::lock_guard lock(targetMutex);
    if (!target)
        return;
    if (NetCameraActive.exchange(1) == 0)
        target->NetworkCameraDelivers();
    target->FrameSink(picture, frameNumber);
}

void MessageCallback(int code, int, long) {
    if (code != kCameraButtonCode)
        return;
    std::lock_guard lock(targetMutex);
    if (target)
        target->CameraButtonPressed();
}

void StartWifiCamera(CRelayKit& bridge, const std::string& address) {
    if (bridge.isActive() == 0)
        bridge.startConnect(address.c_str(), FrameCallback, MessageCallback);
}

void StopWifiCamera(CRelayKit& bridge) {
    if (bridge.isActive() == 1)
        bridge.stopConnect();
}
