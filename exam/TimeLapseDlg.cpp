#include "exam/TimeLapseDlg.h"

#include "exam/RecordingTexts.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "skin/GdipButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 290; // dialog units
constexpr int kHeight = 156;

const std::vector<ControlPlace> kLayout = {
    {CTimeLapseDlg::IDC_TL_EVERY_LABEL, 8, 14, 122, 16, "IDS_TIMELAPSE_EVERY"},
    {CTimeLapseDlg::IDC_TL_INTERVAL, 136, 13, 48, 17},
    {CTimeLapseDlg::IDC_TL_INTERVAL_UNIT, 190, 13, 90, 17},
    {CTimeLapseDlg::IDC_TL_STOP_LABEL, 8, 42, 122, 16, "IDS_TIMELAPSE_STOP_AFTER"},
    {CTimeLapseDlg::IDC_TL_BY_COUNT, 136, 41, 14, 17},
    {CTimeLapseDlg::IDC_TL_COUNT, 152, 41, 48, 17},
    {CTimeLapseDlg::IDC_TL_COUNT_UNIT, 206, 42, 74, 16, "IDS_TIMELAPSE_PICTURES"},
    {CTimeLapseDlg::IDC_TL_BY_TIME, 136, 65, 14, 17},
    {CTimeLapseDlg::IDC_TL_TIME, 152, 65, 48, 17},
    {CTimeLapseDlg::IDC_TL_TIME_UNIT, 206, 65, 74, 17},
    {CTimeLapseDlg::IDC_TL_SUMMARY, 8, 92, 272, 26},
    {CTimeLapseDlg::IDC_TL_START, 78, 128, 60, 18, "IDS_TIMELAPSE_START"},
    {CTimeLapseDlg::IDC_TL_CANCEL, 152, 128, 60, 18, "IDS_CANCEL"},
};

// The number boxes, lists and ticks in the look of the record windows'
// edits (light blue, a green edge with the focus).
constexpr const char* kStyle =
    "QSpinBox, QComboBox { background: rgb(187, 212, 238); color: #10263a;"
    " border: 1px solid rgb(150, 186, 222); border-radius: 3px; padding: 0px 4px; }"
    "QSpinBox:focus, QComboBox:focus { border: 1px solid rgb(12, 150, 56); }"
    "QSpinBox:disabled { color: #7f95aa; background: rgb(218, 230, 242); }"
    "QSpinBox::up-button, QSpinBox::down-button { width: 16px; border: none;"
    " background: rgb(170, 200, 232); }"
    "QSpinBox::up-arrow { image: url(:/shell/art/up_arrow.svg); width: 8px; height: 5px; }"
    "QSpinBox::down-arrow { image: url(:/shell/art/down_arrow.svg); width: 8px; height: 5px; }"
    "QComboBox::drop-down { subcontrol-origin: border; subcontrol-position: top right;"
    " width: 20px; border: none; border-left: 1px solid rgb(150, 186, 222); }"
    "QComboBox::down-arrow { image: url(:/shell/art/down_arrow.svg); width: 10px; height: 6px; }"
    "QComboBox QAbstractItemView { background: white; color: #10263a;"
    " selection-background-color: rgb(12, 170, 60); selection-color: white; }"
    "QCheckBox { background: transparent; }"
    "QCheckBox::indicator { width: 13px; height: 13px; border-radius: 2px;"
    " border: 2px solid rgb(120, 160, 204); background: white; }"
    "QCheckBox::indicator:checked { border: 2px solid rgb(12, 150, 56);"
    " background: rgb(12, 170, 60); }";

int Seconds(std::chrono::milliseconds time) {
    return static_cast<int>(time.count() / 1000);
}

} // namespace

CTimeLapseDlg::CTimeLapseDlg(const capture::TimeLapsePlan& plan, QWidget* parent)
    : CSkinnedDialogFrame(parent) {
    setObjectName("timeLapseBox");
    SetUpRecordWindow(this, kWidth, kHeight);
    setStyleSheet(styleSheet() + QString::fromLatin1(kStyle));
    setWindowTitle(GetLangText("IDS_TIMELAPSE_TITLE"));

    MakeRecordLabel(Client(), IDC_TL_EVERY_LABEL);
    MakeRecordLabel(Client(), IDC_TL_STOP_LABEL);
    auto makeSpin = [this](int id) {
        auto* spin = new QSpinBox(Client());
        TagControl(spin, id);
        spin->setAlignment(Qt::AlignRight);
        return spin;
    };
    auto makeList = [this](int id, std::initializer_list<const char*> keys) {
        auto* list = new QComboBox(Client());
        TagControl(list, id);
        for (const char* key : keys)
            list->addItem(GetLangText(key));
        return list;
    };
    auto makeTick = [this](int id) {
        auto* tick = new QCheckBox(Client());
        TagControl(tick, id);
        return tick;
    };
    interval_ = makeSpin(IDC_TL_INTERVAL);
    intervalUnit_ = makeList(IDC_TL_INTERVAL_UNIT, {"IDS_UNIT_SECONDS", "IDS_UNIT_MINUTES"});
    byCount_ = makeTick(IDC_TL_BY_COUNT);
    count_ = makeSpin(IDC_TL_COUNT);
    count_->setRange(1, 100000);
    auto* countUnit = new QLabel(Client());
    TagControl(countUnit, IDC_TL_COUNT_UNIT);
    byTime_ = makeTick(IDC_TL_BY_TIME);
    time_ = makeSpin(IDC_TL_TIME);
    timeUnit_ = makeList(IDC_TL_TIME_UNIT, {"IDS_UNIT_MINUTES", "IDS_UNIT_HOURS"});
    summary_ = new QLabel(Client());
    TagControl(summary_, IDC_TL_SUMMARY);
    summary_->setAlignment(Qt::AlignCenter);
    summary_->setWordWrap(true);
    summary_->setStyleSheet(QStringLiteral("QLabel { color: #1f5f96; }"));
    start_ = MakeRecordButton(Client(), IDC_TL_START);
    QPushButton* cancel = MakeRecordButton(Client(), IDC_TL_CANCEL);
    PlaceControls(this, kLayout);
    ApplyRecordFonts(this);
    ApplyControlTexts(this, kLayout);

    Show(plan);
    for (QSpinBox* spin : {interval_, count_, time_})
        connect(spin, &QSpinBox::valueChanged, this, &CTimeLapseDlg::Update);
    for (QComboBox* list : {intervalUnit_, timeUnit_})
        connect(list, &QComboBox::currentIndexChanged, this, [this] {
            FitRanges();
            Update();
        });
    for (QCheckBox* tick : {byCount_, byTime_})
        connect(tick, &QCheckBox::toggled, this, &CTimeLapseDlg::Update);
    connect(start_, &QPushButton::clicked, this, [this] {
        if (capture::CheckTimeLapsePlan(Plan()) == capture::TimeLapsePlanCheck::Valid)
            accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void CTimeLapseDlg::Show(const capture::TimeLapsePlan& plan) {
    const int interval = std::clamp(Seconds(plan.interval), 1, 600);
    const bool inMinutes = interval >= 60 && interval % 60 == 0;
    intervalUnit_->setCurrentIndex(inMinutes ? kMinutes : kSeconds);
    const int minutes = std::max(1, Seconds(plan.stopAfter) / 60);
    const bool inHours = minutes >= 60 && minutes % 60 == 0;
    timeUnit_->setCurrentIndex(inHours ? kTimeHours : kTimeMinutes);
    FitRanges();
    interval_->setValue(inMinutes ? interval / 60 : interval);
    byCount_->setChecked(plan.stopAfterPictures > 0);
    count_->setValue(plan.stopAfterPictures > 0 ? plan.stopAfterPictures : 30);
    byTime_->setChecked(plan.stopAfter > 0ms);
    time_->setValue(inHours ? minutes / 60 : minutes);
    Update();
}

void CTimeLapseDlg::FitRanges() {
    // 1 s to 10 min; the time up to a day.
    interval_->setRange(1, intervalUnit_->currentIndex() == kMinutes ? 10 : 600);
    time_->setRange(1, timeUnit_->currentIndex() == kTimeHours ? 24 : 1440);
}

capture::TimeLapsePlan CTimeLapseDlg::Plan() const {
    capture::TimeLapsePlan plan;
    plan.interval = std::chrono::seconds(interval_->value() *
                                         (intervalUnit_->currentIndex() == kMinutes ? 60 : 1));
    plan.stopAfterPictures = byCount_->isChecked() ? count_->value() : 0;
    plan.stopAfter = byTime_->isChecked()
                         ? std::chrono::minutes(time_->value() *
                                                (timeUnit_->currentIndex() == kTimeHours ? 60 : 1))
                         : 0ms;
    return plan;
}

QString CTimeLapseDlg::Summary() const {
    const capture::TimeLapsePlan plan = Plan();
    if (capture::CheckTimeLapsePlan(plan) != capture::TimeLapsePlanCheck::Valid)
        return GetLangText("IDS_TIMELAPSE_NO_END");
    const int64_t pictures = capture::TimeLapsePictures(plan);
    // Until the last picture, or until the time is over.
    std::chrono::milliseconds lasts = plan.interval * (pictures - 1);
    if (plan.stopAfter > 0ms && plan.stopAfterPictures == 0)
        lasts = plan.stopAfter;
    const double played = static_cast<double>(pictures) / capture::kTimeLapseFramesPerSecond;
    return GetLangText("IDS_TIMELAPSE_SUMMARY")
        .arg(pictures)
        .arg(exam::ClockText(lasts))
        .arg(QString::number(played, 'f', 1));
}

void CTimeLapseDlg::Update() {
    count_->setEnabled(byCount_->isChecked());
    time_->setEnabled(byTime_->isChecked());
    timeUnit_->setEnabled(byTime_->isChecked());
    summary_->setText(Summary());
    const bool valid = capture::CheckTimeLapsePlan(Plan()) == capture::TimeLapsePlanCheck::Valid;
    start_->setEnabled(valid);
    if (auto* button = qobject_cast<CGdipButton*>(start_))
        button->SetMarkedState(valid ? 0 : 2);
}
