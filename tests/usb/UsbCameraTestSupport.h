#pragma once
// Tests against the emulated USB camera: the fixture resets it for each
// test; a receiver and a log record what the camera code delivers.

#include "capture/usb/UsbCapture.h"
#include "capture/usb/UsbEnumerator.h"
#include "tests/fakeusb/FakeUsbApi.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

// Long enough for a loaded machine; every wait ends by itself.
inline constexpr auto kWaitLimit = 10s;

class LogRecorder {
public:
    UsbLogSink Sink();
    std::vector<std::string> Lines() const;
    int CountContaining(const std::string& part) const;

private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

class RecordingReceiver : public UsbFrameReceiver {
public:
    void UsbFrameArrived(const cv::Mat& picture) override;
    void UsbCaptureEnded(UsbCaptureEnd why) override;

    // True once `count` pictures have arrived in all (false at the limit).
    bool WaitForFrames(int count, std::chrono::milliseconds limit = kWaitLimit);
    bool WaitForEnd(std::chrono::milliseconds limit = kWaitLimit);

    int Frames() const;
    cv::Mat LastFrame() const;
    std::optional<UsbCaptureEnd> Ended() const;
    // The capture thread's processor time at each picture.
    std::vector<std::chrono::nanoseconds> ThreadTimes() const;

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    int frames_ = 0;
    cv::Mat last_;
    std::optional<UsbCaptureEnd> ended_;
    std::vector<std::chrono::nanoseconds> threadTimes_;
};

// Runs the event loop until `done` or the limit.
bool ProcessEventsUntil(const std::function<bool()>& done,
                        std::chrono::milliseconds limit = kWaitLimit);

class FakeUsbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A camera with these ids, plugged in unless told otherwise.
    int AddCamera(unsigned vendor = 0x058f, unsigned product = 0x0362, bool plug = true);
    std::string VideoPath(int camera) const;
    // The camera's capture node as enumeration finds it (fails the test
    // when it is not found).
    UsbDeviceInfo Node(int camera) const;
    std::unique_ptr<UsbCapture> OpenCamera(int camera, const UsbFormatRequest& request,
                                           UsbFrameReceiver& receiver);

    const FakeUsbApi* fake_ = nullptr;
    LogRecorder log_;
};
