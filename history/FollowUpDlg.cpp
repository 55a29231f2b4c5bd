#include "history/FollowUpDlg.h"

#include "analysis/Similarity.h"
#include "history/FollowUpView.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PictureDecode.h"
#include "report/HairLimitsSetting.h"
#include "report/VisitChanges.h"
#include "report/VisitFigures.h"
#include "report/VisitTexts.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <opencv2/imgproc.hpp>

namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 440;
const std::vector<ControlPlace> kLayout = {
    {CFollowUpDlg::IDC_EARLIER_LABEL, 12, 8, 50, 14, "IDS_FOLLOWUP_EARLIER"},
    {CFollowUpDlg::IDC_EARLIER, 64, 6, 150, 16},
    {CFollowUpDlg::IDC_LATER_LABEL, 222, 8, 46, 14, "IDS_FOLLOWUP_LATER"},
    {CFollowUpDlg::IDC_LATER, 270, 6, 150, 16},
    {CFollowUpDlg::IDC_SPOT_LABEL, 428, 8, 42, 14, "IDS_SPOT"},
    {CFollowUpDlg::IDC_SPOT, 472, 6, 136, 16},
    {CFollowUpDlg::IDC_PICTURES_LABEL, 12, 28, 50, 14, "IDS_HISTORY_PICTURES"},
    {CFollowUpDlg::IDC_EARLIER_PICTURE, 64, 26, 150, 16},
    {CFollowUpDlg::IDC_LATER_PICTURE, 270, 26, 150, 16},
    {CFollowUpDlg::IDC_SIDE, 428, 28, 94, 14, "IDS_FOLLOWUP_SIDE"},
    {CFollowUpDlg::IDC_OVERLAY, 524, 28, 74, 14, "IDS_FOLLOWUP_OVERLAY"},
    {CFollowUpDlg::IDC_MIX, 600, 28, 68, 14},
    {CFollowUpDlg::IDC_BLINK, 672, 28, 76, 14, "IDS_FOLLOWUP_BLINK"},
    {CFollowUpDlg::IDC_VIEW, 12, 48, 736, 262},
    {CFollowUpDlg::IDC_RESULTS, 12, 316, 736, 112},
};

std::vector<cv::Point2d> MappedOnto(const std::vector<cv::Point2d>& points, const cv::Matx23d& m) {
    std::vector<cv::Point2d> mapped;
    for (const cv::Point2d& p : points)
        mapped.push_back(analysis::MapPoint(m, p));
    return mapped;
}

QString PictureText(const records::Visit& visit, const std::string& path) {
    for (const records::VisitPicture& p : visit.pictures)
        if (p.path == path)
            return QDateTime::fromMSecsSinceEpoch(p.taken).toString("HH:mm:ss") + "  " +
                   QString::fromStdString(platform::FileNameOf(path));
    return QString::fromStdString(platform::FileNameOf(path));
}

} // namespace

CFollowUpDlg::CFollowUpDlg(const CustomerRecord& customer, std::vector<records::Visit> visits,
                           int later, QWidget* parent)
    : CSkinnedDialogFrame(parent), customer_(customer), visits_(std::move(visits)),
      thinHairMm_(report::ProgramHairLimits().thinMm) {
    SetUpRecordWindow(this, kWidth, kHeight);
    setWindowTitle(GetLangText("IDS_FOLLOWUP") + " — " + QString::fromStdString(customer_.Name));
    for (int id : {IDC_EARLIER_LABEL, IDC_LATER_LABEL, IDC_SPOT_LABEL, IDC_PICTURES_LABEL})
        MakeRecordLabel(Client(), id);
    const auto combo = [this](int id) {
        auto* box = new QComboBox(Client());
        TagControl(box, id);
        return box;
    };
    earlier_ = combo(IDC_EARLIER);
    later_ = combo(IDC_LATER);
    spot_ = combo(IDC_SPOT);
    earlierPicture_ = combo(IDC_EARLIER_PICTURE);
    laterPicture_ = combo(IDC_LATER_PICTURE);
    view_ = new history::FollowUpView(Client());
    TagControl(view_, IDC_VIEW);
    const auto radio = [this](int id) {
        auto* r = new QRadioButton(Client());
        TagControl(r, id);
        return r;
    };
    side_ = radio(IDC_SIDE);
    overlay_ = radio(IDC_OVERLAY);
    blink_ = radio(IDC_BLINK);
    side_->setChecked(true);
    mix_ = new QSlider(Qt::Horizontal, Client());
    TagControl(mix_, IDC_MIX);
    mix_->setRange(0, 100);
    mix_->setValue(50);
    results_ = new QPlainTextEdit(Client());
    TagControl(results_, IDC_RESULTS);
    results_->setReadOnly(true);
    results_->setStyleSheet(
        QStringLiteral("QPlainTextEdit { background: rgb(187, 212, 238); color: #10263d;"
                       " border: 1px solid transparent; padding: 3px; }"
                       "QPlainTextEdit:focus { border: 1px solid rgb(12, 150, 56); }"));
    PlaceControls(this, kLayout);
    ApplyControlTexts(this, kLayout);
    for (QRadioButton* r : {side_, overlay_, blink_})
        r->setText(GetLangText(r == side_      ? "IDS_FOLLOWUP_SIDE"
                               : r == overlay_ ? "IDS_FOLLOWUP_OVERLAY"
                                               : "IDS_FOLLOWUP_BLINK"));
    ApplyRecordFonts(this);
    QFont text = results_->font();
    text.setPixelSize(std::max(12, text.pixelSize() - 2));
    results_->setFont(text);

    for (const records::Visit& v : visits_) {
        earlier_->addItem(report::VisitTimeText(v.opening.started));
        later_->addItem(report::VisitTimeText(v.opening.started));
    }
    connect(side_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            view_->SetMode(history::FollowUpView::Mode::SideBySide);
    });
    connect(overlay_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            view_->SetMode(history::FollowUpView::Mode::Overlay);
        mix_->setEnabled(on);
    });
    connect(blink_, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            view_->SetMode(history::FollowUpView::Mode::Blink);
    });
    mix_->setEnabled(false);
    connect(mix_, &QSlider::valueChanged, view_, &history::FollowUpView::SetMix);
    const auto changed = [this](QComboBox* box, void (CFollowUpDlg::*then)()) {
        connect(box, &QComboBox::currentIndexChanged, this, [this, then] {
            if (!filling_)
                (this->*then)();
        });
    };
    changed(earlier_, &CFollowUpDlg::FillSpots);
    changed(later_, &CFollowUpDlg::FillSpots);
    changed(spot_, &CFollowUpDlg::FillPictures);
    changed(earlierPicture_, &CFollowUpDlg::Compare);
    changed(laterPicture_, &CFollowUpDlg::Compare);

    const int count = static_cast<int>(visits_.size());
    later = std::clamp(later, 0, std::max(0, count - 2));
    ChooseVisits(std::min(later + 1, count - 1), later);
}

QRadioButton* CFollowUpDlg::ModeButton(int id) const {
    return id == IDC_OVERLAY ? overlay_ : id == IDC_BLINK ? blink_ : side_;
}

const records::Visit& CFollowUpDlg::EarlierVisit() const {
    return visits_.at(static_cast<size_t>(std::max(0, earlier_->currentIndex())));
}

const records::Visit& CFollowUpDlg::LaterVisit() const {
    return visits_.at(static_cast<size_t>(std::max(0, later_->currentIndex())));
}

std::string CFollowUpDlg::Spot() const {
    return spot_->currentData().toString().toStdString();
}

void CFollowUpDlg::ChooseVisits(int earlier, int later) {
    filling_ = true;
    earlier_->setCurrentIndex(earlier);
    later_->setCurrentIndex(later);
    filling_ = false;
    FillSpots();
}

void CFollowUpDlg::ChooseSpot(const std::string& spot) {
    const int index = spot_->findData(QString::fromStdString(spot));
    if (index >= 0)
        spot_->setCurrentIndex(index);
}

void CFollowUpDlg::FillSpots() {
    if (visits_.empty())
        return;
    const std::string before = Spot();
    filling_ = true;
    spot_->clear();
    // The spots both visits have pictures of; counted spots first.
    std::vector<std::string> spots;
    for (const report::SpotFigures& f : report::FiguresOf(LaterVisit(), thinHairMm_))
        if (!report::PicturesAt(EarlierVisit(), f.spot).empty())
            spots.push_back(f.spot);
    for (const records::VisitPicture& p : LaterVisit().pictures)
        if (std::find(spots.begin(), spots.end(), p.spot) == spots.end() &&
            !report::PicturesAt(EarlierVisit(), p.spot).empty())
            spots.push_back(p.spot);
    for (const std::string& s : spots)
        spot_->addItem(report::SpotName(s), QString::fromStdString(s));
    const int keep = spot_->findData(QString::fromStdString(before));
    spot_->setCurrentIndex(keep >= 0 ? keep : 0);
    filling_ = false;
    FillPictures();
}

void CFollowUpDlg::FillPictures() {
    filling_ = true;
    earlierPicture_->clear();
    laterPicture_->clear();
    const std::string spot = Spot();
    if (spot_->count() > 0) {
        const std::optional<history::FollowUpPictures> chosen =
            history::PicturesToCompare(EarlierVisit(), LaterVisit(), spot);
        const auto fill = [&](QComboBox* box, const records::Visit& visit,
                              const std::string& first) {
            std::vector<std::string> paths = report::PicturesAt(visit, spot);
            if (!first.empty() && std::find(paths.begin(), paths.end(), first) == paths.end())
                paths.insert(paths.begin(), first);
            for (const std::string& p : paths)
                box->addItem(PictureText(visit, p), QString::fromStdString(p));
            const int index = box->findData(QString::fromStdString(first));
            box->setCurrentIndex(index >= 0 ? index : 0);
        };
        fill(earlierPicture_, EarlierVisit(), chosen ? chosen->earlier : std::string());
        fill(laterPicture_, LaterVisit(), chosen ? chosen->later : std::string());
    }
    filling_ = false;
    Compare();
}

void CFollowUpDlg::Compare() {
    alignment_ = {};
    if (earlierPicture_->count() == 0 || laterPicture_->count() == 0 ||
        earlier_->currentIndex() == later_->currentIndex()) {
        view_->SetPictures({}, {}, {}, {});
        results_->setPlainText(GetLangText("IDS_HISTORY_TWO_VISITS"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string spot = Spot();
    const std::string earlierPath = earlierPicture_->currentData().toString().toStdString();
    const std::string laterPath = laterPicture_->currentData().toString().toStdString();
    cv::Mat earlier = platform::ReadColorPicture(earlierPath);
    cv::Mat later = platform::ReadColorPicture(laterPath);
    // Roots only for the pictures the counts were made on.
    const std::optional<report::SpotFigures> a =
        report::FiguresAt(EarlierVisit(), spot, thinHairMm_);
    const std::optional<report::SpotFigures> b = report::FiguresAt(LaterVisit(), spot, thinHairMm_);
    const std::vector<cv::Point2d> rootsA =
        a && a->countPicture == earlierPath ? a->roots : std::vector<cv::Point2d>();
    const std::vector<cv::Point2d> rootsB =
        b && b->countPicture == laterPath ? b->roots : std::vector<cv::Point2d>();
    QStringList lines;
    if (!earlier.empty() && !later.empty())
        alignment_ = history::AlignFollowUp(earlier, later, rootsA, rootsB);
    std::vector<cv::Point2d> lost, grown;
    cv::Mat shownLater = later;
    if (alignment_.Aligned()) {
        const cv::Matx23d laterToEarlier = analysis::InverseMap(alignment_.earlierToLater);
        cv::warpAffine(later, shownLater, cv::Mat(laterToEarlier), earlier.size(), cv::INTER_LINEAR,
                       cv::BORDER_CONSTANT, cv::Scalar(40, 30, 20));
        lines << GetLangText("IDS_FOLLOWUP_ALIGNED")
                     .arg(QString::number(alignment_.rotationDeg, 'f', 1),
                          QString::number(alignment_.scale, 'f', 3),
                          QString::number(alignment_.residualPx, 'f', 1));
        if (alignment_.fit != history::FollowUpFit::Pictures)
            lines << GetLangText("IDS_FOLLOWUP_BY_ROOTS").arg(alignment_.rootPairs);
        if (alignment_.roots) {
            for (int i : alignment_.roots->lost)
                lost.push_back(rootsA[static_cast<size_t>(i)]);
            const std::vector<cv::Point2d> mapped = MappedOnto(rootsB, laterToEarlier);
            for (int i : alignment_.roots->grown)
                grown.push_back(mapped[static_cast<size_t>(i)]);
        }
    } else {
        lines << GetLangText("IDS_FOLLOWUP_NOT_ALIGNED");
        platform::Log(platform::LogLevel::Info, "visits",
                      "follow-up of " + earlierPath + " and " + laterPath +
                          " not aligned: " + alignment_.refusal);
    }
    QStringList changes;
    for (const report::SpotChange& c :
         report::ChangesBetween(EarlierVisit(), LaterVisit(), thinHairMm_))
        if (c.spot == spot)
            changes = report::ChangeLines({c});
    lines << "";
    lines << (changes.isEmpty() ? QStringList{GetLangText("IDS_FOLLOWUP_NO_CHANGE")} : changes);
    if (alignment_.roots) {
        lines << "";
        lines << GetLangText("IDS_FOLLOWUP_HAIRS")
                     .arg(alignment_.roots->matched.size())
                     .arg(alignment_.roots->lost.size())
                     .arg(alignment_.roots->grown.size());
    }
    results_->setPlainText(lines.join("\n"));
    view_->SetPictures(earlier, shownLater, std::move(lost), std::move(grown));
    QApplication::restoreOverrideCursor();
}

QString CFollowUpDlg::ResultText() const {
    return results_->toPlainText();
}
