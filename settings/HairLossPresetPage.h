#pragma once
// The values the hair-loss presets page edits: for each of the twelve types
// the hairs needed, the causes, the advice and the price, in one language.
// Loading and saving without widgets, so the rules are tested directly.

#include "report/HairLossTypes.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

// One type's fields as the page shows them: numbers as their text.
struct HairLossPresetFields {
    std::string neededHairs;
    std::string causes;
    std::string advice;
    std::string price;
};
using HairLossPresetPage = std::array<HairLossPresetFields, report::kHairLossTypeCount>;

inline constexpr size_t kPresetTextBuffer = 2000; // so at most 1999 bytes

// The twelve types of language `languageIndex` as the file holds them:
// numbers "%d" (0 when missing), texts cut to 1999 bytes. A text the file
// has not got in that language is empty; it never reads as a stand-in
// that a save would then store as if it were the shop's own text.
HairLossPresetPage LoadHairLossPresetPage(const std::string& presetsPath, int languageIndex);

// The integer a number field holds: decimal digits with an optional sign,
// nothing else, within the range of int; nullopt otherwise (also empty).
std::optional<int> ParsePresetNumber(std::string_view text);

enum class PresetNumberField { NeededHairs, Price };

struct PresetSaveResult {
    enum Outcome {
        Saved,
        BadNumber,   // nothing written; `typeNumber` and `field` name the field
        WriteFailed, // nothing written: the file could not be written
    } outcome = Saved;
    int typeNumber = 0; // 1..12
    PresetNumberField field = PresetNumberField::NeededHairs;
};

// Checks every number field first, in the order of the page (type 1's
// hairs and price, then type 2's, ...): the first one that holds no
// integer stops the save before anything is written. Then all values go
// into the file in one atomic write, each into its type's section:
// NEED_HAIRS ("%d"), the causes as REASON<L>, the advice as SUGGESTION<L>,
// PRICES ("%d"). Only the language's own text keys are written; an empty
// text writes nothing, so the key keeps what it held. Texts go in as one
// line each (OneLineValue).
PresetSaveResult SaveHairLossPresetPage(const std::string& presetsPath, int languageIndex,
                                        const HairLossPresetPage& page);

} // namespace settings
