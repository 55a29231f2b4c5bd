#pragma once
// A figure of each spot over the visits as a chart (Qt Charts): one line
// per spot with its points, a bar of the 95 % interval through each point
// whose uncertainty is known, the visits' dates along the bottom and the
// figure with its unit up the side; a line of text where there is nothing
// to chart. The history window shows one, the progress page three.

#include "report/ProgressSeries.h"

#include <QChartView>
#include <QColor>
#include <vector>

namespace history {

class ProgressChart : public QChartView {
    Q_OBJECT
public:
    explicit ProgressChart(QWidget* parent = nullptr);

    void Show(report::ProgressFigure figure, const std::vector<report::ProgressSeries>& series);

    report::ProgressFigure Figure() const { return figure_; }
    // The spots charted, in their order; their line colours.
    const std::vector<std::string>& Spots() const { return spots_; }
    QColor ColourOf(const std::string& spot) const;
    // How many interval bars were drawn.
    int IntervalBars() const { return bars_; }

private:
    void Replace(QChart* chart);

    report::ProgressFigure figure_ = report::ProgressFigure::Density;
    std::vector<std::string> spots_;
    int bars_ = 0;
};

} // namespace history
