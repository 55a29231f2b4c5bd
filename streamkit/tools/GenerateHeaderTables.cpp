// Build-time generator: writes the C source of the six exported 640 x 360
// header templates, so that the exported data is read-only and made by the
// same code the tests check against libjpeg.
#include "streamkit/JpegHeader.h"
#include "streamkit/Wire.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.c\n", argv[0]);
        return 2;
    }
    std::FILE* f = std::fopen(argv[1], "w");
    if (!f)
        return 1;
    std::fprintf(f, "/* Generated at build time; do not edit. */\n"
                    "#include \"streamkit/streamkit.h\"\n\n");
    for (int q : streamkit::kTemplateQualities) {
        uint8_t header[streamkit::kJpegHeaderLen];
        if (!streamkit::BuildJpegHeader(q, 640, 360, header))
            return 1;
        std::fprintf(f, "const unsigned char jpeg_header_640x360_Q%d[%zu] = {", q,
                     streamkit::kJpegHeaderLen);
        for (size_t i = 0; i < streamkit::kJpegHeaderLen; ++i)
            std::fprintf(f, "%s0x%02x", i % 16 ? ", " : (i ? ",\n    " : "\n    "), header[i]);
        std::fprintf(f, "};\nconst uint16_t jpeg_header_640x360_Q%d_len = %zu;\n\n", q,
                     streamkit::kJpegHeaderLen);
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
