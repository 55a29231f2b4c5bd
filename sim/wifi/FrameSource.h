#pragma once
// Where the simulator's pictures come from: picture files (scaled and cut to
// the frame size, cycled one per frame) or the built-in moving scalp.

#include "sim/wifi/ScalpPicture.h"

#include <QImage>
#include <memory>
#include <string>
#include <vector>

namespace camsim {

class FrameSource {
public:
    // Empty `files` selects the built-in picture. `error` is set when a file
    // cannot be read.
    FrameSource(const std::vector<std::string>& files, int width, int height, std::string& error);
    // The picture for frame number `n` (counting every frame sent), RGB888.
    QImage Frame(uint64_t n) const;

private:
    std::vector<QImage> images_;
    std::unique_ptr<ScalpPicture> scalp_;
};

// Encodes a picture as the camera does: a full baseline JPEG file.
std::vector<uint8_t> EncodeFrame(const QImage& rgb888, int quality);

} // namespace camsim
