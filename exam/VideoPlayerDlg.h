#pragma once
// The player a recording of the gallery opens: its pictures one at a time
// in a dark window of the program's frame, played at the times they were
// recorded (a time-lapse at 25 a second), paused, stepped one picture back
// or on, moved to any time with the position slider, and a snapshot of the
// picture shown written as a live snapshot is (the customer's folder, the
// same names, then the gallery through the examination window).
//
// Pictures are read with capture::RecordingPlayback (the recording's own
// JPEGs, exact stepping) and decoded as the live path decodes them. Keys:
// Escape closes, Space plays or pauses, Left and Right step.

#include "skin/SkinnedDialogFrame.h"

#include <QElapsedTimer>
#include <QTimer>
#include <opencv2/core.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class CGdipButton;
class QLabel;
class QSlider;

namespace capture {
class RecordingPlayback;
}

class CVideoPlayerDlg : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    enum ControlId : int {
        IDC_PLAYER_PICTURE = 1300,
        IDC_PLAYER_POSITION = 1301,
        IDC_PLAYER_BACK = 1302,
        IDC_PLAYER_PLAY = 1303,
        IDC_PLAYER_FORWARD = 1304,
        IDC_PLAYER_SNAP = 1305,
        IDC_PLAYER_TIME = 1306,
        IDC_PLAYER_COUNT = 1307,
    };

    // Opens the recording at `path` at its first picture; its snapshots go
    // to `snapshotFolder`.
    CVideoPlayerDlg(const std::string& path, std::string snapshotFolder, QWidget* parent = nullptr);
    ~CVideoPlayerDlg() override;

    // False when the recording could not be read (nothing to show).
    bool Opened() const { return playback_ != nullptr; }

    void Play();
    void Pause();
    bool Playing() const { return playing_; }
    bool StepForward();
    bool StepBack();
    // The last picture at or before `ms` of the recording's time.
    void SeekTo(int64_t ms);
    // Writes the picture shown into the snapshot folder (snapshotSaved);
    // nullopt, after its tip, when it could not be written.
    std::optional<std::string> TakeSnapshot();

    // The picture shown (0 for the first), of how many; its time stamp.
    int64_t Index() const;
    int64_t Count() const;
    int64_t TimestampMs() const;
    // The picture shown, decoded and upright.
    const cv::Mat& Picture() const { return picture_; }

    QSlider* Position() const { return position_; }
    CGdipButton* Button(int id) const;
    // "00:00.8 / 00:01.2": the picture's time and the recording's length.
    QLabel* TimeLabel() const { return time_; }
    QLabel* CountLabel() const { return count_; }

signals:
    void snapshotSaved(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void MakeControls();
    void ShowCurrent();
    void ScheduleNext();
    void PlayTick();
    void ShowPlaying(bool playing);

    std::string snapshotFolder_;
    std::unique_ptr<capture::RecordingPlayback> playback_;
    cv::Mat picture_;
    bool playing_ = false;
    bool movingSlider_ = false; // the slider follows the picture, not the other way
    // While playing: when the picture at playStartMs_ was shown.
    QElapsedTimer playClock_;
    int64_t playStartMs_ = 0;
    QTimer playTimer_;

    QWidget* area_ = nullptr;
    QSlider* position_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* count_ = nullptr;
    CGdipButton* back_ = nullptr;
    CGdipButton* play_ = nullptr;
    CGdipButton* forward_ = nullptr;
    CGdipButton* snap_ = nullptr;
};
