#include "exam/FrameStore.h"

#include "capture/LiveScaling.h"
#include "capture/usb/YuyvToBgr.h"
#include "exam/ScaleOverlay.h"

#include <opencv2/imgproc.hpp>

#include <cstring>
#include <vector>

namespace exam {

namespace {
constexpr int kInitialWidth = 640;
constexpr int kInitialHeight = 480;

// True when someone besides the holder has the pixels. Reference counts of
// a buffer out of the store only fall, so a stale answer can only be
// "shared", which merely costs a fresh buffer.
bool IsShared(const cv::Mat& m) {
    return m.u && CV_XADD(&m.u->refcount, 0) > 1;
}

bool IsCameraPicture(const cv::Mat& picture) {
    const int channels = picture.channels();
    return !picture.empty() && picture.depth() == CV_8U &&
           (channels == 1 || channels == 3 || channels == 4);
}

// Camera pictures are 8-bit blue-green-red; a grey or transparent picture
// (a USB camera or a file may give one) is converted.
void CopyAsColour(const cv::Mat& picture, cv::Mat& target) {
    capture::MakeWritable(target, picture.size());
    switch (picture.channels()) {
    case 1:
        cv::cvtColor(picture, target, cv::COLOR_GRAY2BGR);
        break;
    case 4:
        cv::cvtColor(picture, target, cv::COLOR_BGRA2BGR);
        break;
    default:
        picture.copyTo(target);
        break;
    }
}
} // namespace

// A picture as the camera sent it, its JPEG or YUYV bytes, with what
// FrameBuffer needs to be made of it.
struct FrameStore::Encoded {
    enum class Kind { Jpeg, Yuyv } kind = Kind::Jpeg;
    std::vector<uint8_t> jpeg; // or the YUYV rows, without padding
    bool halfTurn = false;
    cv::Size size;
    long tag = -1;
    bool scaleOn = false;
    optics::Scale scale = optics::Scale::Nominal(optics::Magnification::X50);
};

FrameStore::FrameStore()
    : buffer_(kInitialHeight, kInitialWidth, CV_8UC3, cv::Scalar::all(0)), clean_(buffer_) {}

FrameStore::~FrameStore() = default;

bool FrameStore::Sink(const cv::Mat& picture, long tag) {
    cv::Mat copy = picture; // a header only: Keep copies the pixels
    const bool kept = Keep(copy, tag, false);
    if (kept && kept_)
        kept_();
    return kept;
}

bool FrameStore::Adopt(cv::Mat& picture, long tag) {
    const bool kept = Keep(picture, tag, true);
    if (kept && kept_)
        kept_();
    return kept;
}

void FrameStore::SetKeptListener(std::function<void()> listener) {
    kept_ = std::move(listener);
}

bool FrameStore::Keep(cv::Mat& picture, long tag, bool adopt) {
    if (!IsCameraPicture(picture))
        return false;
    bool scaleOn = false;
    optics::Scale scale = optics::Scale::Nominal(optics::Magnification::X50);
    cv::Size screenSize;
    cv::Mat frame, clean, screen, scratch;
    {
        std::lock_guard lock(mutex_);
        if (!live_)
            return false;
        scaleOn = scaleOn_;
        scale = scale_;
        screenSize = screenSize_;
        // Out of the store while this thread works on them: a second camera
        // delivering at the same time gets fresh ones.
        frame = std::move(spareBuffer_);
        clean = std::move(spareClean_);
        screen = std::move(spareScreen_);
        scratch = std::move(spareScratch_);
    }

    // The work on the picture, without the lock: the user-interface thread
    // keeps painting the previous one meanwhile.
    const bool taken = adopt && picture.type() == CV_8UC3;
    if (taken)
        std::swap(frame, picture);
    else
        CopyAsColour(picture, frame);
    if (scaleOn) {
        capture::MakeWritable(clean, frame.size());
        frame.copyTo(clean);
        exam::ScaleOverlay(frame, scale);
    }
    if (screenSize.empty() || !capture::ScaleForLiveArea(frame, screenSize, screen, scratch))
        screen.release();

    std::shared_ptr<Encoded> oldEncoded;
    {
        std::lock_guard lock(mutex_);
        if (!live_) {
            // Frozen meanwhile: the picture on the screen stays.
            if (taken)
                std::swap(frame, picture);
            spareBuffer_ = std::move(frame);
            spareScreen_ = std::move(screen);
            spareScratch_ = std::move(scratch);
            spareClean_ = std::move(clean);
            return false;
        }
        cv::Mat oldBuffer = std::move(buffer_);
        cv::Mat oldClean = std::move(clean_);
        cv::Mat oldScreen = std::move(screen_);
        oldEncoded = std::move(encoded_);
        buffer_ = frame;
        clean_ = scaleOn ? clean : frame;
        screen_ = std::move(screen);
        screenHasScale_ = scaleOn;
        screenExact_ = true;
        tag_ = tag;

        if (oldClean.data != oldBuffer.data)
            spareClean_ = std::move(oldClean);
        else if (!scaleOn)
            spareClean_ = std::move(clean);
        oldClean.release();
        spareScreen_ = std::move(oldScreen);
        spareScratch_ = std::move(scratch);
        frame.release();
        if (taken) {
            // The camera decodes its next picture into the one before.
            if (IsShared(oldBuffer))
                oldBuffer.release();
            picture = std::move(oldBuffer);
        } else {
            spareBuffer_ = std::move(oldBuffer);
        }
        if (oldEncoded && oldEncoded.use_count() == 1)
            spareEncoded_ = std::move(oldEncoded);
    }
    return true;
}

template <typename Make> bool FrameStore::KeepEncoded(long tag, Make&& make) {
    bool scaleOn = false;
    optics::Scale scale = optics::Scale::Nominal(optics::Magnification::X50);
    cv::Size screenSize;
    std::shared_ptr<Encoded> record;
    std::unique_ptr<exam::ScaleOnScreen> onScreen;
    cv::Mat screen, scratch;
    {
        std::lock_guard lock(mutex_);
        if (!live_)
            return false;
        scaleOn = scaleOn_;
        scale = scale_;
        screenSize = screenSize_;
        record = std::move(spareEncoded_);
        onScreen = std::move(scaleOnScreen_);
        screen = std::move(spareScreen_);
        scratch = std::move(spareScratch_);
    }
    if (!record)
        record = std::make_shared<Encoded>();
    record->tag = tag;
    record->scaleOn = scaleOn;
    record->scale = scale;
    const bool made = make(*record, screenSize, screen, scratch);
    if (made && scaleOn) {
        if (!onScreen)
            onScreen = std::make_unique<exam::ScaleOnScreen>();
        onScreen->Blend(record->size, scale, screen);
    }

    std::shared_ptr<Encoded> oldEncoded;
    cv::Mat oldBuffer, oldClean, oldScreen;
    {
        std::lock_guard lock(mutex_);
        scaleOnScreen_ = std::move(onScreen);
        if (!live_ || !made) {
            // Frozen meanwhile, or nothing made: the picture on the screen
            // stays.
            spareEncoded_ = std::move(record);
            spareScratch_ = std::move(scratch);
            return false;
        }
        oldBuffer = std::move(buffer_);
        oldClean = std::move(clean_);
        oldScreen = std::move(screen_);
        oldEncoded = std::move(encoded_);
        encoded_ = std::move(record);
        screen_ = std::move(screen);
        screenHasScale_ = scaleOn;
        screenExact_ = false;
        tag_ = tag;
        spareScreen_ = std::move(oldScreen);
        spareScratch_ = std::move(scratch);
        if (oldEncoded && oldEncoded.use_count() == 1)
            spareEncoded_ = std::move(oldEncoded);
        // A full picture nobody holds is the next Adopt's buffer.
        if (!oldBuffer.empty() && !IsShared(oldBuffer) && oldBuffer.data != oldClean.data)
            spareBuffer_ = std::move(oldBuffer);
    }
    return true;
}

capture::JpegDecodeResult FrameStore::SinkJpeg(const uint8_t* data, std::size_t length, long tag,
                                               bool halfTurn) {
    // One decoder and its pictures per camera thread.
    thread_local capture::JpegDecoder decoder;
    thread_local cv::Mat turned;
    if (ScreenSize().empty()) {
        // No live area to decode for: the full picture, as a source that
        // decodes by itself hands it over.
        thread_local cv::Mat decoded, upright;
        const capture::JpegDecodeResult result = decoder.Decode(data, length, decoded);
        if (result != capture::JpegDecodeResult::Decoded)
            return result;
        if (halfTurn) {
            capture::MakeWritable(upright, decoded.size());
            cv::flip(decoded, upright, -1);
        }
        Adopt(halfTurn ? upright : decoded, tag);
        return result;
    }
    capture::JpegDecodeResult result = capture::JpegDecodeResult::Decoded;
    const bool kept =
        KeepEncoded(tag, [&](Encoded& record, cv::Size area, cv::Mat& screen, cv::Mat& small) {
            cv::Size size;
            result = decoder.ReadSize(data, length, size);
            if (result != capture::JpegDecodeResult::Decoded)
                return false;
            result =
                decoder.DecodeForScreen(data, length, capture::LiveDecodeScale(size, area), small);
            if (result != capture::JpegDecodeResult::Decoded)
                return false;
            const cv::Mat* upright = &small;
            if (halfTurn) {
                capture::MakeWritable(turned, small.size(), CV_8UC4);
                cv::flip(small, turned, -1);
                upright = &turned;
            }
            capture::ScaleBgrxOntoArea(*upright, area, screen);
            record.kind = Encoded::Kind::Jpeg;
            record.jpeg.assign(data, data + length);
            record.halfTurn = halfTurn;
            record.size = size;
            return true;
        });
    if (kept && kept_)
        kept_();
    return result;
}

bool FrameStore::SinkYuyv(const uint8_t* yuyv, std::size_t stride, int width, int height,
                          long tag) {
    if (ScreenSize().empty()) {
        thread_local cv::Mat converted;
        if (!ConvertYuyvToBgr(yuyv, stride, width, height, converted))
            return false;
        Adopt(converted, tag);
        return true;
    }
    if (width <= 0 || height <= 0 || width % 2 != 0 || !yuyv)
        return false;
    const bool kept =
        KeepEncoded(tag, [&](Encoded& record, cv::Size area, cv::Mat& screen, cv::Mat& scaled) {
            // The live copy straight from the YUYV frame: its four-byte
            // pixel pairs (Y0 U Y1 V) scaled as a picture of half the width,
            // then converted at the area's size. Each luma sample lands
            // within a twentieth of a pixel of where scaling the converted
            // picture puts it, for half the scaling and a smaller
            // conversion.
            const cv::Mat pairs(height, width / 2, CV_8UC4, const_cast<uint8_t*>(yuyv), stride);
            const cv::Size areaPairs((area.width + 1) / 2, area.height);
            if (!capture::ScaleBgrxOntoArea(pairs, areaPairs, scaled))
                return false;
            if (scaled.data == pairs.data)
                scaled = pairs.clone(); // of the area's size: the frame's bytes go with the call
            if (area.width % 2 == 0) {
                ConvertYuyvToBgrx(scaled.data, scaled.step, area.width, area.height, screen);
            } else {
                thread_local cv::Mat wide;
                ConvertYuyvToBgrx(scaled.data, scaled.step, area.width + 1, area.height, wide);
                capture::MakeWritable(screen, area, CV_8UC4);
                wide(cv::Rect(0, 0, area.width, area.height)).copyTo(screen);
            }
            // The frame itself, for FrameBuffer when it is asked for.
            record.kind = Encoded::Kind::Yuyv;
            record.jpeg.resize(std::size_t(width) * 2 * height);
            for (int row = 0; row < height; ++row)
                std::memcpy(record.jpeg.data() + std::size_t(row) * width * 2, yuyv + row * stride,
                            std::size_t(width) * 2);
            record.size = cv::Size(width, height);
            return true;
        });
    if (kept && kept_)
        kept_();
    return true;
}

void FrameStore::Decode(const Encoded& encoded, cv::Mat& picture, cv::Mat& clean) {
    // Exactly what a picture handed over decoded gets: TurboJPEG's accurate
    // decode, the half turn, the conversion's own bytes, the scale drawn at
    // full size.
    thread_local capture::JpegDecoder decoder;
    cv::Mat full;
    if (encoded.kind == Encoded::Kind::Jpeg) {
        cv::Mat decoded;
        if (decoder.Decode(encoded.jpeg.data(), encoded.jpeg.size(), decoded) !=
                capture::JpegDecodeResult::Decoded ||
            decoded.size() != encoded.size)
            decoded = cv::Mat(encoded.size, CV_8UC3, cv::Scalar::all(0));
        if (encoded.halfTurn) {
            full = cv::Mat(decoded.size(), CV_8UC3);
            cv::flip(decoded, full, -1);
        } else {
            full = decoded;
        }
    } else {
        ConvertYuyvToBgr(encoded.jpeg.data(), std::size_t(encoded.size.width) * 2,
                         encoded.size.width, encoded.size.height, full);
    }
    clean = full;
    if (encoded.scaleOn) {
        picture = full.clone();
        exam::ScaleOverlay(picture, encoded.scale);
    } else {
        picture = full;
    }
}

FrameStore::View FrameStore::ViewLocked() const {
    return View{buffer_, clean_, screen_,  screenHasScale_, screenExact_,
                tag_,    live_,  scaleOn_, scale_};
}

FrameStore::View FrameStore::Current() const {
    for (int attempt = 0;; ++attempt) {
        std::shared_ptr<const Encoded> pending;
        {
            std::lock_guard lock(mutex_);
            if (!buffer_.empty() || !encoded_)
                return ViewLocked();
            pending = encoded_;
        }
        // Decoded without the lock: the cameras go on delivering meanwhile.
        cv::Mat picture, clean;
        Decode(*pending, picture, clean);
        std::lock_guard lock(mutex_);
        if (encoded_ == pending && buffer_.empty()) {
            buffer_ = picture;
            clean_ = clean;
            return ViewLocked();
        }
        if (attempt >= 2) {
            // A camera outpaces the decoding: the picture decoded is shown.
            View view = ViewLocked();
            view.picture = picture;
            view.clean = clean;
            view.tag = pending->tag;
            return view;
        }
    }
}

FrameStore::View FrameStore::Screen() const {
    std::lock_guard lock(mutex_);
    return ViewLocked();
}

void FrameStore::SetScreenSize(cv::Size size) {
    std::lock_guard lock(mutex_);
    screenSize_ = size;
}

cv::Size FrameStore::ScreenSize() const {
    std::lock_guard lock(mutex_);
    return screenSize_;
}

cv::Mat FrameStore::Shown(const View& view) {
    if (view.live || view.clean.empty())
        return view.picture;
    if (!view.scaleOn)
        return view.clean;
    cv::Mat still = view.clean.clone();
    exam::ScaleOverlay(still, view.scale);
    return still;
}

void FrameStore::ShowStill(cv::Mat picture) {
    std::lock_guard lock(mutex_);
    buffer_ = std::move(picture);
    clean_ = buffer_;
    encoded_.reset();
    screen_.release();
    screenExact_ = true;
    tag_ = -1;
    live_ = 0;
}

int FrameStore::LiveFlag() const {
    std::lock_guard lock(mutex_);
    return live_;
}

void FrameStore::SetLiveFlag(int live) {
    std::lock_guard lock(mutex_);
    live_ = live ? 1 : 0;
}

int FrameStore::ToggleLiveFlag() {
    std::lock_guard lock(mutex_);
    live_ = live_ ? 0 : 1;
    return live_;
}

bool FrameStore::ScaleFlag() const {
    std::lock_guard lock(mutex_);
    return scaleOn_;
}

void FrameStore::SetScaleFlag(bool on) {
    std::lock_guard lock(mutex_);
    scaleOn_ = on;
}

optics::Scale FrameStore::CurrentScale() const {
    std::lock_guard lock(mutex_);
    return scale_;
}

void FrameStore::SetScale(const optics::Scale& scale) {
    std::lock_guard lock(mutex_);
    scale_ = scale;
}

} // namespace exam
