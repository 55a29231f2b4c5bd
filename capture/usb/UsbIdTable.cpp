#include "capture/usb/UsbIdTable.h"

#include <cctype>

namespace {
constexpr std::size_t kIdLength = 4;

// The models the program was made for.
const UsbIdPair kBuiltInPairs[] = {
    {"AB02", "AB01"},
    {"1871", "7670"},
    {"058F", "0362"},
};

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The id that starts one separator after the first `word`; empty when the
// word is missing, shorter when the text ends early.
std::string_view IdAfter(std::string_view text, std::string_view word) {
    const std::size_t at = text.find(word);
    if (at == std::string_view::npos)
        return {};
    const std::size_t start = at + word.size() + 1;
    if (start >= text.size())
        return {};
    return text.substr(start, kIdLength);
}
} // namespace

bool IsUsbIdText(std::string_view text) {
    if (text.size() != kIdLength)
        return false;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

UsbIdTable::UsbIdTable() {
    int index = 0;
    for (const UsbIdPair& pair : kBuiltInPairs)
        slots_[index++] = pair;
}

bool UsbIdTable::AddPair(std::string_view vendor, std::string_view product) {
    if (!IsUsbIdText(vendor) || !IsUsbIdText(product))
        return false;
    UsbIdPair* firstEmpty = nullptr;
    for (UsbIdPair& slot : slots_) {
        if (slot.product.empty()) {
            if (!firstEmpty)
                firstEmpty = &slot;
            continue;
        }
        if (EqualIgnoringCase(slot.vendor, vendor) && EqualIgnoringCase(slot.product, product))
            return false;
    }
    if (!firstEmpty)
        return false;
    *firstEmpty = {std::string(vendor), std::string(product)};
    return true;
}

bool UsbIdTable::SetSlot(int index, std::string_view vendor, std::string_view product) {
    if (index < 0 || index >= kSlotCount)
        return false;
    if (vendor.empty() && product.empty()) {
        slots_[index] = {};
        return true;
    }
    if (!IsUsbIdText(vendor) || !IsUsbIdText(product))
        return false;
    slots_[index] = {std::string(vendor), std::string(product)};
    return true;
}

std::vector<UsbIdPair> ParseUsbIdPairs(std::string_view text, std::vector<std::string>* rejected) {
    std::vector<UsbIdPair> pairs;
    auto isSeparator = [](char c) {
        return c == ',' || c == ';' || std::isspace(static_cast<unsigned char>(c));
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && isSeparator(text[pos]))
            ++pos;
        std::size_t end = pos;
        while (end < text.size() && !isSeparator(text[end]))
            ++end;
        if (end == pos)
            break;
        const std::string_view item = text.substr(pos, end - pos);
        pos = end;
        const std::size_t colon = item.find(':');
        const std::string_view vendor = item.substr(0, colon);
        const std::string_view product =
            colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        if (IsUsbIdText(vendor) && IsUsbIdText(product))
            pairs.push_back({std::string(vendor), std::string(product)});
        else if (rejected)
            rejected->emplace_back(item);
    }
    return pairs;
}

UsbIdTable MakeUsbIdTable(const std::vector<UsbIdPair>& extra, const UsbLogSink& log) {
    UsbIdTable table;
    for (const UsbIdPair& pair : extra) {
        if (!table.AddPair(pair.vendor, pair.product))
            UsbLog(log, "USB camera id " + pair.vendor + ":" + pair.product +
                            " not added (malformed, already accepted or no free slot)");
    }
    return table;
}

bool IsAcceptedUsbId(std::string_view idText, const UsbIdTable& table, const UsbLogSink& log) {
    const std::string_view product = IdAfter(idText, "pid");
    const std::string_view vendor = IdAfter(idText, "vid");
    for (int i = 0; i < UsbIdTable::kSlotCount; ++i) {
        const UsbIdPair& slot = table.Slot(i);
        if (slot.product.empty())
            continue;
        if (EqualIgnoringCase(product, slot.product) && EqualIgnoringCase(vendor, slot.vendor))
            return true;
    }
    UsbLog(log, "DeviceID is wrong");
    return false;
}
