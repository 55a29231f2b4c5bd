#pragma once
// The pictures the emulated camera serves by itself: a scalp-like moving
// picture (or a picture file, MIRENDO_FAKEUSB_PICTURE) in YUYV or MJPEG at
// any size. A short loop of frames is made once per size and kept.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fakeusb {

using FrameBytes = std::shared_ptr<const std::vector<uint8_t>>;

// Frames repeat after this many; the picture sways gently within the loop.
inline constexpr int kLoopFrames = 24;

// nullptr for a format it cannot make.
FrameBytes MovingPictureFrame(uint32_t fourcc, int width, int height, int index);

// Uses this JPEG file as the picture from now on; false when it does not
// decode (the built-in picture stays).
bool UsePictureFile(const std::string& path);

} // namespace fakeusb
