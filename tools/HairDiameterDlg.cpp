#include "tools/HairDiameterDlg.h"

#include "report/Findings.h"
#include "report/PageLook.h"
#include "report/PictureView.h"
#include "session/ExamSession.h"
#include "shell/Boxes.h"
#include "shell/Fonts.h"
#include "shell/Language.h"
#include "shell/Text.h"
#include "shell/VelarixApp.h"
#include "tools/ClientArea.h"
#include "tools/FigureTexts.h"
#include "tools/ToolPage.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace {

using report::MakePageLabel;
using shell::Text;
using tools::MeasureKind;

constexpr int kWidth = 662, kHeight = 383;

// One kind's block in the result group: average with its unit, rating,
// and the legend of the rating's four bands.
struct ResultBlock {
    MeasureKind kind;
    int top;
    int averageLabelId, averageId, unitId;
    const char* averageKey;
    int ratingLabelId, ratingId;
    const char* ratingCaptionKey;
    const char* nameKey; // D or L in the legend rules
    int legendIds[4][2]; // band name, band rule
};
constexpr ResultBlock kBlocks[] = {
    {MeasureKind::Diameter,
     46,
     1161,
     CHairDiameter::IDC_DIAMETER_AVER,
     1163,
     "IDS_ZJCL_DIAMETER_AVER",
     1164,
     CHairDiameter::IDC_DIAMETER_RESULT,
     "IDS_ZJCL_DIAMETER_RESULT",
     "IDS_ZJCL_DIAMETER",
     {{1166, 1167}, {1168, 1169}, {1142, 1171}, {1172, 1173}}},
    {MeasureKind::Length,
     190,
     1174,
     CHairDiameter::IDC_LENGTH_AVER,
     1176,
     "IDS_ZJCL_LENGTH_AVER",
     1177,
     CHairDiameter::IDC_LENGTH_RESULT,
     "IDS_ZJCL_LENGTH_RESULT",
     "IDS_ZJCL_LENGTH",
     {{1179, 1180}, {1181, 1182}, {1183, 1184}, {1185, 1186}}},
};
constexpr int kResultX = 508, kResultFieldWidth = 110;
// Names from the left, rules to the right edge: long names and long rules
// never meet on one line.
constexpr int kLegendNameWidth = 56, kLegendRuleX = 552, kLegendRuleRight = 648;
constexpr int kLegendTop = 67, kLegendStep = 14; // below the block's top
// Right of the header: the scale and what ± means; below the picture: what
// became of the last drag.
constexpr QRect kScaleNote{476, 2, 180, 30};
constexpr QRect kStatusLine{105, 320, 386, 26};

} // namespace

CHairDiameter::CHairDiameter(session::ExamSession& session, QWidget* parent)
    : tools::ToolWindow(session, report::PageKind::HairDiameter, {kWidth, kHeight, "IDS_MAIN_ZJCL"},
                        parent),
      loaded_(tools::LoadToolPicture(session.SelectedPicture())), pictures_(loaded_) {
    PlaceHeader({.nameLabel = {105, 11, 40, 14},
                 .name = {147, 11, 110, 14},
                 .sexLabel = {261, 11, 40, 14},
                 .sex = {303, 11, 60, 14},
                 .ageLabel = {367, 11, 40, 14},
                 .age = {409, 11, 60, 14},
                 .organizationLabel = {95, 351, 79, 14},
                 .organization = {176, 353, 159, 14},
                 .dateLabel = {426, 353, 58, 14},
                 .date = {486, 352, 73, 17}});

    report::MakePageGroup(Client(), IDC_MULTIPLE_GROUP, {7, 31, 90, 48},
                          GetLangText("IDS_TFMD_MULTIPLE"));
    MakeMagnificationBox(IDC_MULTIPLE, {17, 50, 71, 14});
    report::MakePageGroup(Client(), IDC_KIND_GROUP, {8, 92, 91, 74},
                          GetLangText("IDS_ZJCL_CAL_TYPE"));
    diameterMode_ = report::MakePageRadio(Client(), IDC_CAL_DIAMETER, {14, 109, 82, 14},
                                          GetLangText("IDS_ZJCL_CAL_DIAMETER"));
    lengthMode_ = report::MakePageRadio(Client(), IDC_CAL_LENGTH, {15, 134, 82, 14},
                                        GetLangText("IDS_ZJCL_CAL_LENGTH"));
    diameterMode_->setChecked(true);

    MakeUndoButton({9, 190, 86, 20});
    MakeSaveAndPrint(
        {.save = {9, 233, 86, 20}, .print = {9, 276, 86, 20}, .pdf = QRect(9, 319, 86, 20)});
    MakePictureFrame({105, 34, 386, 283}, pictures_.Working(), IDC_FRAME);
    MakeScaleNote(kScaleNote, IDC_SCALE_NOTE);
    status_ = MakePageLabel(Client(), IDC_STATUS, kStatusLine, QString());
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    KeepOffPage(status_);

    report::MakePageGroup(Client(), IDC_RESULT_GROUP, {500, 34, 152, 306},
                          GetLangText("IDS_ZJCL_CAL_RESULT"));
    std::vector<QLabel*> legend;
    for (const ResultBlock& b : kBlocks) {
        MakePageLabel(Client(), b.averageLabelId, {kResultX, b.top, 138, 12},
                      GetLangText(b.averageKey));
        MakeResultField(b.averageId, {kResultX, b.top + 14, kResultFieldWidth, 14});
        MakePageLabel(Client(), b.unitId, {kResultX + kResultFieldWidth + 4, b.top + 14, 24, 14},
                      QStringLiteral("mm"));
        MakePageLabel(Client(), b.ratingLabelId, {kResultX, b.top + 33, 138, 12},
                      GetLangText(b.ratingCaptionKey));
        MakeResultField(b.ratingId, {kResultX, b.top + 47, kResultFieldWidth, 14});
        const auto rules = tools::MeasureLegendRules(GetLangTextUtf8(b.nameKey));
        for (int band = 0; band < 4; ++band) {
            const int y = b.top + kLegendTop + band * kLegendStep;
            const auto key = tools::MeasureRatingKey(b.kind, static_cast<tools::MeasureBand>(band));
            legend.push_back(MakePageLabel(Client(), b.legendIds[band][0],
                                           {kResultX, y, kLegendNameWidth, 12}, GetLangText(key)));
            legend.push_back(MakePageLabel(Client(), b.legendIds[band][1],
                                           {kLegendRuleX, y, kLegendRuleRight - kLegendRuleX, 12},
                                           Text(rules[band]), Qt::AlignRight | Qt::AlignVCenter));
        }
    }
    FinishPage(MagnificationBox());
    // The legends are a line each: band and rule side by side.
    const QFont legendFont = LanguageFont(theApp.LanguageIndex, 13);
    for (QLabel* label : legend)
        label->setFont(legendFont);
    // Each band's name and rule as wide as their texts, from either edge.
    const QFontMetrics legendMetrics(legendFont);
    for (QLabel* label : legend) {
        QRect box = label->geometry();
        const int width = std::min(box.width(), legendMetrics.horizontalAdvance(label->text()) + 4);
        if (label->alignment() & Qt::AlignRight)
            box.setLeft(box.right() + 1 - width);
        else
            box.setWidth(width);
        label->setGeometry(box);
    }
    status_->setFont(legendFont);

    if (!pictures_.Empty()) {
        MapFrameOnto(pictures_.Working());
        measures_ = tools::HairMeasureSession(Mapping(), loaded_);
        // Marks and labels as large as the frame shows them smaller.
        pictures_.SetScale(tools::MarkScaleFor(Mapping()));
    }

    connect(diameterMode_, &QRadioButton::toggled, this, [this](bool diameter) {
        measures_.SetKind(diameter ? MeasureKind::Diameter : MeasureKind::Length);
    });
}

bool CHairDiameter::PressAt(QPoint clientPoint) {
    return measures_.Press(clientPoint);
}

bool CHairDiameter::MoveTo(QPoint clientPoint) {
    if (!measures_.Dragging())
        return false;
    // The kind and the magnification selected now, at every move.
    pictures_.ShowDrag(measures_.Move(clientPoint, SelectedScale()));
    Frame()->update();
    return true;
}

bool CHairDiameter::ReleaseAt(QPoint clientPoint) {
    if (!measures_.Dragging())
        return false;
    const std::optional<tools::FinishedMeasure> finished = measures_.Release();
    const bool measured = finished && finished->status == tools::MeasureStatus::Measured;
    if (measured) {
        pictures_.ShowDrag(finished->drawn);
        pictures_.KeepWorking();
        ShowResults(finished->kind);
        UndoChanged();
    } else {
        pictures_.ShowDrag(std::nullopt); // the rubber band goes; nothing stays
    }
    if (finished)
        ShowStatus(*finished);
    Frame()->update();
    return measured;
}

void CHairDiameter::ShowStatus(const tools::FinishedMeasure& finished) {
    lastStatus_ = finished.status;
    status_->setText(StatusText());
}

QString CHairDiameter::StatusText() const {
    if (!lastStatus_)
        return {};
    switch (*lastStatus_) {
    case tools::MeasureStatus::Measured:
        return {};
    case tools::MeasureStatus::NoHair:
        return GetLangText("IDS_ZJCL_NO_HAIR");
    case tools::MeasureStatus::OffPicture:
        return GetLangText("IDS_ZJCL_OFF_PICTURE");
    case tools::MeasureStatus::TooShort:
        return GetLangText("IDS_ZJCL_TOO_SHORT");
    case tools::MeasureStatus::NotResolved:
        // At 50X a finer look helps; at 200X the picture is as fine as it gets.
        return SelectedMagnification() == optics::Magnification::X50
                   ? GetLangText("IDS_ZJCL_NOT_RESOLVED_50")
                   : GetLangText("IDS_ZJCL_NOT_RESOLVED_200");
    }
    return {};
}

bool CHairDiameter::UndoLast() {
    const std::optional<tools::DragMeasurement> undone = measures_.UndoLast();
    if (!undone)
        return false;
    pictures_.Redraw(measures_.Finished());
    ShowResults(undone->kind);
    Frame()->update();
    return true;
}

void CHairDiameter::ShowResults(MeasureKind kind) {
    const bool diameter = kind == MeasureKind::Diameter;
    Field(diameter ? IDC_DIAMETER_AVER : IDC_LENGTH_AVER)
        ->setText(Text(measures_.AverageText(kind)));
    const std::string key = measures_.RatingKey(kind);
    Field(diameter ? IDC_DIAMETER_RESULT : IDC_LENGTH_RESULT)
        ->setText(key.empty() ? QString()
                              : Text(tools::RatingFieldText(key, measures_.Borderline(kind),
                                                            tools::CurrentLanguage())));
}

const char* CHairDiameter::MissingResultTipKey() const {
    return tools::MeasureSave(measures_, tools::CurrentLanguage()) ? nullptr : "IDS_CALDATA_NULL";
}

void CHairDiameter::StoreResults(const report::PageSaveResult& saved) {
    const std::optional<tools::MeasureSaveTexts> texts =
        tools::MeasureSave(measures_, tools::CurrentLanguage());
    // One picture shows every drag: it stands beside both results.
    Session().ChangeFindings([&](session::ExamFindings& findings) {
        if (texts->lengthText)
            report::StoreFindingText(findings.LengthText, findings.LengthWhole, *texts->lengthText);
        for (const std::string& problem : texts->problemTexts)
            findings.Problems.push_back(problem);
        if (texts->diameterText)
            report::StoreFindingText(findings.DiameterText, findings.DiameterWhole,
                                     *texts->diameterText);
        findings.DiameterPicture = findings.LengthPicture = saved.picturePath.value_or("");
    });
    const optics::Magnification m = SelectedMagnification();
    RecordMeasurement(session::MeasurementKind::Diameter,
                      texts->diameterText ? measures_.AverageOf(MeasureKind::Diameter)
                                          : std::nullopt,
                      m, saved, {}, measures_.Diameters());
    RecordMeasurement(session::MeasurementKind::Length,
                      texts->lengthText ? measures_.AverageOf(MeasureKind::Length) : std::nullopt,
                      m, saved);
}
