#include "tests/usb/UsbCameraTestSupport.h"

#include <QCoreApplication>
#include <QThread>

#include <ctime>

UsbLogSink LogRecorder::Sink() {
    return [this](const std::string& line) {
        std::lock_guard<std::mutex> guard(lock_);
        lines_.push_back(line);
    };
}

std::vector<std::string> LogRecorder::Lines() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lines_;
}

int LogRecorder::CountContaining(const std::string& part) const {
    std::lock_guard<std::mutex> guard(lock_);
    int count = 0;
    for (const std::string& line : lines_)
        count += line.find(part) != std::string::npos;
    return count;
}

void RecordingReceiver::UsbFrameArrived(const cv::Mat& picture) {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    std::lock_guard<std::mutex> guard(lock_);
    ++frames_;
    picture.copyTo(last_);
    threadTimes_.push_back(std::chrono::seconds(now.tv_sec) +
                           std::chrono::nanoseconds(now.tv_nsec));
    changed_.notify_all();
}

void RecordingReceiver::UsbCaptureEnded(UsbCaptureEnd why) {
    std::lock_guard<std::mutex> guard(lock_);
    ended_ = why;
    changed_.notify_all();
}

bool RecordingReceiver::WaitForFrames(int count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, limit, [&] { return frames_ >= count; });
}

bool RecordingReceiver::WaitForEnd(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> guard(lock_);
    return changed_.wait_for(guard, limit, [&] { return ended_.has_value(); });
}

int RecordingReceiver::Frames() const {
    std::lock_guard<std::mutex> guard(lock_);
    return frames_;
}

cv::Mat RecordingReceiver::LastFrame() const {
    std::lock_guard<std::mutex> guard(lock_);
    return last_.clone();
}

std::optional<UsbCaptureEnd> RecordingReceiver::Ended() const {
    std::lock_guard<std::mutex> guard(lock_);
    return ended_;
}

std::vector<std::chrono::nanoseconds> RecordingReceiver::ThreadTimes() const {
    std::lock_guard<std::mutex> guard(lock_);
    return threadTimes_;
}

bool ProcessEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

void FakeUsbTest::SetUp() {
    fake_ = FakeUsb();
    ASSERT_NE(fake_, nullptr) << "the emulated camera is not loaded: run through ctest, which "
                                 "sets LD_PRELOAD=libmirendo_fakeusb.so and MIRENDO_FAKEUSB";
    fake_->fakeusb_reset();
}

void FakeUsbTest::TearDown() {
    if (fake_)
        fake_->fakeusb_reset();
}

int FakeUsbTest::AddCamera(unsigned vendor, unsigned product, bool plug) {
    const int camera = fake_->fakeusb_add_camera(vendor, product, "USB Microscope");
    if (plug)
        fake_->fakeusb_plug(camera);
    return camera;
}

std::string FakeUsbTest::VideoPath(int camera) const {
    char path[128] = {};
    fake_->fakeusb_video_path(camera, path, sizeof path);
    return path;
}

UsbDeviceInfo FakeUsbTest::Node(int camera) const {
    const std::string path = VideoPath(camera);
    for (const UsbDeviceInfo& node : EnumVideoCaptureNodes({})) {
        if (node.devnode == path)
            return node;
    }
    ADD_FAILURE() << "no capture node " << path;
    return {};
}

std::unique_ptr<UsbCapture> FakeUsbTest::OpenCamera(int camera, const UsbFormatRequest& request,
                                                    UsbFrameReceiver& receiver) {
    return UsbCapture::Open(Node(camera), request, receiver, log_.Sink());
}
