#pragma once
// The time-lapse box the time-lapse button opens: one picture every
// interval (1 s to 10 min, in seconds or minutes), stopping after a number
// of pictures, after a time, or at whichever comes first; a line says what
// the plan gives (how many pictures, over how long, played back in how many
// seconds). Start is offered only for a plan that can be recorded.

#include "capture/recording/TimeLapse.h"
#include "skin/SkinnedDialogFrame.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

class CTimeLapseDlg : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    enum ControlId : int {
        IDC_TL_EVERY_LABEL = 1280,
        IDC_TL_INTERVAL = 1281,
        IDC_TL_INTERVAL_UNIT = 1282,
        IDC_TL_STOP_LABEL = 1283,
        IDC_TL_BY_COUNT = 1284,
        IDC_TL_COUNT = 1285,
        IDC_TL_COUNT_UNIT = 1286,
        IDC_TL_BY_TIME = 1287,
        IDC_TL_TIME = 1288,
        IDC_TL_TIME_UNIT = 1289,
        IDC_TL_SUMMARY = 1290,
        IDC_TL_START = 1291,
        IDC_TL_CANCEL = 1292,
    };
    // The units of the lists: interval in seconds or minutes, the time in
    // minutes or hours.
    enum IntervalUnit : int { kSeconds = 0, kMinutes = 1 };
    enum TimeUnit : int { kTimeMinutes = 0, kTimeHours = 1 };

    // Shows `plan` (the one used last) for a change.
    explicit CTimeLapseDlg(const capture::TimeLapsePlan& plan, QWidget* parent = nullptr);

    // The plan the controls give.
    capture::TimeLapsePlan Plan() const;
    // What the summary line says of it.
    QString Summary() const;

    QSpinBox* Interval() const { return interval_; }
    QComboBox* IntervalUnits() const { return intervalUnit_; }
    QCheckBox* ByCount() const { return byCount_; }
    QSpinBox* Count() const { return count_; }
    QCheckBox* ByTime() const { return byTime_; }
    QSpinBox* Time() const { return time_; }
    QComboBox* TimeUnits() const { return timeUnit_; }
    QPushButton* StartButton() const { return start_; }

private:
    void Show(const capture::TimeLapsePlan& plan);
    void FitRanges();
    void Update();

    QSpinBox* interval_;
    QComboBox* intervalUnit_;
    QCheckBox* byCount_;
    QSpinBox* count_;
    QCheckBox* byTime_;
    QSpinBox* time_;
    QComboBox* timeUnit_;
    QLabel* summary_;
    QPushButton* start_;
};
