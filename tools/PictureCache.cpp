#include "tools/PictureCache.h"

#include "platform/PictureDecode.h"

#include <optional>
#include <sys/stat.h>

namespace tools {

PictureCache::PictureCache(size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}

cv::Mat PictureCache::Get(const std::string& path) {
    struct stat st {};
    std::optional<Stamp> stamp;
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        stamp = Stamp{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                      static_cast<int64_t>(st.st_size),
                      static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};

    auto it = entries_.begin();
    while (it != entries_.end() && it->path != path)
        ++it;
    if (!stamp) {
        if (it != entries_.end())
            entries_.erase(it);
        return {};
    }
    if (it != entries_.end()) {
        if (it->stamp == *stamp) {
            entries_.splice(entries_.begin(), entries_, it);
            return it->picture;
        }
        entries_.erase(it);
    }

    cv::Mat picture = platform::ReadColorPicture(path);
    ++decodes_;
    entries_.push_front(Entry{path, *stamp, picture});
    while (entries_.size() > capacity_)
        entries_.pop_back();
    return picture;
}

} // namespace tools
