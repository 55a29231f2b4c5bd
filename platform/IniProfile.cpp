#include "platform/IniProfile.h"

#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <time.h>

namespace platform {

namespace {

struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    long long mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
};

struct CachedFile {
    FileStamp stamp;
    std::shared_ptr<const IniDocument> doc;
    // A file changed shortly before it was read may change again within the
    // file system's timestamp granularity without its stamp showing it; such
    // a copy is not trusted and the file is read again next time.
    bool trusted = false;
};

// Longer than any file system's timestamp granularity.
constexpr long long kRacyWindowNs = 2'000'000'000LL;

long long NowRealtimeNs() {
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

std::mutex cacheMutex;
std::map<std::string, CachedFile> cache;

std::optional<FileStamp> StampOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size,
                     static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// Null when the file does not exist or cannot be read.
std::shared_ptr<const IniDocument> Cached(const std::string& path) {
    auto stamp = StampOf(path);
    std::lock_guard lock(cacheMutex);
    if (!stamp) {
        cache.erase(path);
        return nullptr;
    }
    if (auto it = cache.find(path);
        it != cache.end() && it->second.trusted && it->second.stamp == *stamp)
        return it->second.doc;
    const long long readAt = NowRealtimeNs();
    std::string text;
    if (!ReadWholeFile(path, text)) {
        cache.erase(path);
        return nullptr;
    }
    auto doc = std::make_shared<const IniDocument>(IniDocument::Parse(text));
    cache[path] = CachedFile{*stamp, doc, readAt - stamp->mtimeNs > kRacyWindowNs};
    return doc;
}

} // namespace

bool EditIniFile(const std::string& path, const std::function<void(IniDocument&)>& edit) {
    std::string text;
    // A missing file starts empty; one that is there but unreadable must
    // not be replaced by a file holding nothing but this edit.
    if (!ReadWholeFile(path, text) && FileExists(path)) {
        Log(LogLevel::Error, "file", "cannot write " + path + ": it cannot be read");
        return false;
    }
    IniDocument doc = IniDocument::Parse(text);
    edit(doc);
    if (!WriteFileAtomically(path, doc.Serialize()))
        return false;
    std::lock_guard lock(cacheMutex);
    cache.erase(path);
    return true;
}

IniDocument LoadIniDocument(const std::string& path, bool* exists) {
    auto doc = Cached(path);
    if (exists)
        *exists = doc != nullptr;
    return doc ? *doc : IniDocument{};
}

std::string ReadIniString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view defaultValue, size_t bufferSize) {
    std::optional<std::string> value;
    if (auto doc = Cached(path))
        value = doc->Get(section, key);
    return CutToBuffer(value ? std::string_view(*value) : defaultValue, bufferSize);
}

int ReadIniInt(const std::string& path, std::string_view section, std::string_view key,
               int defaultValue) {
    std::optional<std::string> value;
    if (auto doc = Cached(path))
        value = doc->Get(section, key);
    if (!value)
        return defaultValue;
    const char* p = value->c_str();
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long n = 0;
    while (*p >= '0' && *p <= '9') {
        n = n * 10 + (*p++ - '0');
        if (n > 0x7fffffffLL)
            n = 0x7fffffffLL;
    }
    return static_cast<int>(negative ? -n : n);
}

bool WriteIniString(const std::string& path, std::string_view section, std::string_view key,
                    std::optional<std::string_view> value) {
    return EditIniFile(path, [&](IniDocument& doc) {
        if (value)
            doc.Set(section, key, *value);
        else
            doc.RemoveKey(section, key);
    });
}

bool RemoveIniSection(const std::string& path, std::string_view section) {
    return EditIniFile(path, [&](IniDocument& doc) { doc.RemoveSection(section); });
}

} // namespace platform
