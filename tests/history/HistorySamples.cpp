/*
 * Builds visit records in memory with figures a test can work out by hand; the picture paths are
 * just text and no file or store is touched. The measurement builders set no time of their own:
 * VisitOn stamps it when it puts them into a visit.
 */
#include "tests/history/HistorySamples.h"

#include <cmath>

namespace history_samples {

records::VisitMeasurement Count(const std::string& spot, int hairs, double areaMm2,
                                double scaleRelU, std::vector<double> diameters,
                                const std::string& picture) {
    records::VisitMeasurement m;
    m.kind = records::kDensityKind;
    m.value = hairs / areaMm2;
    // The area goes with the square of the scale, so the scale's relative uncertainty counts
    // twice: 20 hairs over 100 with 0.005 give 0.2 ± 0.002.
    m.uncertainty = m.value * 2 * scaleRelU;
    m.scale = {optics::Magnification::X50,
               scaleRelU > 0 ? optics::ScaleOrigin::Calibrated : optics::ScaleOrigin::Nominal, 9.0,
               9.0 * scaleRelU, scaleRelU > 0 ? "2027-01-01" : ""};
    m.picture = picture.empty() ? "/pictures/" + spot + ".bmp" : picture;
    m.spot = spot;
    // Rows of twenty, 30 apart: i = 24 lands at x 130, y 40.
    for (int i = 0; i < hairs; ++i)
        m.marks.push_back({10.0 + (i % 20) * 30, 10.0 + (i / 20) * 30, "terminal"});
    m.diameters = std::move(diameters);
    return m;
}

records::VisitMeasurement Diameter(const std::string& spot, double meanMm, double uMm,
                                   std::vector<double> singles) {
    records::VisitMeasurement m;
    m.kind = records::kDiameterKind;
    m.value = meanMm;
    m.uncertainty = uMm;
    m.scale = {optics::Magnification::X200, optics::ScaleOrigin::Nominal, 2.2, 0, ""};
    m.picture = "/pictures/" + spot + "-200x.bmp";
    m.spot = spot;
    m.diameters = std::move(singles);
    return m;
}

records::Visit VisitOn(int day, std::vector<records::VisitMeasurement> measurements,
                       const std::string& number) {
    records::Visit v;
    v.number = number.empty() ? "V" + std::to_string(day) : number;
    v.opening.customer = "C1";
    v.opening.customerName = "Zhou Min";
    // The LL keeps the product in 64 bits; a 32-bit int would overflow from day 25.
    v.opening.started = 1798761600000 + day * 86400000LL; // 2027-01-01 UTC
    v.ended = v.opening.started + 1800000;
    for (records::VisitMeasurement& m : measurements) {
        m.made = v.opening.started + 60000;
        v.pictures.push_back({m.picture, m.spot, m.scale.magnification, v.opening.started + 1000});
    }
    // Moved only after the loop, which still stamps and reads the elements.
    v.measurements = std::move(measurements);
    return v;
}

} // namespace history_samples
