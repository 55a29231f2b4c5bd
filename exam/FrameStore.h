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

#include <mutex>
#include <opencv2/core.hpp>

class FrameStore {
public:
    FrameStore(); // FrameBuffer starts 640 x 480, black

    // FrameSink's work, on any camera thread: drops the picture when the
    // live flag is 0; otherwise keeps it as FrameBuffer (re-created at the
    // picture's size when that changes) with the scale drawn over it when
    // the scale is on. True when the picture was kept. `tag` identifies the
    // picture for timing measurements (-1: none).
    //
    // The picture without the scale is kept beside it: a frozen picture is
    // drawn from it with the scale of the moment, so changing the
    // magnification or switching the scale off never leaves old ticks and
    // labels behind.
    bool Sink(const cv::Mat& picture, long tag = -1);

    struct View {
        cv::Mat picture; // FrameBuffer, shared; never written while held
        cv::Mat clean;   // the same picture without a scale drawn into it
        long tag = -1;
        int live = 0;
        bool scale = false;
        int magnification = 0;
    };
    View Current() const;
    // The picture as the live area shows it: the live picture as kept; a
    // frozen one from its clean copy, with the scale of the moment drawn
    // over it when the scale is on. A snapshot saves exactly this.
    static cv::Mat Shown(const View& view);

    // Replaces FrameBuffer with `picture` and freezes (gallery click).
    void ShowStill(cv::Mat picture);

    int LiveFlag() const;
    void SetLiveFlag(int live);
    int ToggleLiveFlag(); // the new value

    bool ScaleFlag() const;
    void SetScaleFlag(bool on);
    int Magnification() const;
    void SetMagnification(int index);

private:
    mutable std::mutex mutex_;
    cv::Mat buffer_;
    cv::Mat clean_; // buffer_ itself while no scale is drawn
    long tag_ = -1;
    int live_ = 0;
    bool scale_ = false;
    int magnification_ = 0;
};
