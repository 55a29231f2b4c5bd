#pragma once
// The twelve hair-loss types (eight for men, four for women) and the keys
// under which the presets file keeps each type's values: the hair-loss
// window reads them, the presets editor of the settings window writes them.

#include <array>
#include <string>

namespace report {

inline constexpr int kHairLossTypeCount = 12;

struct HairLossType {
    int number;             // 1..12
    const char* section;    // "MAN1" .. "MAN8", "WOMAN1" .. "WOMAN4"
    const char* captionKey; // "IDS_MAN1" .. "IDS_WOMAN4"
    int pictureControlId;   // 1103 .. 1114
    int bitmapId;           // 308 .. 319
    int captionControlId;   // 1255 .. 1266
    int templateNeededHairs;
    int templatePrice;
};

// The twelve types in order (index = number - 1).
const std::array<HairLossType, kHairLossTypeCount>& HairLossTypes();
// The type of number 1..12; nullptr for any other number.
const HairLossType* HairLossTypeOf(int number);

// Keys of a type's section: the two numbers, and the causes and advice
// texts of language `languageIndex` ("REASON<i>", "SUGGESTION<i>").
inline constexpr const char* kNeededHairsKey = "NEED_HAIRS";
inline constexpr const char* kPriceKey = "PRICES";
std::string PresetCausesKey(int languageIndex);
std::string PresetAdviceKey(int languageIndex);

} // namespace report
