#pragma once
// Reading a photo file (a customer's or a product's, or one the operator
// chooses) for Qt, behind the header check of platform/PictureHeader.h: a
// file whose header names more pixels than the limits, or that is no JPEG,
// PNG or BMP, is never handed to a decoder.

#include <QImage>
#include <string>

namespace records {

// The picture, turned as its EXIF orientation says; a null image when the
// file is missing, is no picture of a known kind, is too large, or does not
// decode.
QImage ReadPhotoFile(const std::string& path);

} // namespace records
