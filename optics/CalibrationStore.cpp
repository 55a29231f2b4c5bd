#include "optics/CalibrationStore.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SafeFileName.h"
#include "platform/UniqueFileName.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace optics {

namespace {

constexpr std::string_view kFolder = "Calibrations";
constexpr std::string_view kTable = "calibrations.tsv";
constexpr std::string_view kFirstLine = "# mirendo calibrations 1";
constexpr std::string_view kColumns =
    "camera\tmagnification\tdate\twidth\theight\tpx_per_mm\tpx_per_mm_u\tdivision_mm\tlines\t"
    "angle_deg\tpicture";
constexpr size_t kFieldCount = 11;

// Camera ids and file names are kept apart from the table's tabs and line
// ends by backslash escapes.
std::string Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::optional<std::string> Unescaped(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\':
            out += '\\';
            break;
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    return out;
}

std::string Number(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

template <typename T> std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value))
            return std::nullopt;
    return value;
}

std::vector<std::string_view> Split(std::string_view line, char by) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = line.find(by, start);
        parts.push_back(line.substr(start, at == std::string_view::npos ? line.npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

bool IsIsoDate(std::string_view d) {
    if (d.size() != 10 || d[4] != '-' || d[7] != '-')
        return false;
    for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (d[i] < '0' || d[i] > '9')
            return false;
    return true;
}

// Figures no camera gives are a damaged or hand-made table, not a scale.
bool Plausible(const Calibration& c) {
    constexpr int kMaxSide = 100000;
    return c.pictureWidth > 0 && c.pictureWidth <= kMaxSide && c.pictureHeight > 0 &&
           c.pictureHeight <= kMaxSide && c.pxPerMm >= 1.0 && c.pxPerMm <= 1e5 &&
           c.pxPerMmU >= 0.0 && c.pxPerMmU < c.pxPerMm && c.divisionMm > 0.0 &&
           c.divisionMm <= 10.0 && c.lines >= 0 && std::fabs(c.angleDeg) <= 360.0;
}

std::optional<Calibration> ParseRow(std::string_view line) {
    const std::vector<std::string_view> f = Split(line, '\t');
    if (f.size() != kFieldCount)
        return std::nullopt;
    Calibration c;
    const auto camera = Unescaped(f[0]);
    const auto picture = Unescaped(f[10]);
    if (!camera || camera->empty() || !picture)
        return std::nullopt;
    c.cameraId = *camera;
    c.pictureFile = *picture;
    if (f[1] == "50X")
        c.magnification = Magnification::X50;
    else if (f[1] == "200X")
        c.magnification = Magnification::X200;
    else
        return std::nullopt;
    if (!IsIsoDate(f[2]))
        return std::nullopt;
    c.date = std::string(f[2]);
    const auto width = ParseNumber<int>(f[3]), height = ParseNumber<int>(f[4]);
    const auto px = ParseNumber<double>(f[5]), pxU = ParseNumber<double>(f[6]);
    const auto division = ParseNumber<double>(f[7]);
    const auto lines = ParseNumber<int>(f[8]);
    const auto angle = ParseNumber<double>(f[9]);
    if (!width || !height || !px || !pxU || !division || !lines || !angle)
        return std::nullopt;
    c.pictureWidth = *width;
    c.pictureHeight = *height;
    c.pxPerMm = *px;
    c.pxPerMmU = *pxU;
    c.divisionMm = *division;
    c.lines = *lines;
    c.angleDeg = *angle;
    if (!Plausible(c))
        return std::nullopt;
    // A picture name never leads out of the store's folder.
    if (c.pictureFile.find('/') != std::string::npos || c.pictureFile == "." ||
        c.pictureFile == "..")
        return std::nullopt;
    return c;
}

bool SameKey(const Calibration& c, const std::string& cameraId, Magnification m) {
    return c.cameraId == cameraId && c.magnification == m;
}

} // namespace

double Calibration::FieldWidthMm() const {
    return pxPerMm > 0.0 ? pictureWidth / pxPerMm : 0.0;
}

double Calibration::FieldWidthMmU() const {
    return pxPerMm > 0.0 ? FieldWidthMm() * pxPerMmU / pxPerMm : 0.0;
}

Scale Calibration::ToScale() const {
    return Scale::Calibrated(magnification, FieldWidthMm(), FieldWidthMmU(), date);
}

std::string CalibrationTableText(const std::vector<Calibration>& calibrations) {
    std::string text;
    text += kFirstLine;
    text += "\n";
    text += kColumns;
    text += "\n";
    for (const Calibration& c : calibrations) {
        text += Escaped(c.cameraId) + "\t" + std::string(MagnificationText(c.magnification)) +
                "\t" + c.date + "\t" + std::to_string(c.pictureWidth) + "\t" +
                std::to_string(c.pictureHeight) + "\t" + Number(c.pxPerMm) + "\t" +
                Number(c.pxPerMmU) + "\t" + Number(c.divisionMm) + "\t" + std::to_string(c.lines) +
                "\t" + Number(c.angleDeg) + "\t" + Escaped(c.pictureFile) + "\n";
    }
    return text;
}

std::optional<std::vector<Calibration>> ParseCalibrationTable(std::string_view text) {
    std::vector<std::string_view> lines = Split(text, '\n');
    if (lines.size() < 2 || lines[0] != kFirstLine || lines[1] != kColumns)
        return std::nullopt;
    std::vector<Calibration> calibrations;
    for (size_t i = 2; i < lines.size(); ++i) {
        if (lines[i].empty() && i + 1 == lines.size())
            break; // the final line end
        auto row = ParseRow(lines[i]);
        if (!row)
            return std::nullopt;
        // One per camera and magnification: a later row would replace.
        std::erase_if(calibrations, [&](const Calibration& c) {
            return SameKey(c, row->cameraId, row->magnification);
        });
        calibrations.push_back(std::move(*row));
    }
    return calibrations;
}

CalibrationStore::CalibrationStore(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}

std::string CalibrationStore::Folder() const {
    return platform::JoinPath(dataFolder_, kFolder);
}

std::string CalibrationStore::TablePath() const {
    return platform::JoinPath(Folder(), kTable);
}

std::string CalibrationStore::PicturePath(const Calibration& calibration) const {
    return platform::JoinPath(Folder(), calibration.pictureFile);
}

bool CalibrationStore::Load() {
    calibrations_.clear();
    const std::string path = TablePath();
    if (!platform::FileExists(path))
        return true;
    std::string text;
    if (!platform::ReadWholeFile(path, text)) {
        platform::Log(platform::LogLevel::Error, "calibration", "cannot read " + path);
        return false;
    }
    auto parsed = ParseCalibrationTable(text);
    if (!parsed) {
        platform::Log(platform::LogLevel::Error, "calibration",
                      path + " is not a table of calibrations; the nominal scales stand");
        return false;
    }
    calibrations_ = std::move(*parsed);
    return true;
}

std::optional<Calibration> CalibrationStore::Find(const std::string& cameraId,
                                                  Magnification m) const {
    for (const Calibration& c : calibrations_)
        if (SameKey(c, cameraId, m))
            return c;
    return std::nullopt;
}

std::optional<Calibration> CalibrationStore::Latest(Magnification m) const {
    // Rows keep the order they were saved in.
    for (auto c = calibrations_.rbegin(); c != calibrations_.rend(); ++c)
        if (c->magnification == m)
            return *c;
    return std::nullopt;
}

bool CalibrationStore::WriteTable(const std::vector<Calibration>& calibrations) const {
    return platform::WriteFileAtomically(TablePath(), CalibrationTableText(calibrations));
}

bool CalibrationStore::Save(Calibration calibration, std::string_view pictureBytes) {
    if (calibration.cameraId.empty() || !IsIsoDate(calibration.date) || !Plausible(calibration))
        return false;
    if (platform::MakeWritableFolder(Folder()) != 0) {
        platform::Log(platform::LogLevel::Error, "calibration", "cannot write " + Folder());
        return false;
    }
    const std::string stem = platform::SafeFileNameComponent(
        calibration.cameraId + "_" + std::string(MagnificationText(calibration.magnification)) +
        "_" + calibration.date);
    const auto picture = platform::CreateUniqueFile(Folder(), stem, ".jpg", pictureBytes);
    if (!picture) {
        platform::Log(platform::LogLevel::Error, "calibration",
                      "cannot store the calibration picture in " + Folder());
        return false;
    }
    calibration.pictureFile = platform::FileNameOf(*picture);
    std::vector<Calibration> next = calibrations_;
    const auto earlier = Find(calibration.cameraId, calibration.magnification);
    std::erase_if(next, [&](const Calibration& c) {
        return SameKey(c, calibration.cameraId, calibration.magnification);
    });
    next.push_back(calibration);
    if (!WriteTable(next)) {
        ::unlink(picture->c_str());
        return false;
    }
    calibrations_ = std::move(next);
    if (earlier && earlier->pictureFile != calibration.pictureFile)
        ::unlink(PicturePath(*earlier).c_str());
    return true;
}

bool CalibrationStore::Remove(const std::string& cameraId, Magnification m) {
    const auto earlier = Find(cameraId, m);
    if (!earlier)
        return true;
    std::vector<Calibration> next = calibrations_;
    std::erase_if(next, [&](const Calibration& c) { return SameKey(c, cameraId, m); });
    if (!WriteTable(next))
        return false;
    calibrations_ = std::move(next);
    ::unlink(PicturePath(*earlier).c_str());
    return true;
}

Scale CalibrationStore::ScaleFor(const std::string& cameraId, Magnification m) const {
    if (const auto c = Find(cameraId, m))
        return c->ToScale();
    return Scale::Nominal(m);
}

} // namespace optics
