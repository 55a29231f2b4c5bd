#include "exam/RecordedPictures.h"

#include "capture/JpegDecoder.h"
#include "platform/Paths.h"

#include <opencv2/core.hpp>

namespace exam {

cv::Mat DecodeRecordedPicture(const capture::RecordedPicture& picture, bool halfTurn) {
    thread_local capture::JpegDecoder decoder;
    cv::Mat decoded;
    if (decoder.Decode(picture.jpeg.data(), picture.jpeg.size(), decoded) !=
        capture::JpegDecodeResult::Decoded)
        return {};
    if (!halfTurn)
        return decoded;
    cv::Mat upright;
    cv::flip(decoded, upright, -1);
    return upright;
}

std::optional<RecordingPreview> ReadRecordingPreview(const std::string& path) {
    if (!platform::IsRegularFile(path))
        return std::nullopt;
    std::unique_ptr<capture::RecordingReader> reader = capture::RecordingReader::Open(path);
    if (!reader)
        return std::nullopt;
    std::optional<capture::RecordedPicture> first = reader->Next();
    if (!first)
        return std::nullopt;
    RecordingPreview preview;
    preview.first = DecodeRecordedPicture(*first, reader->HalfTurn());
    if (preview.first.empty())
        return std::nullopt;
    preview.lengthMs = reader->DurationMs();
    return preview;
}

bool IsRecordingFile(const std::string& path) {
    constexpr std::string_view kExtension = ".mkv";
    return path.size() > kExtension.size() &&
           path.compare(path.size() - kExtension.size(), kExtension.size(), kExtension) == 0;
}

} // namespace exam
