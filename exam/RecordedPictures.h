#pragma once
// The pictures of a recording as the windows show them: a recorded JPEG
// decoded with the live path's decoder (TurboJPEG, the accurate decode a
// snapshot gets) and turned upright when the camera sent it upside down;
// and what the gallery shows of a recording, its first picture and length.

#include "capture/recording/RecordingReader.h"

#include <opencv2/core.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace exam {

// 8-bit blue-green-red, upright; empty when the picture does not decode.
cv::Mat DecodeRecordedPicture(const capture::RecordedPicture& picture, bool halfTurn);

struct RecordingPreview {
    cv::Mat first;                   // the first picture, upright
    std::optional<int64_t> lengthMs; // as the closed file states it; none for one cut off
};

// The preview of the recording at `path`; nullopt when the file is missing,
// empty (a recording killed before its first picture), no recording, or its
// first picture does not decode.
std::optional<RecordingPreview> ReadRecordingPreview(const std::string& path);

// Whether `path` names a recording by its extension (".mkv").
bool IsRecordingFile(const std::string& path);

} // namespace exam
