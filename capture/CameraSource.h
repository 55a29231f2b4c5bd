#pragma once
// One kind of camera the program can show: the Wi-Fi camera, the HTTP
// camera and (next) the USB camera each implement this, and the window
// that shows their pictures keeps a list of them. What a source delivers
// (pictures, its first picture, the picture button, an open stream, a
// failure) goes to the FrameTarget it was made with (capture/FrameTarget.h).
// Every failure is also in the log, written by the source.
//
// Start, Stop and Active are called on the user-interface thread.

namespace capture {

class CameraSource {
public:
    virtual ~CameraSource() = default;

    // "wifi", "http", "usb": names the source in the log and in tests.
    virtual const char* Name() const = 0;

    // Looks for the camera (again, from the retry button): starts what is
    // not running; what runs keeps running. Returns at once.
    virtual void Start() = 0;

    // Stops every thread of the source. When it returns, nothing of the
    // source calls the target any more. Stopping twice is harmless.
    virtual void Stop() = 0;

    // Whether anything of the source runs (a session, a probe, a stream).
    virtual bool Active() const = 0;

    // A camera message (capture/CameraMessages.h) reached the window; the
    // window hands it to each source in turn. True when this source
    // answered it (the HTTP camera answers its probe result).
    virtual bool HandleMessage(int message, int param) { return false; }
};

// Why a source reports a failure to its target.
enum class CameraFailure {
    NotFound,   // no camera answered (the HTTP probe gave up)
    OpenFailed, // a camera answered but its stream could not be opened
    StreamLost, // the camera stopped delivering
};

} // namespace capture
