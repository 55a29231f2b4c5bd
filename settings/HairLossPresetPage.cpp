#include "settings/HairLossPresetPage.h"

#include "platform/IniFile.h"
#include "platform/IniProfile.h"
#include "settings/OneLineValue.h"

#include <charconv>

namespace settings {

HairLossPresetPage LoadHairLossPresetPage(const std::string& presetsPath, int languageIndex) {
    HairLossPresetPage page;
    const std::string causesKey = report::PresetCausesKey(languageIndex);
    const std::string adviceKey = report::PresetAdviceKey(languageIndex);
    for (const report::HairLossType& type : report::HairLossTypes()) {
        HairLossPresetFields& fields = page[static_cast<size_t>(type.number - 1)];
        fields.neededHairs = std::to_string(
            platform::ReadIniInt(presetsPath, type.section, report::kNeededHairsKey, 0));
        fields.price =
            std::to_string(platform::ReadIniInt(presetsPath, type.section, report::kPriceKey, 0));
        fields.causes =
            platform::ReadIniString(presetsPath, type.section, causesKey, "", kPresetTextBuffer);
        fields.advice =
            platform::ReadIniString(presetsPath, type.section, adviceKey, "", kPresetTextBuffer);
    }
    return page;
}

std::optional<int> ParsePresetNumber(std::string_view text) {
    // from_chars takes a minus sign but no plus sign.
    if (text.size() > 1 && text[0] == '+' && text[1] >= '0' && text[1] <= '9')
        text.remove_prefix(1);
    int value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

PresetSaveResult SaveHairLossPresetPage(const std::string& presetsPath, int languageIndex,
                                        const HairLossPresetPage& page) {
    struct Numbers {
        int neededHairs, price;
    };
    std::array<Numbers, report::kHairLossTypeCount> numbers{};
    for (const report::HairLossType& type : report::HairLossTypes()) {
        const size_t i = static_cast<size_t>(type.number - 1);
        const auto neededHairs = ParsePresetNumber(page[i].neededHairs);
        if (!neededHairs)
            return {PresetSaveResult::BadNumber, type.number, PresetNumberField::NeededHairs};
        const auto price = ParsePresetNumber(page[i].price);
        if (!price)
            return {PresetSaveResult::BadNumber, type.number, PresetNumberField::Price};
        numbers[i] = {*neededHairs, *price};
    }

    const std::string causesKey = report::PresetCausesKey(languageIndex);
    const std::string adviceKey = report::PresetAdviceKey(languageIndex);
    const bool written = platform::EditIniFile(presetsPath, [&](platform::IniDocument& doc) {
        for (const report::HairLossType& type : report::HairLossTypes()) {
            const size_t i = static_cast<size_t>(type.number - 1);
            doc.Set(type.section, report::kNeededHairsKey, std::to_string(numbers[i].neededHairs));
            if (const std::string causes = OneLineValue(page[i].causes); !causes.empty())
                doc.Set(type.section, causesKey, causes);
            if (const std::string advice = OneLineValue(page[i].advice); !advice.empty())
                doc.Set(type.section, adviceKey, advice);
            doc.Set(type.section, report::kPriceKey, std::to_string(numbers[i].price));
        }
    });
    if (!written)
        return {PresetSaveResult::WriteFailed};
    return {};
}

} // namespace settings
