#pragma once
// `FrameBuffer`, the latest camera picture, with the flags that decide what
// happens to the next one. Cameras deliver on their own threads while the
// user-interface thread paints, saves and replaces the picture, so one
// mutex guards all of it.
//
// A picture handed out to the user-interface thread is a shared reference,
// not a copy; the camera side never writes into a buffer somebody still
// holds, it starts a new one instead. So readers paint without holding the
// lock and without an extra copy.
//
// Beside FrameBuffer the store keeps the copy the live area paints: the
// picture at the live area's size in 32-bit RGB, made on the camera's
// thread outside the lock, so painting costs a copy of pixels.
//
// A camera that sends JPEG (SinkJpeg) or YUYV (SinkYuyv) hands over what it
// sent. The live copy is decoded from it at the size the live area paints
// (TurboJPEG's reduced DCT, then one linear scaling onto the area), with the
// scale blended in as the area shows it (exam/ScaleOnScreen.h); the JPEG
// bytes (or the converted YUYV frame) are kept, and FrameBuffer is decoded
// at full size only when it is asked for (Current: a snapshot, a freeze, a
// tool) — with exactly the decoder, the half turn and the scale drawn at
// full size that a picture handed over decoded gets, so what is saved is
// the same to the byte.

#include "capture/JpegDecoder.h"
#include "exam/ScaleOnScreen.h"
#include "optics/Scale.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>

namespace exam {

class FrameStore {
public:
    FrameStore(); // FrameBuffer starts 640 x 480, black
    ~FrameStore();

    // FrameSink's work, on any camera thread: drops the picture when the
    // live flag is 0; otherwise keeps a copy of it as FrameBuffer
    // (re-created at the picture's size when that changes) with the scale
    // drawn over it when the scale is on. True when the picture was kept.
    // `tag` identifies the picture for timing measurements (-1: none).
    //
    // The picture without the scale is kept beside it: a frozen picture is
    // drawn from it with the scale of the moment, so changing the
    // magnification or switching the scale off never leaves old ticks and
    // labels behind.
    bool Sink(const cv::Mat& picture, long tag = -1);

    // The same without the copy: an 8-bit blue-green-red `picture` becomes
    // FrameBuffer itself, and `picture` is left holding the buffer of an
    // earlier picture that nobody else holds (or nothing), for the camera to
    // decode its next picture into. Other pictures are copied as Sink does
    // and `picture` is left as it was; so is a picture that is dropped.
    bool Adopt(cv::Mat& picture, long tag = -1);

    // A camera's JPEG (`length` bytes at `data`, valid only during the
    // call), turned a half turn when `halfTurn`; on the camera's thread.
    // Decoded also when dropped (frozen); Invalid or TooLarge when it does
    // not decode. Without a live area's size the full picture is decoded at
    // once, as Adopt would get it.
    capture::JpegDecodeResult SinkJpeg(const uint8_t* data, std::size_t length, long tag = -1,
                                       bool halfTurn = false);
    // A camera's YUYV frame (valid only during the call), converted once
    // on the camera's thread into a 32-bit picture that the live copy is
    // scaled from and FrameBuffer made of when asked for. False for a size
    // it cannot convert.
    bool SinkYuyv(const uint8_t* yuyv, std::size_t stride, int width, int height, long tag = -1);

    struct View {
        cv::Mat picture; // FrameBuffer, shared; never written while held
        cv::Mat clean;   // the same picture without a scale drawn into it
        // `picture` scaled to the live area (8-bit BGRX, QImage's RGB32), or
        // empty; of the live area's size as it was when the picture came.
        cv::Mat screen;
        bool screenHasScale = false; // the scale was drawn into `screen`
        // `screen` is `picture` shrunk by capture::ScaleForLiveArea, as a
        // still picture is drawn; false for a copy decoded for the screen.
        bool screenExact = true;
        long tag = -1;
        int live = 0;
        bool scaleOn = false;
        optics::Scale scale = optics::Scale::Nominal(optics::Magnification::X50);
    };
    // Everything of the latest picture, FrameBuffer decoded at full size
    // first when it is still as the camera sent it. On the user-interface
    // thread (or any thread but a camera's).
    View Current() const;
    // What painting needs, without decoding FrameBuffer: `picture` and
    // `clean` are empty when the latest picture is still as the camera sent
    // it.
    View Screen() const;
    // The picture as the live area shows it: the live picture as kept; a
    // frozen one from its clean copy, with the scale of the moment drawn
    // over it when the scale is on. A snapshot saves exactly this.
    static cv::Mat Shown(const View& view);

    // The size in pixels the live area paints; every picture from now on
    // gets its screen copy at this size (none while it is empty).
    void SetScreenSize(cv::Size size);
    cv::Size ScreenSize() const;

    // Called on the camera's thread after each picture kept (the live area
    // schedules its repaint). Set once, before any camera delivers; it must
    // return promptly and never wait for the user-interface thread.
    void SetKeptListener(std::function<void()> listener);

    // Replaces FrameBuffer with `picture` and freezes (gallery click).
    void ShowStill(cv::Mat picture);

    int LiveFlag() const;
    void SetLiveFlag(int live);
    int ToggleLiveFlag(); // the new value

    bool ScaleFlag() const;
    void SetScaleFlag(bool on);
    // The scale drawn while the scale is on (nominal 50X at first).
    optics::Scale CurrentScale() const;
    void SetScale(const optics::Scale& scale);

private:
    struct Encoded;
    bool Keep(cv::Mat& picture, long tag, bool adopt);
    // The camera-thread side of SinkJpeg and SinkYuyv: `make` fills the
    // record and the screen copy; false leaves everything as it was.
    template <typename Make> bool KeepEncoded(long tag, Make&& make);
    // FrameBuffer and its clean copy of an encoded picture.
    static void Decode(const Encoded& encoded, cv::Mat& picture, cv::Mat& clean);
    View ViewLocked() const;

    mutable std::mutex mutex_;
    mutable cv::Mat buffer_;
    mutable cv::Mat clean_; // buffer_ itself while no scale is drawn
    // The latest picture as the camera sent it, while buffer_ is not made
    // of it yet (then buffer_ is empty).
    std::shared_ptr<Encoded> encoded_;
    cv::Mat screen_;
    bool screenHasScale_ = false;
    bool screenExact_ = true;
    long tag_ = -1;
    int live_ = 0;
    bool scaleOn_ = false;
    optics::Scale scale_ = optics::Scale::Nominal(optics::Magnification::X50);
    cv::Size screenSize_;
    std::function<void()> kept_;

    // Buffers of earlier pictures, reused by the next one when nobody holds
    // them any more; a camera thread takes them out while it works.
    cv::Mat spareBuffer_, spareClean_, spareScreen_, spareScratch_;
    std::shared_ptr<Encoded> spareEncoded_;
    std::unique_ptr<exam::ScaleOnScreen> scaleOnScreen_;
};

} // namespace exam
