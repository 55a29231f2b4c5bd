#pragma once
// Reads the size a PNG or JPEG says it has from its header alone, so that a
// picture too large to decode is refused before any pixel memory is taken.

#include <cstdint>
#include <string_view>

namespace detect {

enum class ImageKind { Unknown, Png, Jpeg };

struct ImageHeader {
    ImageKind kind = ImageKind::Unknown;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Kind and size from the first bytes; kind Unknown when the bytes are neither
// a PNG nor a JPEG or the header does not give a size. Looks at each byte at
// most once.
ImageHeader ReadImageHeader(std::string_view bytes);

} // namespace detect
