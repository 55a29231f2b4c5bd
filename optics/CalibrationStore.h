#pragma once
// The stored calibrations: one per camera and magnification, each with its
// date, the figures it was made from and the micrometer picture, in a small
// table of the data folder ("Calibrations/calibrations.tsv", the pictures
// beside it). Every change rewrites the table atomically (a crash or a kill
// during the write leaves the table as it was), and the store is the scale
// book the examination asks: a camera's calibrated scale where the store
// holds one, the nominal scale otherwise.

#include "optics/ScaleBook.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace optics {

struct Calibration {
    std::string cameraId; // as capture/ names the camera ("usb:1b3f:2247:0001")
    Magnification magnification = Magnification::X50;
    std::string date; // ISO 8601, "2027-01-03"
    int pictureWidth = 0, pictureHeight = 0;
    double pxPerMm = 0.0, pxPerMmU = 0.0; // as measured on that picture
    double divisionMm = 0.0;              // the slide's division the operator entered
    int lines = 0;                        // division lines in the fit
    double angleDeg = 0.0;
    std::string pictureFile; // file name in the store's folder

    // The width of scalp the whole picture shows, and its standard
    // uncertainty.
    double FieldWidthMm() const;
    double FieldWidthMmU() const;
    Scale ToScale() const;
};

class CalibrationStore final : public ScaleBook {
public:
    explicit CalibrationStore(std::string dataFolder);

    // Reads the table; a missing table is an empty store. False (and the
    // store left empty) when the table cannot be read or is not one; the
    // failure is logged.
    [[nodiscard]] bool Load();

    const std::vector<Calibration>& All() const { return calibrations_; }
    std::optional<Calibration> Find(const std::string& cameraId, Magnification m) const;
    // The calibration made last at `m`, of any camera (for scripts that
    // name no camera).
    std::optional<Calibration> Latest(Magnification m) const;

    // Stores `calibration` with its picture (`pictureBytes`, a whole JPEG
    // file), replacing the camera's earlier one at that magnification. The
    // picture is written first under a name of its own, then the table;
    // the earlier picture is removed last. False when anything failed: the
    // table then still holds what it held.
    [[nodiscard]] bool Save(Calibration calibration, std::string_view pictureBytes);
    // Deletes the camera's calibration at `m`, with its picture.
    [[nodiscard]] bool Remove(const std::string& cameraId, Magnification m);

    Scale ScaleFor(const std::string& cameraId, Magnification m) const override;

    std::string Folder() const;
    std::string TablePath() const;
    std::string PicturePath(const Calibration& calibration) const;

private:
    [[nodiscard]] bool WriteTable(const std::vector<Calibration>& calibrations) const;

    std::string dataFolder_;
    std::vector<Calibration> calibrations_;
};

// The table's text and its reading (apart, for tests and fuzzing).
std::string CalibrationTableText(const std::vector<Calibration>& calibrations);
std::optional<std::vector<Calibration>> ParseCalibrationTable(std::string_view text);

} // namespace optics
