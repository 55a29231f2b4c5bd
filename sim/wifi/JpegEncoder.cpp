/*
 * Compresses RGB rows in memory with libjpeg, whose call order matters: the input format is set
 * before the defaults, and the overrides after them.
 */
#include "sim/wifi/JpegEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace camsim {

std::vector<uint8_t> EncodeBaselineJpeg(const uint8_t* rgb, int width, int height, int stride,
                                        int quality) {
    std::vector<uint8_t> result;
    if (rgb == nullptr || width <= 0 || height <= 0)
        return result;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr jerr{};
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    jpeg_mem_dest(&cinfo, &out, &outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    // The defaults would halve the chroma resolution; factors of 1 keep every component at full
    // size.
    for (int c = 0; c < cinfo.num_components; ++c) {
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    cinfo.optimize_coding = FALSE;
    cinfo.restart_interval = 0;
    cinfo.restart_in_rows = 0;
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are found by stride because they can be padded: 321 pixels take 963 bytes, but a
        // QImage row then takes 964.
        JSAMPROW row = const_cast<JSAMPROW>(rgb + size_t(cinfo.next_scanline) * size_t(stride));
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    result.assign(out, out + outSize);
    jpeg_destroy_compress(&cinfo);
    // The library allocated this buffer, and destroying the compressor does not release it.
    std::free(out);
    return result;
}

} // namespace camsim
