#include "session/Produced.h"

#include <cmath>

namespace session {

Measurement MeasuredWith(MeasurementKind kind, double value, const optics::Scale& scale,
                         std::string picture) {
    // A density counts hairs over an area, the area goes with the square of
    // the scale: twice the relative uncertainty.
    const double relative =
        kind == MeasurementKind::Density ? 2 * scale.RelativeU() : scale.RelativeU();
    return MeasuredWith(kind, value, std::abs(value) * relative, scale, std::move(picture));
}

Measurement MeasuredWith(MeasurementKind kind, double value, double uncertainty,
                         const optics::Scale& scale, std::string picture) {
    Measurement m;
    m.kind = kind;
    m.value = value;
    m.uncertainty = uncertainty;
    m.magnification = scale.GetMagnification();
    m.scaleOrigin = scale.Origin();
    m.scaleDate = scale.CalibrationDate();
    m.picture = std::move(picture);
    return m;
}

} // namespace session
