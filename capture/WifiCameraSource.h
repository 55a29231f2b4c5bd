#pragma once
// The Wi-Fi camera: StreamKit, reached through the bridge object, calls the
// two plain callbacks below on its own threads. They find the open window
// through the target registered here.

#include <string>

class CRelayKit;
class FrameTarget;

// Registers the window that receives the Wi-Fi camera's pictures (nullptr:
// none). Returns only when no callback is still delivering to the previous
// target, so a window that unregisters itself can be destroyed safely.
void SetWifiFrameTarget(FrameTarget* target);

// The picture callback (StreamKit's delivery thread): decodes the JPEG of
// `length` bytes at `data` (valid only during the call) and hands it to the
// target. A picture that cannot be decoded is dropped.
void FrameCallback(unsigned char* data, int length, long frameNumber, unsigned char quality);

// The message callback (StreamKit's receive thread): code 0xA1, the
// camera's picture button, freezes or resumes the live picture.
void MessageCallback(int code, int length, long sequence);

inline constexpr int kCameraButtonCode = 0xA1;

// RetryConnect's first step: starts a session towards `address` when the
// bridge has none. The bridge's answer is not looked at: without StreamKit
// simply no picture comes from this camera.
void StartWifiCamera(CRelayKit& bridge, const std::string& address);

// Ends the session when one exists (the examination window closes).
void StopWifiCamera(CRelayKit& bridge);
