#pragma once
// Decoded pictures kept between repaints: a window that shows files (the
// comparison's four slots) asks for a path at every paint, and the file is
// decoded again only when it changed. A cached picture is known by the
// file's path, size, modification time and identity (a file replaced by a
// rename is a new file), so a snapshot written under a reused name or a
// file edited meanwhile is read afresh.

#include <cstdint>
#include <list>
#include <opencv2/core.hpp>
#include <string>

namespace tools {

class PictureCache {
public:
    // Keeps at most `capacity` pictures, dropping the least recently asked.
    explicit PictureCache(size_t capacity = 8);

    // The file as a 3-channel colour picture; empty when the file is missing
    // or cannot be decoded. The picture is shared with the cache: draw it,
    // do not change it.
    cv::Mat Get(const std::string& path);

    // Files decoded so far (each miss decodes once).
    uint64_t Decodes() const { return decodes_; }
    size_t Size() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

private:
    struct Stamp {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t size = -1;
        int64_t mtimeNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        std::string path;
        Stamp stamp;
        cv::Mat picture; // empty for a file that does not decode
    };

    size_t capacity_;
    std::list<Entry> entries_; // most recently asked first
    uint64_t decodes_ = 0;
};

} // namespace tools
