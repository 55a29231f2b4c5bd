#include "report/HairLossTypes.h"

namespace report {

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
    if (number < 1 || number > kHairLossTypeCount)
        return nullptr;
    return &HairLossTypes()[static_cast<size_t>(number - 1)];
}

std::string PresetCausesKey(int languageIndex) {
    return "REASON" + std::to_string(languageIndex);
}

std::string PresetAdviceKey(int languageIndex) {
    return "SUGGESTION" + std::to_string(languageIndex);
}

} // namespace report
