#include "platform/UniqueFileName.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"

namespace platform {

namespace {
// Far more than one second can hold; ends the search in a folder that
// reports every name as taken.
constexpr int kMaxNumber = 10000;

std::string& Tag() {
    static std::string tag;
    return tag;
}

template <typename Create>
std::optional<std::string> FirstFreeName(const std::string& folder, std::string_view plainStem,
                                         std::string_view extension, Create create) {
    const std::string stem =
        StationTag().empty() ? std::string(plainStem) : std::string(plainStem) + "_" + StationTag();
    for (int n = 1; n <= kMaxNumber; ++n) {
        std::string path = JoinPath(folder, NumberedFileName(stem, n, extension));
        switch (create(path)) {
        case CreateOutcome::Created:
            return path;
        case CreateOutcome::AlreadyExists:
            continue;
        case CreateOutcome::Failed:
            return std::nullopt; // logged where it failed
        }
    }
    Log(LogLevel::Error, "file",
        "cannot write into " + folder + ": every name of " + std::string(stem) + " is taken");
    return std::nullopt;
}
} // namespace

void SetStationTag(std::string tag) {
    Tag() = std::move(tag);
}

const std::string& StationTag() {
    return Tag();
}

std::string NumberedFileName(std::string_view stem, int n, std::string_view extension) {
    std::string name(stem);
    if (n >= 2)
        name += "-" + std::to_string(n);
    name += extension;
    return name;
}

std::optional<std::string> CreateUniqueFile(const std::string& folder, std::string_view stem,
                                            std::string_view extension, std::string_view bytes) {
    return FirstFreeName(folder, stem, extension, [&](const std::string& path) {
        return CreateFileExclusively(path, bytes);
    });
}

std::optional<std::string>
CreateUniqueFileWith(const std::string& folder, std::string_view stem, std::string_view extension,
                     const std::function<bool(const std::string&)>& fill) {
    return FirstFreeName(folder, stem, extension, [&](const std::string& path) {
        return CreateFileExclusivelyWith(path, fill);
    });
}

} // namespace platform
