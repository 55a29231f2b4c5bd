#pragma once
// What a page with measurements says of them once: which scale they were
// measured with ("Calibrated 2027-01-03" or "Nominal scale") and what its
// ± means (a 95 % interval; on the nominal scale without the scale's own
// error, which only a calibration states).

#include "optics/Magnification.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace optics {
class Scale;
}

namespace report {

// The current language's text of a key.
using LanguageText = std::function<std::string(std::string_view key)>;

// A scale a page's figures were measured with.
struct ScaleUsed {
    optics::Magnification magnification = optics::Magnification::X50;
    bool calibrated = false;
    std::string date; // of the calibration
    bool operator==(const ScaleUsed&) const = default;
};
ScaleUsed UsedScale(const optics::Scale& scale);

// "Calibrated 2027-01-03" ("IDS_SCALE_NOTE_CALIBRATED") or "Nominal scale"
// ("IDS_SCALE_NOTE_NOMINAL").
std::string ScaleOriginText(const ScaleUsed& scale, const LanguageText& text);

// "± : 95 % interval" ("IDS_PLUSMINUS_95"); with a nominal scale among
// them "IDS_PLUSMINUS_95_NOMINAL" (the scale's own error left out).
std::string ConfidenceText(bool nominalAmongThem, const LanguageText& text);

// The two lines of the note: the scales (one scale: its origin; several:
// "50X: <origin> · 200X: <origin>", each once, in the order given) and the
// confidence. Empty for no scale.
std::string ScaleNote(const std::vector<ScaleUsed>& scales, const LanguageText& text);

} // namespace report
