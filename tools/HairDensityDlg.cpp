#include "tools/HairDensityDlg.h"

#include "analysis/HairCount.h"
#include "platform/Log.h"
#include "report/Findings.h"
#include "report/HairLimitsSetting.h"
#include "report/PageLook.h"
#include "report/PictureView.h"
#include "session/ExamSession.h"
#include "shell/Boxes.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "shell/Text.h"
#include "tools/ClientArea.h"
#include "tools/DiameterHistogram.h"
#include "tools/FigureTexts.h"
#include "tools/MarkDrawing.h"
#include "tools/ToolPage.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

using report::MakePageLabel;
using shell::Text;

constexpr int kWidth = 673, kHeight = 431;

// The five result fields with their captions, top to bottom in the result
// group; the caption's key (the density caption is composed).
struct ResultRow {
    int labelId, fieldId;
    const char* key;
};
constexpr ResultRow kResultRows[] = {
    {1130, CHairDensity::IDC_HAIRS, "IDS_TFMD_HAIR_NUMS"},
    {1131, CHairDensity::IDC_VELLUS, "IDS_TFMD_HAOMAO_NUMS"},
    {1134, CHairDensity::IDC_RATIO, "IDS_SCALE"},
    {1136, CHairDensity::IDC_DENSITY, nullptr},
    {1138, CHairDensity::IDC_RATING, "IDS_TFMD_EVALUEATE"},
};
constexpr int kResultX = 20, kResultTop = 160, kResultStep = 31, kResultFieldWidth = 107;
// The legend below them: name, then its rule.
constexpr int kLegendNameIds[] = {1140, 1141, 1142, 1143};
constexpr int kLegendRuleIds[] = {1144, 1145, 1146, 1147};
constexpr const char* kLegendKeys[] = {"IDS_TFMD_VERYLOW", "IDS_TFMD_LOW", "IDS_TFMD_NORMAL",
                                       "IDS_TFMD_HIGH"};
// A band's name and its rule are a line each, the rule below the name.
constexpr int kLegendTop = 320, kLegendStep = 24, kLegendNameHeight = 12, kLegendRuleHeight = 11;

// The analysis group: caption above its field; the diameters' spread below
// the area's figures, its histogram at the foot of the group.
struct AnalysisRow {
    int labelId, fieldId;
};
constexpr AnalysisRow kAnalysisRows[] = {
    {1154, CHairDensity::IDC_NEEDED},     {1155, CHairDensity::IDC_AREA},
    {1156, CHairDensity::IDC_SURGERY},    {1163, CHairDensity::IDC_MEAN_DIAMETER},
    {1165, CHairDensity::IDC_THIN_HAIRS},
};
constexpr int kAnalysisTop = 52, kAnalysisStep = 36;
constexpr QRect kAnalysisGroup{558, 39, 93, 252};
constexpr QRect kHistogram{565, 230, 80, 56};

// Below the picture: the proposal's button, its line and the shafts' switch.
constexpr QRect kProposeButton{149, 354, 64, 20};
constexpr QRect kProposalLine{219, 357, 218, 14};
constexpr QRect kShaftsSwitch{442, 357, 105, 14};
// Right of the header: the scale and what ± means.
constexpr QRect kScaleNote{518, 2, 152, 34};

// The switch's look beside the page's radios.
constexpr const char* kSwitchStyle =
    "QCheckBox { color: #1d2b36; background: transparent; spacing: 6px; }"
    "QCheckBox::indicator { width: 12px; height: 12px; border-radius: 2px;"
    " border: 2px solid rgb(120, 160, 204); background: white; }"
    "QCheckBox::indicator:checked { border: 2px solid rgb(12, 150, 56);"
    " background: rgb(12, 170, 60); }";

} // namespace

CHairDensity::CHairDensity(session::ExamSession& session, QWidget* parent)
    : tools::ToolWindow(session, report::PageKind::HairDensity, {kWidth, kHeight, "IDS_MAIN_TFMD"},
                        parent),
      loaded_(tools::LoadToolPicture(session.SelectedPicture())), picture_(loaded_.clone()),
      count_(picture_.empty() ? QSize() : QSize(picture_.cols, picture_.rows)),
      vellusLimitMm_(report::ProgramHairLimits().vellusMm),
      thinLimitMm_(report::ProgramHairLimits().thinMm) {
    PlaceHeader({.nameLabel = {149, 11, 40, 14},
                 .name = {191, 11, 110, 14},
                 .sexLabel = {305, 11, 40, 14},
                 .sex = {347, 11, 60, 14},
                 .ageLabel = {411, 11, 40, 14},
                 .age = {453, 11, 60, 14},
                 .organizationLabel = {179, 384, 80, 14},
                 .organization = {261, 386, 159, 14},
                 .dateLabel = {431, 386, 58, 14},
                 .date = {491, 384, 73, 17}});

    const QString t = GetLangText("IDS_TFMD_MAONANG_NUMS");
    report::MakePageGroup(Client(), IDC_MULTIPLE_GROUP, {7, 39, 123, 33},
                          GetLangText("IDS_TFMD_MULTIPLE"));
    MakeMagnificationBox(IDC_MULTIPLE, {27, 53, 82, 14});
    // The area counted in: the examination's scale at the magnification shown.
    if (count_.HasPicture())
        count_.SetScale(SelectedScale());
    report::MakePageGroup(Client(), IDC_MARK_GROUP, {7, 80, 122, 61},
                          GetLangText("IDS_TFMD_MARKTYPE"));
    markRoots_ = report::MakePageRadio(Client(), IDC_MARK_HAIR, {25, 97, 100, 14},
                                       GetLangText("IDS_TFMD_MARK_HAIR"));
    markVellus_ = report::MakePageRadio(Client(), IDC_MARK_HAOMAO, {25, 119, 100, 14},
                                        GetLangText("IDS_TFMD_MARK_HAOMAO"));
    markRoots_->setChecked(true);

    report::MakePageGroup(Client(), IDC_RESULT_GROUP, {7, 148, 133, 276},
                          GetLangText("IDS_RESULT"));
    int y = kResultTop;
    for (const ResultRow& row : kResultRows) {
        const QString caption = row.key ? GetLangText(row.key) : t + QStringLiteral("(/mm2)");
        MakePageLabel(Client(), row.labelId, {kResultX, y, kResultFieldWidth + 10, 12}, caption);
        MakeResultField(row.fieldId, {kResultX, y + 14, kResultFieldWidth, 14});
        y += kResultStep;
    }
    const auto rules = tools::DensityLegendRules(t.toStdString());
    for (int i = 0; i < 4; ++i) {
        const int top = kLegendTop + i * kLegendStep;
        MakePageLabel(Client(), kLegendNameIds[i],
                      {kResultX, top, kResultFieldWidth + 10, kLegendNameHeight},
                      GetLangText(kLegendKeys[i]));
        QLabel* rule = MakePageLabel(
            Client(), kLegendRuleIds[i],
            {kResultX + 8, top + kLegendNameHeight, 112, kLegendRuleHeight}, Text(rules[i]));
        report::UseDialogFont(rule);
    }

    MakePictureFrame({149, 42, 398, 304}, picture_, IDC_FRAME);

    report::MakePageGroup(Client(), IDC_ANALYSIS_GROUP, kAnalysisGroup,
                          GetLangText("IDS_ANALYSIS_RESULT"));
    const QString analysisCaptions[] = {
        GetLangText("IDS_TFMD_NEED_HAIRS"),
        GetLangText("IDS_TFMD_HAIROFF_AREA") + QStringLiteral("(/mm2)"),
        GetLangText("IDS_TFMD_OPERATE_HAIRS"),
        GetLangText("IDS_TFMD_MEAN_DIAMETER") + QStringLiteral(" (mm)"),
        GetLangText("IDS_TFMD_THIN_HAIRS") +
            QStringLiteral(" (<%1 µm)").arg(std::lround(thinLimitMm_ * 1000))};
    for (int i = 0; i < static_cast<int>(std::size(kAnalysisRows)); ++i) {
        const int top = kAnalysisTop + i * kAnalysisStep;
        MakePageLabel(Client(), kAnalysisRows[i].labelId, {563, top, 87, 12}, analysisCaptions[i]);
        MakeResultField(kAnalysisRows[i].fieldId, {565, top + 13, 82, 15});
    }
    histogram_ = new tools::DiameterHistogram(Client());
    TagControl(histogram_, IDC_HISTOGRAM);
    PlaceControl(histogram_, kHistogram.x(), kHistogram.y(), kHistogram.width(),
                 kHistogram.height());
    report::UseDialogFont(histogram_);
    MakeProposalControls();
    MakeScaleNote(kScaleNote, IDC_SCALE_NOTE);

    MakeSaveAndPrint(
        {.save = {574, 300, 67, 22}, .print = {574, 334, 67, 22}, .pdf = QRect(574, 368, 67, 22)});
    MakeUndoButton({574, 402, 67, 22});
    // The focus not in the organization field: nothing is typed here first.
    FinishPage(MagnificationBox());
    MapFrameOnto(picture_);
    ShowArea();

    connect(MagnificationBox(), &QComboBox::currentIndexChanged, this,
            &CHairDensity::OnMagnificationChanged);
}

void CHairDensity::MakeProposalControls() {
    propose_ = report::MakeActionButton(Client(), IDC_PROPOSE, kProposeButton,
                                        GetLangText("IDS_TFMD_PROPOSE"));
    KeepOffPage(propose_);
    proposal_ = MakePageLabel(Client(), IDC_PROPOSAL, kProposalLine, QString());
    showShafts_ = new QCheckBox(GetLangText("IDS_TFMD_SHOW_SHAFTS"), Client());
    showShafts_->setStyleSheet(QString::fromLatin1(kSwitchStyle));
    showShafts_->setCursor(Qt::PointingHandCursor);
    showShafts_->setChecked(true);
    showShafts_->setVisible(false); // until there are shafts to show
    TagControl(showShafts_, IDC_SHOW_SHAFTS);
    PlaceControl(showShafts_, kShaftsSwitch.x(), kShaftsSwitch.y(), kShaftsSwitch.width(),
                 kShaftsSwitch.height());
    report::UseDialogFont(showShafts_);
    KeepOffPage(showShafts_);
    connect(propose_, &QPushButton::clicked, this, [this] { Propose(); });
    connect(showShafts_, &QCheckBox::toggled, this, [this] { Redraw(); });
}

void CHairDensity::ShowArea() {
    Field(IDC_AREA)->setText(Text(count_.AreaText()));
    Field(IDC_NEEDED)->setText(Text(count_.NeededHairsText()));
}

void CHairDensity::ShowResults() {
    const tools::DensityReadout r = count_.Readout();
    Field(IDC_HAIRS)->setText(Text(r.roots));
    Field(IDC_VELLUS)->setText(Text(r.vellus));
    Field(IDC_RATIO)->setText(Text(r.ratio));
    Field(IDC_DENSITY)->setText(Text(r.density));
    Field(IDC_SURGERY)->setText(Text(r.surgeryHairs));
    Field(IDC_RATING)
        ->setText(r.ratingKey.empty() ? QString()
                                      : Text(tools::RatingFieldText(r.ratingKey, r.borderline,
                                                                    tools::CurrentLanguage())));
}

void CHairDensity::OnMagnificationChanged(int) {
    // Only the area and the hairs it should hold follow at once; the
    // density and its rating follow at the next mark.
    if (!count_.HasPicture())
        return;
    count_.SetScale(SelectedScale());
    ShowArea();
    if (marks_.HasProposal())
        ShowSpread();
}

double CHairDensity::ReachPx() const {
    // The ring of a proposed mark (seven pixels of the frame) and a little
    // more.
    return 10.0 * tools::MarkScaleFor(Mapping()).picturePixelsPerFramePixel;
}

bool CHairDensity::MarkAt(QPoint clientPoint) {
    if (!count_.HasPicture() || !Mapping().Contains(clientPoint))
        return false;
    const cv::Point at = Mapping().ToPicture(clientPoint);
    const cv::Point2f where(static_cast<float>(at.x), static_cast<float>(at.y));
    KeepForUndo();
    if (!marks_.RemoveProposedAt(where, ReachPx()))
        marks_.Add(where, markVellus_->isChecked() ? tools::DensityMark::Vellus
                                                   : tools::DensityMark::Root);
    MarksChanged();
    return true;
}

bool CHairDensity::SwitchKindAt(QPoint clientPoint) {
    if (!count_.HasPicture() || !Mapping().Contains(clientPoint))
        return false;
    const cv::Point at = Mapping().ToPicture(clientPoint);
    const MarksBefore before{marks_, shafts_, diametersPx_};
    if (!marks_.SwitchAt(cv::Point2f(static_cast<float>(at.x), static_cast<float>(at.y)),
                         ReachPx()))
        return false;
    undoSteps_.push_back(before);
    MarksChanged();
    return true;
}

bool CHairDensity::Propose() {
    const optics::Magnification m = count_.CurrentScale().GetMagnification();
    analysis::CountOutcome outcome;
    outcome.failure = analysis::CountFailure::NoPicture;
    if (count_.HasPicture()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        outcome = analysis::CountHairs(loaded_, Session().ScaleAt(m).MmPerPixel(loaded_.cols),
                                       {.vellusLimitMm = vellusLimitMm_});
        QApplication::restoreOverrideCursor();
    }
    if (outcome.failure != analysis::CountFailure::None) {
        // Counting by hand goes on as it was.
        platform::Log(platform::LogLevel::Warning, "density",
                      "the picture could not be counted automatically: " +
                          Session().SelectedPicture());
        ShowTip(GetLangText("IDS_TFMD_PROPOSE_FAILED"));
        return false;
    }
    std::vector<tools::ProposedRoot> roots;
    KeepForUndo();
    shafts_.clear();
    diametersPx_.clear();
    for (const analysis::FoundHair& hair : outcome.count.hairs) {
        shafts_.push_back(hair.path);
        diametersPx_.push_back(hair.diameterPx);
        if (hair.rooted)
            roots.push_back({hair.root, hair.kind == analysis::HairKind::Vellus
                                            ? tools::DensityMark::Vellus
                                            : tools::DensityMark::Root});
    }
    marks_.Propose(roots, ReachPx());
    showShafts_->setVisible(!shafts_.empty());
    ShowSpread();
    MarksChanged();
    return true;
}

QString CHairDensity::ProposalText() const {
    if (!marks_.HasProposal())
        return {};
    if (marks_.Proposed() == 0 && marks_.Changed() == 0)
        return GetLangText("IDS_TFMD_PROPOSE_NONE");
    return GetLangText("IDS_TFMD_PROPOSED").arg(marks_.Proposed()).arg(marks_.Changed());
}

void CHairDensity::ShowSpread() {
    // In millimetres at the magnification chosen now.
    const optics::Magnification m = count_.CurrentScale().GetMagnification();
    spread_ = tools::SpreadOf(DiametersMm(), thinLimitMm_, Session().ScaleAt(m).RelativeU());
    Field(IDC_MEAN_DIAMETER)->setText(Text(tools::MeanDiameterText(spread_)));
    Field(IDC_THIN_HAIRS)->setText(Text(tools::ThinShareText(spread_)));
    histogram_->SetSpread(spread_, thinLimitMm_);
}

void CHairDensity::KeepForUndo() {
    undoSteps_.push_back({marks_, shafts_, diametersPx_});
}

bool CHairDensity::UndoLast() {
    if (undoSteps_.empty())
        return false;
    MarksBefore& before = undoSteps_.back();
    marks_ = std::move(before.marks);
    shafts_ = std::move(before.shafts);
    diametersPx_ = std::move(before.diametersPx);
    undoSteps_.pop_back();
    showShafts_->setVisible(!shafts_.empty());
    ShowSpread();
    MarksChanged();
    return true;
}

void CHairDensity::MarksChanged() {
    // Nothing placed and nothing proposed (every mark taken back): no
    // results, as before the first mark.
    if (marks_.Marks().empty() && !marks_.HasProposal())
        count_.ClearCounts();
    else
        count_.SetCounts(marks_.Count(tools::DensityMark::Root),
                         marks_.Count(tools::DensityMark::Vellus));
    ShowResults();
    UndoChanged();
    proposal_->setText(ProposalText());
    Redraw();
}

void CHairDensity::Redraw() {
    if (loaded_.empty())
        return;
    loaded_.copyTo(picture_); // the frame shows this picture: it stays in place
    const tools::MarkScale scale = tools::MarkScaleFor(Mapping());
    if (showShafts_->isChecked())
        tools::DrawShafts(picture_, shafts_, scale);
    tools::DrawDensityMarks(picture_, marks_.Marks(), scale);
    Frame()->update();
}

const char* CHairDensity::MissingResultTipKey() const {
    return count_.HasResults() ? nullptr : "IDS_CALDATA_NULL";
}

void CHairDensity::StoreResults(const report::PageSaveResult& saved) {
    const std::optional<tools::DensitySaveTexts> texts =
        tools::DensitySave(count_, tools::CurrentLanguage());
    Session().ChangeFindings([&](session::ExamFindings& findings) {
        report::StoreFindingResult(findings.DensityText, findings.DensityWhole,
                                   findings.DensityPicture, texts->resultText, saved.picturePath);
        if (texts->problemText)
            findings.Problems.push_back(*texts->problemText);
        if (spread_.hairs > 0)
            findings.DiameterSpreadText =
                tools::SpreadFinding(spread_, thinLimitMm_, tools::CurrentLanguage());
    });
    std::vector<session::MeasurementMark> marks;
    for (const tools::PlacedMark& mark : marks_.Marks())
        marks.push_back({mark.at.x, mark.at.y,
                         mark.kind == tools::DensityMark::Vellus ? "vellus" : "terminal"});
    RecordMeasurement(session::MeasurementKind::Density, count_.DensityWithUncertainty(),
                      count_.CurrentScale().GetMagnification(), saved, std::move(marks),
                      spread_.hairs > 0 ? DiametersMm() : std::vector<double>());
}

std::vector<double> CHairDensity::DiametersMm() const {
    const optics::Magnification m = count_.CurrentScale().GetMagnification();
    const double mmPerPixel = Session().ScaleAt(m).MmPerPixel(loaded_.cols);
    std::vector<double> diametersMm;
    for (const double px : diametersPx_)
        diametersMm.push_back(px * mmPerPixel);
    return diametersMm;
}
