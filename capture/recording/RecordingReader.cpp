#include "capture/recording/RecordingReader.h"

#include "capture/recording/LibavLog.h"
#include "capture/recording/MatroskaFile.h"
#include "platform/Log.h"

#include <algorithm>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

namespace capture {

struct RecordingReader::Demuxer {
    AVFormatContext* context = nullptr;
    AVPacket* packet = nullptr;
    int stream = -1;
    AVRational timeBase{1, 1000};

    ~Demuxer() {
        av_packet_free(&packet);
        if (context)
            avformat_close_input(&context);
    }
};

RecordingReader::RecordingReader() : demuxer_(std::make_unique<Demuxer>()) {}
RecordingReader::~RecordingReader() = default;

std::unique_ptr<RecordingReader> RecordingReader::Open(const std::string& path) {
    QuietLibavLog();
    std::unique_ptr<RecordingReader> reader(new RecordingReader());
    Demuxer& d = *reader->demuxer_;
    auto refuse = [&](const char* why) {
        platform::Log(platform::LogLevel::Warning, "recording",
                      "cannot read the recording " + path + ": " + why);
        return nullptr;
    };
    const AVInputFormat* matroska = av_find_input_format("matroska");
    if (avformat_open_input(&d.context, path.c_str(), matroska, nullptr) < 0)
        return refuse("not a Matroska file");
    for (unsigned i = 0; i < d.context->nb_streams; ++i) {
        const AVStream* s = d.context->streams[i];
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
            s->codecpar->codec_id == AV_CODEC_ID_MJPEG) {
            d.stream = static_cast<int>(i);
            break;
        }
    }
    d.packet = av_packet_alloc();
    if (d.stream < 0 || !d.packet)
        return refuse("no MJPEG track");
    const AVStream* s = d.context->streams[d.stream];
    d.timeBase = s->time_base;
    reader->width_ = s->codecpar->width;
    reader->height_ = s->codecpar->height;
    if (const AVDictionaryEntry* turn = av_dict_get(s->metadata, kHalfTurnTag, nullptr, 0))
        reader->halfTurn_ = std::string(turn->value) == "180";
    if (d.context->duration > 0)
        reader->durationMs_ = av_rescale(d.context->duration, 1000, AV_TIME_BASE);
    return reader;
}

std::optional<RecordedPicture> RecordingReader::Next() {
    Demuxer& d = *demuxer_;
    while (av_read_frame(d.context, d.packet) >= 0) {
        if (d.packet->stream_index != d.stream || d.packet->size <= 0) {
            av_packet_unref(d.packet);
            continue;
        }
        RecordedPicture picture;
        picture.jpeg.assign(d.packet->data, d.packet->data + d.packet->size);
        const int64_t pts = d.packet->pts != AV_NOPTS_VALUE ? d.packet->pts : d.packet->dts;
        picture.timestampMs = av_rescale_q(pts, d.timeBase, AVRational{1, 1000});
        av_packet_unref(d.packet);
        return picture;
    }
    return std::nullopt;
}

bool RecordingReader::Seek(int64_t timestampMs) {
    Demuxer& d = *demuxer_;
    const int64_t target = av_rescale_q(timestampMs, AVRational{1, 1000}, d.timeBase);
    return av_seek_frame(d.context, d.stream, target, AVSEEK_FLAG_BACKWARD) >= 0;
}

std::vector<int64_t> RecordingReader::Timestamps() {
    Demuxer& d = *demuxer_;
    std::vector<int64_t> stamps;
    // A closed recording's index holds a cue for every picture; the
    // demuxer reads it at the first seek.
    if (durationMs_ && Seek(0)) {
        AVStream* s = d.context->streams[d.stream];
        const int entries = avformat_index_get_entries_count(s);
        stamps.reserve(static_cast<std::size_t>(std::max(entries, 0)));
        for (int i = 0; i < entries; ++i)
            if (const AVIndexEntry* entry = avformat_index_get_entry(s, i))
                stamps.push_back(av_rescale_q(entry->timestamp, d.timeBase, AVRational{1, 1000}));
    }
    if (stamps.empty()) {
        (void)Seek(0);
        while (av_read_frame(d.context, d.packet) >= 0) {
            if (d.packet->stream_index == d.stream && d.packet->size > 0) {
                const int64_t pts = d.packet->pts != AV_NOPTS_VALUE ? d.packet->pts : d.packet->dts;
                stamps.push_back(av_rescale_q(pts, d.timeBase, AVRational{1, 1000}));
            }
            av_packet_unref(d.packet);
        }
    }
    (void)Seek(0);
    return stamps;
}

std::optional<RecordingSummary> SummarizeRecording(const std::string& path) {
    std::unique_ptr<RecordingReader> reader = RecordingReader::Open(path);
    if (!reader)
        return std::nullopt;
    RecordingSummary summary;
    while (std::optional<RecordedPicture> picture = reader->Next()) {
        if (summary.pictures == 0)
            summary.firstMs = picture->timestampMs;
        else if (picture->timestampMs <= summary.lastMs)
            summary.increasing = false;
        summary.lastMs = picture->timestampMs;
        ++summary.pictures;
    }
    return summary;
}

} // namespace capture
