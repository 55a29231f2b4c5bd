#include "history/ProgressChart.h"

#include "analysis/Uncertainty.h"
#include "records/VisitSpots.h"
#include "report/VisitTexts.h"
#include "shell/Language.h"

#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <algorithm>

namespace history {

namespace {

constexpr qint64 kDayMs = 86400000;

// Named spots keep their colour on every chart; typed spots take the rest.
const QColor kColours[] = {QColor(31, 119, 180),  QColor(214, 39, 40),   QColor(44, 160, 44),
                           QColor(148, 103, 189), QColor(255, 127, 14),  QColor(23, 190, 207),
                           QColor(140, 86, 75),   QColor(227, 119, 194), QColor(127, 127, 127)};

double Shown(report::ProgressFigure figure, double value) {
    return figure == report::ProgressFigure::ThinShare ? 100 * value : value;
}

} // namespace

ProgressChart::ProgressChart(QWidget* parent) : QChartView(parent) {
    setRenderHint(QPainter::Antialiasing);
    setObjectName("progressChart");
    // A picture to read, with nothing to do by the keyboard: Tab passes it.
    setFocusPolicy(Qt::NoFocus);
    chart()->setBackgroundRoundness(0);
    chart()->setMargins(QMargins(4, 4, 4, 4));
}

QColor ProgressChart::ColourOf(const std::string& spot) const {
    const std::vector<std::string> named = records::NamedSpots();
    const auto at = std::find(named.begin(), named.end(), spot);
    if (at != named.end())
        return kColours[at - named.begin()];
    const auto typed = std::find(spots_.begin(), spots_.end(), spot);
    return kColours[(named.size() + static_cast<size_t>(typed - spots_.begin())) %
                    std::size(kColours)];
}

void ProgressChart::Show(report::ProgressFigure figure,
                         const std::vector<report::ProgressSeries>& series) {
    figure_ = figure;
    spots_.clear();
    bars_ = 0;
    auto* chart = new QChart;
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    QFont font = this->font();
    font.setPixelSize(12);
    chart->setTitleFont(font);
    if (series.empty()) {
        chart->setTitle(GetLangText("IDS_HISTORY_NO_FIGURES"));
        chart->legend()->hide();
        Replace(chart);
        return;
    }
    records::VisitTime first = series.front().points.front().time, last = first;
    double low = 0, high = 0;
    bool any = false;
    for (const report::ProgressSeries& s : series) {
        spots_.push_back(s.spot);
        for (const report::ProgressPoint& p : s.points) {
            first = std::min(first, p.time);
            last = std::max(last, p.time);
            const double half = analysis::kCoverage95 * p.figure.u;
            const double lo = Shown(figure, p.figure.value - half);
            const double hi = Shown(figure, p.figure.value + half);
            low = any ? std::min(low, lo) : lo;
            high = any ? std::max(high, hi) : hi;
            any = true;
        }
    }
    // Room around the visits, and at least a month across.
    const qint64 span = std::max<qint64>(last - first, 30 * kDayMs);
    const qint64 from = first - span / 12, to = first + span + span / 12;
    const qint64 capHalf = (to - from) / 160;

    auto* time = new QDateTimeAxis;
    time->setFormat("yyyy-MM-dd");
    time->setRange(QDateTime::fromMSecsSinceEpoch(from), QDateTime::fromMSecsSinceEpoch(to));
    time->setTickCount(5);
    time->setLabelsFont(font);
    auto* values = new QValueAxis;
    const double pad = std::max((high - low) * 0.15, std::abs(high) * 0.05 + 1e-9);
    values->setRange(std::max(0.0, low - pad), high + pad);
    values->setLabelFormat(figure == report::ProgressFigure::Density        ? "%.2f"
                           : figure == report::ProgressFigure::MeanDiameter ? "%.3f"
                                                                            : "%.0f");
    values->setTitleText(report::FigureName(figure) + " (" + report::FigureUnit(figure) + ")");
    values->setTitleFont(font);
    values->setLabelsFont(font);
    chart->addAxis(time, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);

    const auto attach = [&](QXYSeries* s) {
        chart->addSeries(s);
        s->attachAxis(time);
        s->attachAxis(values);
    };
    for (const report::ProgressSeries& s : series) {
        const QColor colour = ColourOf(s.spot);
        auto* line = new QLineSeries;
        line->setName(report::SpotName(s.spot));
        line->setPen(QPen(colour, 2));
        auto* dots = new QScatterSeries;
        dots->setColor(colour);
        dots->setBorderColor(colour);
        dots->setMarkerSize(8);
        for (const report::ProgressPoint& p : s.points) {
            const double v = Shown(figure, p.figure.value);
            line->append(static_cast<qreal>(p.time), v);
            dots->append(static_cast<qreal>(p.time), v);
            if (p.figure.u <= 0)
                continue;
            // The 95 % interval: a bar with a cap at each end.
            const double half = Shown(figure, analysis::kCoverage95 * p.figure.u);
            auto* bar = new QLineSeries;
            bar->setPen(QPen(colour, 1.5));
            const qreal t = static_cast<qreal>(p.time);
            const qreal l = static_cast<qreal>(p.time - capHalf),
                        r = static_cast<qreal>(p.time + capHalf);
            bar->append(l, v - half);
            bar->append(r, v - half);
            bar->append(t, v - half);
            bar->append(t, v + half);
            bar->append(l, v + half);
            bar->append(r, v + half);
            attach(bar);
            ++bars_;
        }
        attach(line);
        attach(dots);
    }
    // The legend names each spot once, by its line.
    for (QLegendMarker* marker : chart->legend()->markers())
        marker->setVisible(qobject_cast<QLineSeries*>(marker->series()) &&
                           !marker->series()->name().isEmpty());
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->legend()->setFont(font);
    Replace(chart);
}

void ProgressChart::Replace(QChart* chart) {
    // The view hands the chart it had back to its caller.
    QChart* before = this->chart();
    setChart(chart);
    delete before;
}

} // namespace history
