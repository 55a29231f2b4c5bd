#pragma once
// The two pictures of a follow-up, in the earlier picture's frame: side by
// side, one over the other with a share of the later one, or each in turn
// (blinking); the lost hairs' roots in red on the earlier picture, the new
// ones in green on the later.

#include <QTimer>
#include <QWidget>
#include <opencv2/core.hpp>
#include <vector>

namespace history {

class FollowUpView : public QWidget {
    Q_OBJECT
public:
    enum class Mode { SideBySide, Overlay, Blink };

    explicit FollowUpView(QWidget* parent = nullptr);

    // `later` already in the earlier picture's frame (aligned), or as
    // taken when no alignment was found. Marks in the earlier frame.
    void SetPictures(cv::Mat earlier, cv::Mat later, std::vector<cv::Point2d> lost,
                     std::vector<cv::Point2d> grown);
    void SetMode(Mode mode);
    Mode CurrentMode() const { return mode_; }
    // The later picture's share in the overlay, 0 .. 100.
    void SetMix(int percent);
    int Mix() const { return mix_; }
    // Blinking: whether the later picture shows now.
    bool ShowsLater() const { return showLater_; }
    // One step of the blinking (what its timer does).
    void Blink();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Draw(QPainter& p, const QRect& area, const cv::Mat& picture, double opacity) const;
    void DrawMarks(QPainter& p, const QRect& area, const std::vector<cv::Point2d>& marks,
                   const QColor& colour) const;
    QRect Fit(const QRect& area) const;

    cv::Mat earlier_, later_;
    std::vector<cv::Point2d> lost_, grown_;
    Mode mode_ = Mode::SideBySide;
    int mix_ = 50;
    bool showLater_ = false;
    QTimer blink_;
};

} // namespace history
