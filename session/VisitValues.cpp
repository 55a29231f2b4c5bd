#include "session/VisitValues.h"

#include "session/ExamSession.h"

namespace session {

records::VisitFindings VisitFindingsOf(const ExamFindings& findings) {
    records::VisitFindings out;
    const auto put = [](std::map<std::string, std::string>& to, const std::string& name,
                        const std::string& value) {
        if (!value.empty())
            to[name] = value;
    };
    // The whole texts; a result stored without one keeps its item.
    const auto whole = [](const std::string& wholeText, const std::string& item) {
        return wholeText.empty() ? item : wholeText;
    };
    put(out.texts, "hair_loss", whole(findings.HairLossWhole, findings.HairLossText));
    put(out.texts, "density", whole(findings.DensityWhole, findings.DensityText));
    put(out.texts, "diameter", whole(findings.DiameterWhole, findings.DiameterText));
    put(out.texts, "length", whole(findings.LengthWhole, findings.LengthText));
    put(out.texts, "diameter_spread", findings.DiameterSpreadText);
    put(out.pictures, "hair_loss", findings.HairLossPicture);
    put(out.pictures, "density", findings.DensityPicture);
    put(out.pictures, "diameter", findings.DiameterPicture);
    put(out.pictures, "length", findings.LengthPicture);
    for (int i = 0; i < kDetectionCategoryCount; ++i) {
        const std::string name = "symptom_" + std::to_string(i + 1);
        put(out.texts, name,
            whole(findings.SymptomWhole[static_cast<size_t>(i)],
                  findings.SymptomText[static_cast<size_t>(i)]));
        put(out.pictures, name, findings.CategoryPicture[static_cast<size_t>(i)]);
    }
    out.problems = findings.Problems;
    out.products = findings.Products;
    return out;
}

records::VisitScale VisitScaleOf(const optics::Scale& scale) {
    return {scale.GetMagnification(), scale.Origin(), scale.FieldWidthMm(), scale.FieldWidthMmU(),
            scale.CalibrationDate()};
}

const char* MeasurementKindKey(MeasurementKind kind) {
    switch (kind) {
    case MeasurementKind::Density:
        return records::kDensityKind;
    case MeasurementKind::Diameter:
        return records::kDiameterKind;
    case MeasurementKind::Length:
        return records::kLengthKind;
    }
    return records::kDensityKind;
}

records::VisitMeasurement VisitMeasurementOf(const ExamSession& session, const Measurement& m,
                                             records::VisitTime made) {
    records::VisitMeasurement row;
    row.kind = MeasurementKindKey(m.kind);
    row.value = m.value;
    row.uncertainty = m.uncertainty;
    row.scale = VisitScaleOf(session.ScaleAt(m.magnification));
    row.scale.origin = m.scaleOrigin;
    row.picture = m.measuredPicture;
    row.resultPicture = m.picture;
    row.spot = session.SpotOf(row.picture).value_or(std::string());
    for (const MeasurementMark& mark : m.marks)
        row.marks.push_back({mark.x, mark.y, mark.kind});
    row.diameters = m.diametersMm;
    row.made = made;
    return row;
}

records::Visit VisitSoFar(const ExamSession& session) {
    records::Visit visit;
    visit.opening.customer = session.Customer().Number;
    visit.opening.customerName = session.Customer().Name;
    visit.opening.folder = session.CustomerFolder();
    visit.opening.camera = session.CameraId();
    for (const ExamPicture& p : session.Pictures())
        visit.pictures.push_back(
            {p.path, p.spot.value_or(std::string()), session.CurrentMagnification(), 0});
    for (const Measurement& m : session.Measurements())
        visit.measurements.push_back(VisitMeasurementOf(session, m, 0));
    visit.findings = VisitFindingsOf(session.Findings());
    return visit;
}

} // namespace session
