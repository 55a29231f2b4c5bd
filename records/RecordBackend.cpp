#include "records/RecordBackend.h"

#include "platform/Log.h"

#include <unicode/utf8.h>

namespace records {

int RecordBackend::ColumnIndex(std::string_view name) const {
    for (size_t i = 0; i < spec_.columns.size(); ++i)
        if (spec_.columns[i] == name)
            return static_cast<int>(i);
    return -1;
}

RecordBackend::WatchId RecordBackend::Watch(ChangeListener listener) {
    const WatchId id = nextWatch_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void RecordBackend::Unwatch(WatchId id) {
    listeners_.erase(id);
}

void RecordBackend::Notify(const TableChange& change) {
    // A listener may stop watching while it is told.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners)
        if (listeners_.count(id))
            listener(change);
}

StoreOutcome LoggedStoreFailure(StoreStatus status, const std::string& message) {
    platform::Log(platform::LogLevel::Error, "database", message);
    return {status, message};
}

namespace {

bool IsUtf8(const std::string& text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const int32_t length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return false;
    }
    return true;
}

} // namespace

StoreOutcome RefuseUnstorableTexts(const std::vector<std::string>& values) {
    for (const std::string& value : values) {
        if (value.find('\0') != std::string::npos)
            return LoggedStoreFailure(StoreStatus::Failed, "a text holds a NUL character");
        if (!IsUtf8(value))
            return LoggedStoreFailure(StoreStatus::Failed, "a text is not UTF-8");
    }
    return {};
}

} // namespace records
