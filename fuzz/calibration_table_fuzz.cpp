// Fuzz target of the stored calibrations' table: any text, read. Besides
// the sanitizers it checks what the reader promises: a table it accepts
// holds one row per camera and magnification, each with a plausible scale,
// an ISO date and a picture name inside the store's folder, and written
// again it reads back as the same rows.
#include "fuzz/FuzzCheck.h"
#include "optics/CalibrationStore.h"

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto rows = optics::ParseCalibrationTable(text);
    if (!rows)
        return 0;
    std::set<std::pair<std::string, int>> keys;
    for (const optics::Calibration& c : *rows) {
        Check(keys.insert({c.cameraId, optics::MagnificationIndex(c.magnification)}).second);
        Check(!c.cameraId.empty());
        Check(c.pxPerMm > 0.0 && c.pxPerMmU >= 0.0 && c.divisionMm > 0.0);
        Check(c.pictureWidth > 0 && c.pictureHeight > 0 && c.lines >= 0);
        Check(c.date.size() == 10 && c.date[4] == '-' && c.date[7] == '-');
        Check(c.pictureFile.find('/') == std::string::npos && c.pictureFile != ".." &&
              c.pictureFile != ".");
        Check(c.FieldWidthMm() > 0.0 && std::isfinite(c.FieldWidthMm()));
        Check(std::isfinite(c.FieldWidthMmU()));
    }
    const auto again = optics::ParseCalibrationTable(optics::CalibrationTableText(*rows));
    Check(again && again->size() == rows->size());
    for (size_t i = 0; i < rows->size(); ++i) {
        const optics::Calibration &a = (*rows)[i], &b = (*again)[i];
        Check(a.cameraId == b.cameraId && a.magnification == b.magnification && a.date == b.date);
        Check(a.pxPerMm == b.pxPerMm && a.pxPerMmU == b.pxPerMmU && a.divisionMm == b.divisionMm);
        Check(a.lines == b.lines && a.angleDeg == b.angleDeg && a.pictureFile == b.pictureFile);
        Check(a.pictureWidth == b.pictureWidth && a.pictureHeight == b.pictureHeight);
    }
    return 0;
}
