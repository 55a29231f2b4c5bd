#pragma once
// What the examination holds, as a visit keeps it (records/VisitRecord.h):
// the findings by name, a scale, the kind of a measurement. Pure.

#include "optics/Scale.h"
#include "records/VisitRecord.h"
#include "session/ExamFindings.h"
#include "session/Produced.h"

#include <string>

namespace session {

class ExamSession;

// The findings' whole texts and pictures by name ("hair_loss", "density",
// "diameter", "length", "symptom_1" .. "symptom_5", and the density count's
// "diameter_spread"; empty ones left out), with the problems and products
// in order.
records::VisitFindings VisitFindingsOf(const ExamFindings& findings);

records::VisitScale VisitScaleOf(const optics::Scale& scale);

// records::kDensityKind, kDiameterKind, kLengthKind.
const char* MeasurementKindKey(MeasurementKind kind);

// A measurement of `session` as the visit keeps it: the scale of the
// session's camera at its magnification, its measured picture with the
// spot that picture has now, its marks and diameters; made at `made`.
records::VisitMeasurement VisitMeasurementOf(const ExamSession& session, const Measurement& m,
                                             records::VisitTime made);

// This examination as a visit so far (no number, no times of its steps):
// customer, folder, camera and scales, pictures with their spots,
// measurements and findings. The overall report compares it with the
// visit before.
records::Visit VisitSoFar(const ExamSession& session);

} // namespace session
