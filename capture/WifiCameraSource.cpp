#include "capture/WifiCameraSource.h"

#include "capture/CameraFlags.h"
#include "capture/FrameTarget.h"
#include "capture/JpegDecoder.h"
#include "platform/Log.h"
#include "relaykit/RelayKit.h"

#include <atomic>
#include <mutex>

namespace {
// Held while a callback talks to the target, so unregistering waits for a
// delivery in progress. The target's members never wait for the user
// interface, so the user interface never waits long here.
std::mutex targetMutex;
FrameTarget* target = nullptr;

// A camera that sends nothing but broken pictures must not fill the log:
// they are counted, and only the first of a run gets a line at once.
std::atomic<int> undecodable{0};

void DropUndecodable(long frameNumber, const std::string& why) {
    if (undecodable.fetch_add(1) == 0)
        platform::Log(platform::LogLevel::Warning, "camera",
                      "Wi-Fi camera: picture " + std::to_string(frameNumber) +
                          " cannot be decoded (" + why + "); such pictures are dropped");
}
} // namespace

void SetWifiFrameTarget(FrameTarget* newTarget) {
    std::lock_guard lock(targetMutex);
    target = newTarget;
}

void FrameCallback(unsigned char* data, int length, long frameNumber, unsigned char) {
    if (!data || length <= 0)
        return;
    // StreamKit's bytes are valid only during the call: the target decodes
    // them on this thread, at the size it shows them. The header is read
    // first, so that only a picture is announced as the camera's first.
    thread_local capture::JpegDecoder header;
    const auto size = static_cast<std::size_t>(length);
    cv::Size pictureSize;
    capture::JpegDecodeResult result = header.ReadSize(data, size, pictureSize);
    if (result == capture::JpegDecodeResult::Decoded) {
        std::lock_guard lock(targetMutex);
        if (!target)
            return;
        if (NetCameraActive.exchange(1) == 0)
            target->NetworkCameraDelivers();
        result = target->JpegFrame(data, size, frameNumber);
    }
    switch (result) {
    case capture::JpegDecodeResult::Decoded:
        return;
    case capture::JpegDecodeResult::TooLarge:
        DropUndecodable(frameNumber, std::string("it has ") + capture::kCameraPictureLimitText);
        return;
    case capture::JpegDecodeResult::Invalid:
        DropUndecodable(frameNumber, "no picture");
        return;
    }
}

void MessageCallback(int code, int, long) {
    if (code != kCameraButtonCode)
        return;
    std::lock_guard lock(targetMutex);
    if (target)
        target->CameraButtonPressed();
}

void StartWifiCamera(CRelayKit& bridge, const std::string& address) {
    if (bridge.isActive() != 0)
        return;
    if (bridge.startConnect(address.c_str(), FrameCallback, MessageCallback) != 0)
        platform::Log(platform::LogLevel::Error, "camera",
                      "Wi-Fi camera: no stream session towards " + address +
                          " (the stream library is missing or refused it)");
}

void StopWifiCamera(CRelayKit& bridge) {
    if (bridge.isActive() == 1)
        bridge.stopConnect();
}

namespace capture {

int TakeUndecodablePictureCount() {
    return undecodable.exchange(0);
}

WifiCameraSource::WifiCameraSource(CRelayKit& bridge, std::string address, FrameTarget& target)
    : bridge_(bridge), address_(std::move(address)), target_(target) {}

WifiCameraSource::~WifiCameraSource() {
    Stop();
}

void WifiCameraSource::Start() {
    SetWifiFrameTarget(&target_);
    StartWifiCamera(bridge_, address_);
}

void WifiCameraSource::Stop() {
    // No callback reaches the target once it is unregistered; stopping the
    // session then waits only for StreamKit's own threads.
    SetWifiFrameTarget(nullptr);
    StopWifiCamera(bridge_);
    if (const int dropped = TakeUndecodablePictureCount())
        platform::Log(platform::LogLevel::Warning, "camera",
                      "Wi-Fi camera: " + std::to_string(dropped) +
                          " pictures could not be decoded and were dropped");
}

bool WifiCameraSource::Active() const {
    return bridge_.isActive() == 1;
}

} // namespace capture
