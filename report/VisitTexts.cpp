/*
 * Builds the texts for spots, times, figures, scales and changes from stored values and the
 * language table. Decimals and Shown fix the form of a number for each figure, and the other
 * functions go through them, so a value, its interval and its change agree in digits and scale.
 * WordsOf prepares the pieces of one change; ChangeLine and SpotChangeLines put these into their
 * own sentence patterns. Nothing is kept between calls.
 */
#include "report/VisitTexts.h"

#include "analysis/Uncertainty.h"
#include "records/VisitSpots.h"
#include "shell/Language.h"

#include <QDateTime>

namespace report {

namespace {

// Digits after the point; the thin share is shown in whole percent.
int Decimals(ProgressFigure figure) {
    return figure == ProgressFigure::Density ? 2 : figure == ProgressFigure::MeanDiameter ? 3 : 0;
}

// Shares are stored as 0 to 1 and shown as percent, so 0.12 becomes 12. Uncertainties and
// differences need the same factor as the value they stand beside.
double Shown(ProgressFigure figure, double value) {
    return figure == ProgressFigure::ThinShare ? 100 * value : value;
}

// QString::number writes the minus itself, so only the plus has to be added; zero stays without a
// sign.
QString Signed(ProgressFigure figure, double value) {
    const QString number = QString::number(Shown(figure, value), 'f', Decimals(figure));
    return value > 0 ? "+" + number : number;
}

} // namespace

QString SpotName(const std::string& stored) {
    if (stored.empty())
        return GetLangText("IDS_SPOT_NONE");
    // An empty key means the name is not one the language table knows, so it is shown as it was
    // stored.
    const std::string key = records::SpotTextKey(stored);
    return key.empty() ? QString::fromStdString(stored) : GetLangText(key);
}

QString VisitTimeText(records::VisitTime time) {
    // The stored time counts milliseconds since 1970 in UTC; QDateTime turns it into local time.
    // In the pattern, MM is the month and mm the minute.
    return QDateTime::fromMSecsSinceEpoch(time).toString("yyyy-MM-dd HH:mm");
}

QString FigureName(ProgressFigure figure) {
    switch (figure) {
    case ProgressFigure::Density:
        return GetLangText("IDS_FIGURE_DENSITY");
    case ProgressFigure::MeanDiameter:
        return GetLangText("IDS_FIGURE_DIAMETER");
    case ProgressFigure::ThinShare:
        return GetLangText("IDS_FIGURE_THIN");
    }
    return {};
}

QString FigureUnit(ProgressFigure figure) {
    switch (figure) {
    case ProgressFigure::Density:
        return GetLangText("IDS_UNIT_DENSITY");
    case ProgressFigure::MeanDiameter:
        return GetLangText("IDS_UNIT_MM");
    case ProgressFigure::ThinShare:
        return QStringLiteral("%");
    }
    return {};
}

QString FigureNumber(ProgressFigure figure, double value) {
    const QString number = QString::number(Shown(figure, value), 'f', Decimals(figure));
    return figure == ProgressFigure::ThinShare ? number + " %" : number;
}

QString FigureText(ProgressFigure figure, const analysis::Figure& f) {
    const QString value = QString::number(Shown(figure, f.value), 'f', Decimals(figure));
    const QString suffix = figure == ProgressFigure::ThinShare ? " %" : "";
    // Without a known uncertainty an interval of ± 0 would claim a perfect measurement, so words
    // take its place.
    if (f.u <= 0)
        return value + suffix + " (" + GetLangText("IDS_UNCERTAINTY_UNKNOWN") + ")";
    // The standard uncertainty is widened to the 95 % half-width before it is scaled and rounded.
    // For a share the percent sign follows once, after both numbers.
    return value + " ± " +
           QString::number(Shown(figure, analysis::kCoverage95 * f.u), 'f', Decimals(figure)) +
           suffix;
}

QString ScaleText(const records::VisitScale& scale) {
    // Any origin other than Calibrated reads as nominal, and its date is not shown.
    if (scale.origin == optics::ScaleOrigin::Calibrated)
        return GetLangText("IDS_VISIT_SCALE_CALIBRATED").arg(QString::fromStdString(scale.date));
    return GetLangText("IDS_VISIT_SCALE_NOMINAL");
}

namespace {

// The pieces of one change, ready to be set into a sentence.
struct ChangeWords {
    QString earlier, later, delta, half, verdict;
};

// The unit goes on the later value alone, as in "1.21" and "1.48 /mm²". FigureNumber already puts
// a percent sign on shares, so their unit is left empty to avoid a second one. A share's delta of
// -0.03 reads "-3", in percentage points.
ChangeWords WordsOf(ProgressFigure figure, const FigureChange& change) {
    const char* verdict = change.verdict == ChangeVerdict::Exceeds  ? "IDS_CHANGE_EXCEEDS"
                          : change.verdict == ChangeVerdict::Within ? "IDS_CHANGE_WITHIN"
                                                                    : "IDS_CHANGE_UNKNOWN";
    const QString unit = figure == ProgressFigure::ThinShare ? "" : " " + FigureUnit(figure);
    // With an unknown spread the half-width means nothing, so a question mark stands in its place.
    const QString half =
        change.verdict == ChangeVerdict::UnknownSpread
            ? QStringLiteral("?")
            : QString::number(Shown(figure, change.change.halfWidth95), 'f', Decimals(figure));
    return {FigureNumber(figure, change.earlier.value),
            FigureNumber(figure, change.later.value) + unit, Signed(figure, change.change.delta),
            half, GetLangText(verdict)};
}

} // namespace

QString ChangeLine(const std::string& spot, ProgressFigure figure, const FigureChange& change,
                   ConfidenceSaid said) {
    const ChangeWords w = WordsOf(figure, change);
    // The language texts must number their placeholders in this order, %1 the spot to %7 the
    // verdict. One arg call fills them all in a single pass, so a "%1" inside a typed spot name is
    // left alone.
    return GetLangText(said == ConfidenceSaid::OnThePage ? "IDS_CHANGE_LINE_ON_PAGE"
                                                         : "IDS_CHANGE_LINE")
        .arg(SpotName(spot), FigureName(figure), w.earlier, w.later, w.delta, w.half, w.verdict);
}

QStringList SpotChangeLines(const std::vector<SpotChange>& changes) {
    QStringList lines;
    for (const SpotChange& c : changes) {
        QStringList parts;
        // Each pair points to a change that may be absent: *change tests for it, **change reads
        // it. The thin share is left out of these lines.
        for (const auto& [figure, change] :
             {std::pair{ProgressFigure::Density, &c.density},
              std::pair{ProgressFigure::MeanDiameter, &c.meanDiameter}}) {
            if (!*change)
                continue;
            const ChangeWords w = WordsOf(figure, **change);
            const ChangeVerdict v = (*change)->verdict;
            // The page uses the short verdict, so the long one in w.verdict is not taken here.
            const char* verdict = v == ChangeVerdict::Exceeds  ? "IDS_CHANGE_EXCEEDS_SHORT"
                                  : v == ChangeVerdict::Within ? "IDS_CHANGE_WITHIN_SHORT"
                                                               : "IDS_CHANGE_UNKNOWN_SHORT";
            parts << GetLangText("IDS_CHANGE_PART")
                         .arg(FigureName(figure), w.earlier, w.later, w.delta, w.half,
                              GetLangText(verdict));
        }
        // A spot with neither change would otherwise give a line with a name and nothing after it.
        if (!parts.isEmpty())
            lines << GetLangText("IDS_CHANGE_SPOT")
                         .arg(SpotName(c.spot), parts.join(GetLangText("IDS_CHANGE_JOIN")));
    }
    return lines;
}

QStringList ChangeLines(const std::vector<SpotChange>& changes, ConfidenceSaid said) {
    QStringList lines;
    for (const SpotChange& c : changes) {
        if (c.density)
            lines << ChangeLine(c.spot, ProgressFigure::Density, *c.density, said);
        if (c.meanDiameter)
            lines << ChangeLine(c.spot, ProgressFigure::MeanDiameter, *c.meanDiameter, said);
        if (c.thinShare)
            lines << ChangeLine(c.spot, ProgressFigure::ThinShare, *c.thinShare, said);
    }
    return lines;
}

} // namespace report
