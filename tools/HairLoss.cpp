#include "tools/HairLoss.h"

#include "platform/IniProfile.h"

namespace tools {

namespace {

constexpr int kPictureWidthDlu = 47;
constexpr int kPictureHeightDlu = 43;
constexpr int kCaptionWidthDlu = 48;
constexpr int kCaptionHeightDlu = 14;
constexpr int kCaptionGapDlu = 45; // from the picture's top to its caption's
constexpr std::array<int, 2> kColumnXDlu{20, 81};
constexpr std::array<int, 6> kRowYDlu{31, 99, 167, 235, 303, 371};

bool ValidNumber(int number) {
    return number >= 1 && number <= kHairLossTypeCount;
}

} // namespace

const std::array<HairLossType, kHairLossTypeCount>& HairLossTypes() {
    static const std::array<HairLossType, kHairLossTypeCount> kTypes{{
        {1, "MAN1", "IDS_MAN1", 1103, 308, 1255, 500, 10000},
        {2, "MAN2", "IDS_MAN2", 1104, 309, 1256, 1000, 20000},
        {3, "MAN3", "IDS_MAN3", 1105, 310, 1257, 2000, 40000},
        {4, "MAN4", "IDS_MAN4", 1106, 311, 1258, 3000, 60000},
        {5, "MAN5", "IDS_MAN5", 1107, 312, 1259, 5000, 100000},
        {6, "MAN6", "IDS_MAN6", 1108, 313, 1260, 10000, 200000},
        {7, "MAN7", "IDS_MAN7", 1109, 314, 1261, 20000, 400000},
        {8, "MAN8", "IDS_MAN8", 1110, 315, 1262, 30000, 600000},
        {9, "WOMAN1", "IDS_WOMAN1", 1111, 316, 1263, 2000, 40000},
        {10, "WOMAN2", "IDS_WOMAN2", 1112, 317, 1264, 5000, 100000},
        {11, "WOMAN3", "IDS_WOMAN3", 1113, 318, 1265, 10000, 200000},
        {12, "WOMAN4", "IDS_WOMAN4", 1114, 319, 1266, 30000, 600000},
    }};
    return kTypes;
}

const HairLossType* HairLossTypeOf(int number) {
    return ValidNumber(number) ? &HairLossTypes()[static_cast<size_t>(number - 1)] : nullptr;
}

QRect HairLossPictureRectDlu(int number) {
    if (!ValidNumber(number))
        return {};
    const int index = number - 1;
    return QRect(kColumnXDlu[static_cast<size_t>(index % 2)],
                 kRowYDlu[static_cast<size_t>(index / 2)], kPictureWidthDlu, kPictureHeightDlu);
}

QRect HairLossCaptionRectDlu(int number) {
    const QRect picture = HairLossPictureRectDlu(number);
    if (picture.isNull())
        return {};
    return QRect(picture.x(), picture.y() + kCaptionGapDlu, kCaptionWidthDlu, kCaptionHeightDlu);
}

int HairLossTypeAt(QPoint windowPoint, const std::array<QRect, kHairLossTypeCount>& pictureRects) {
    for (size_t i = 0; i < pictureRects.size(); ++i)
        if (pictureRects[i].contains(windowPoint))
            return static_cast<int>(i) + 1;
    return 0;
}

HairLossPreset ReadHairLossPreset(const std::string& presetsPath, int number, int languageIndex) {
    HairLossPreset preset;
    const HairLossType* type = HairLossTypeOf(number);
    if (!type) {
        preset.causes = kPresetTextMissing;
        preset.advice = kPresetTextMissing;
        return preset;
    }
    const std::string language = std::to_string(languageIndex);
    preset.neededHairs = platform::ReadIniInt(presetsPath, type->section, "NEED_HAIRS", 0);
    preset.price = platform::ReadIniInt(presetsPath, type->section, "PRICES", 0);
    preset.causes = platform::ReadIniString(presetsPath, type->section, "REASON" + language,
                                            kPresetTextMissing, kPresetTextBuffer);
    preset.advice = platform::ReadIniString(presetsPath, type->section, "SUGGESTION" + language,
                                            kPresetTextMissing, kPresetTextBuffer);
    return preset;
}

std::optional<HairLossSaveTexts> HairLossSave(int number, int neededHairs, const TextLookup& text) {
    const HairLossType* type = HairLossTypeOf(number);
    if (!type)
        return std::nullopt;
    return HairLossSaveTexts{text(type->captionKey),
                             text("IDS_TFMD_NEED_HAIRS") + ":" + FormatInt(neededHairs)};
}

} // namespace tools
