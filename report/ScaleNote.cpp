/*
 * Builds the note on scales and confidence from the scales a page used, taking every wording
 * through the caller's text function. Repeated scales are reduced first, and both lines are then
 * made from that reduced list, so they speak of the same scales.
 */
#include "report/ScaleNote.h"

#include "optics/Scale.h"

#include <algorithm>

namespace report {

namespace {

std::string Replaced(std::string text, std::string_view placeholder, const std::string& value) {
    // Only the first occurrence is replaced; a text without the placeholder comes back unchanged,
    // so a translation may leave the date out.
    const size_t at = text.find(placeholder);
    if (at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

} // namespace

ScaleUsed UsedScale(const optics::Scale& scale) {
    return {scale.GetMagnification(), scale.IsCalibrated(), scale.CalibrationDate()};
}

std::string ScaleOriginText(const ScaleUsed& scale, const LanguageText& text) {
    if (!scale.calibrated)
        return text("IDS_SCALE_NOTE_NOMINAL");
    return Replaced(text("IDS_SCALE_NOTE_CALIBRATED"), "%1", scale.date);
}

std::string ConfidenceText(bool nominalAmongThem, const LanguageText& text) {
    return text(nominalAmongThem ? "IDS_PLUSMINUS_95_NOMINAL" : "IDS_PLUSMINUS_95");
}

std::string ScaleNote(const std::vector<ScaleUsed>& scales, const LanguageText& text) {
    // Equality covers magnification, calibration and date, so one magnification calibrated on two
    // dates stays as two entries.
    std::vector<ScaleUsed> distinct;
    for (const ScaleUsed& s : scales)
        if (std::find(distinct.begin(), distinct.end(), s) == distinct.end())
            distinct.push_back(s);
    if (distinct.empty())
        return {};
    std::string line;
    if (distinct.size() == 1) {
        line = ScaleOriginText(distinct.front(), text);
    } else {
        for (const ScaleUsed& s : distinct) {
            if (!line.empty())
                line += " · ";
            line += std::string(optics::MagnificationText(s.magnification)) + ": " +
                    ScaleOriginText(s, text);
        }
    }
    // One nominal scale among several is enough to switch the whole page to the nominal wording.
    const bool nominal = std::any_of(distinct.begin(), distinct.end(),
                                     [](const ScaleUsed& s) { return !s.calibrated; });
    return line + "\n" + ConfidenceText(nominal, text);
}

} // namespace report
