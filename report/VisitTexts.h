#pragma once
// What the pages and windows say of the customer's visits, in the
// program's language: spots, visit times, figures with their 95 %
// interval, scales, and one line per spot with its change since the last
// visit and whether that change is larger than the measurement's own
// uncertainty.

#include "records/VisitRecord.h"
#include "report/ProgressSeries.h"
#include "report/VisitChanges.h"

#include <QString>
#include <QStringList>
#include <string>

namespace report {

// A named spot's text, a typed spot as typed, "IDS_SPOT_NONE" for none.
QString SpotName(const std::string& stored);

// Local time, "2027-01-04 10:40".
QString VisitTimeText(records::VisitTime time);

QString FigureName(ProgressFigure figure);
// "/mm²", "mm", "%".
QString FigureUnit(ProgressFigure figure);
// The value alone in the figure's form: "1.21", "0.071", "12 %".
QString FigureNumber(ProgressFigure figure, double value);
// "1.21 ± 0.24" (the 95 % interval); "1.21 (± not known)" when the
// uncertainty is 0.
QString FigureText(ProgressFigure figure, const analysis::Figure& f);

// "nominal", "calibrated 2027-01-03".
QString ScaleText(const records::VisitScale& scale);

// Where the lines are shown: a window says with each ± what it means, a
// page that says it once leaves it out.
enum class ConfidenceSaid { WithEachLine, OnThePage };
// "Crown, density: 1.21 → 1.48 (+0.27 ± 0.19, 95 %): larger than the
// measurement uncertainty" (without ", 95 %" on a page that says it).
QString ChangeLine(const std::string& spot, ProgressFigure figure, const FigureChange& change,
                   ConfidenceSaid said = ConfidenceSaid::WithEachLine);
// Every line of every spot's changes, density, mean diameter, thin hairs.
QStringList ChangeLines(const std::vector<SpotChange>& changes,
                        ConfidenceSaid said = ConfidenceSaid::WithEachLine);

// One line per spot, its density and mean diameter, for a page: "Crown:
// Density 1.21 → 1.48 /mm² (+0.27 ± 0.19), beyond its uncertainty; Mean
// diameter ..." (the ± of 95 %, which the page says once). Spots with
// neither give no line.
QStringList SpotChangeLines(const std::vector<SpotChange>& changes);

} // namespace report
