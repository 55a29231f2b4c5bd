#include "records/VisitSpots.h"

#include "records/VisitRecord.h"

#include <QString>
#include <iterator>

namespace records {

namespace {

bool SameText(const QString& a, const std::string& b) {
    return a.compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

// The text key of each named spot, in the order of kSpotKeys.
constexpr const char* kSpotTextKeys[] = {"IDS_SPOT_FRONT",       "IDS_SPOT_CROWN",
                                         "IDS_SPOT_LEFT_TEMPLE", "IDS_SPOT_RIGHT_TEMPLE",
                                         "IDS_SPOT_BACK",        "IDS_SPOT_PARTING"};
static_assert(std::size(kSpotTextKeys) == std::size(kSpotKeys));

} // namespace

std::vector<std::string> NamedSpots() {
    return {std::begin(kSpotKeys), std::end(kSpotKeys)};
}

std::string SpotTextKey(std::string_view stored) {
    for (size_t i = 0; i < std::size(kSpotKeys); ++i)
        if (stored == kSpotKeys[i])
            return kSpotTextKeys[i];
    return {};
}

std::string SpotKeyOf(std::string_view typed, const SpotTextOf& textOf) {
    const QString text =
        QString::fromUtf8(typed.data(), static_cast<qsizetype>(typed.size())).trimmed();
    if (text.isEmpty() || SameText(text, textOf("IDS_SPOT_NONE")))
        return {};
    for (const std::string& spot : NamedSpots())
        if (SameText(text, textOf(SpotTextKey(spot))) || SameText(text, spot))
            return spot;
    return text.toStdString();
}

} // namespace records
