#pragma once
// The Wi-Fi camera: StreamKit, reached through the bridge object, calls the
// two plain callbacks below on its own threads. They find the open window
// through the target registered here.

#include "capture/CameraSource.h"

#include <string>

class CRelayKit;
class FrameTarget;

// Registers the window that receives the Wi-Fi camera's pictures (nullptr:
// none). Returns only when no callback is still delivering to the previous
// target, so a window that unregisters itself can be destroyed safely.
void SetWifiFrameTarget(FrameTarget* target);

// The picture callback (StreamKit's delivery thread): decodes the JPEG of
// `length` bytes at `data` (valid only during the call) and hands it to the
// target. A picture that cannot be decoded is dropped and counted; the
// first one of a run is logged at once.
void FrameCallback(unsigned char* data, int length, long frameNumber, unsigned char quality);

// The message callback (StreamKit's receive thread): code 0xA1, the
// camera's picture button, freezes or resumes the live picture.
void MessageCallback(int code, int length, long sequence);

inline constexpr int kCameraButtonCode = 0xA1;

// RetryConnect's first step: starts a session towards `address` when the
// bridge has none. Without StreamKit simply no picture comes from this
// camera; a session that cannot be started is logged.
void StartWifiCamera(CRelayKit& bridge, const std::string& address);

// Ends the session when one exists (the examination window closes).
void StopWifiCamera(CRelayKit& bridge);

namespace capture {

// Pictures FrameCallback dropped as undecodable since the last call (which
// starts a new run: its first drop is logged again).
int TakeUndecodablePictureCount();

// The Wi-Fi camera as a camera source: the target is registered while the
// source runs; stopping unregisters it first, then ends the session, and
// logs how many pictures could not be decoded.
class WifiCameraSource : public CameraSource {
public:
    WifiCameraSource(CRelayKit& bridge, std::string address, FrameTarget& target);
    ~WifiCameraSource() override;

    const char* Name() const override { return "wifi"; }
    void Start() override;
    void Stop() override;
    bool Active() const override;

private:
    CRelayKit& bridge_;
    std::string address_;
    FrameTarget& target_;
};

} // namespace capture
