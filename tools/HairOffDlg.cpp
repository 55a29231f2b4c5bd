#include "tools/HairOffDlg.h"

#include "report/Findings.h"
#include "report/PageLook.h"
#include "report/PictureView.h"
#include "report/PresetsFile.h"
#include "resources/ResourceTable.h"
#include "session/ExamSession.h"
#include "shell/Boxes.h"
#include "shell/DialogUnits.h"
#include "shell/Language.h"
#include "shell/Text.h"
#include "shell/VelarixApp.h"
#include "tools/ClientArea.h"
#include "tools/ToolPage.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include <utility>

namespace {

using report::MakePageLabel;
using shell::Text;

constexpr int kWidth = 676, kHeight = 438;
constexpr int kLabelX = 512, kLabelWidth = 150, kFieldX = 519, kFieldWidth = 147;
constexpr int kFirstResultTop = 37, kResultStep = 44, kResultFieldHeight = 17;

} // namespace

CHairOffDlg::CHairOffDlg(session::ExamSession& session, QWidget* parent)
    : tools::ToolWindow(session, report::PageKind::HairLoss, {kWidth, kHeight, "IDC_MAIN_TFLX"},
                        parent),
      picture_(tools::LoadToolPicture(session.SelectedPicture())) {
    // The header prepares the presets file (from its template when missing).
    PlaceHeader({.nameLabel = {146, 11, 40, 14},
                 .name = {188, 11, 110, 14},
                 .sexLabel = {302, 11, 40, 14},
                 .sex = {344, 11, 50, 14},
                 .ageLabel = {398, 11, 40, 14},
                 .age = {440, 11, 50, 14},
                 .organizationLabel = {139, 346, 79, 14},
                 .organization = {220, 348, 150, 14},
                 .dateLabel = {376, 348, 58, 14},
                 .date = {436, 347, 73, 17}});

    for (const tools::HairLossType& type : tools::HairLossTypes()) {
        const QRect picture = tools::HairLossPictureRectDlu(type.number);
        patternRects_[type.number - 1] =
            shell::DluRect(picture.x(), picture.y(), picture.width(), picture.height());
        const QRect caption = tools::HairLossCaptionRectDlu(type.number);
        // Captions a little wider than their pictures, so that none is cut.
        report::UseDialogFont(
            MakePageLabel(Client(), type.captionControlId, caption.adjusted(-6, 0, 6, 0),
                          GetLangText(type.captionKey), Qt::AlignHCenter | Qt::AlignTop));
    }

    MakePictureFrame({146, 39, 347, 271}, picture_, IDC_FRAME);

    // Type, hairs and price: each caption above its field, the fields one
    // width.
    const std::pair<int, const char*> captions[] = {
        {1115, "IDC_MAIN_TFLX"}, {1117, "IDS_TFLX_HAIRS_NUMS"}, {1124, "IDS_SETUP_PRICE"}};
    QLineEdit** fields[] = {&type_, &hairs_, &price_};
    const int fieldIds[] = {IDC_TYPE, IDC_HAIRS, IDC_PRICE};
    for (int i = 0; i < 3; ++i) {
        const int top = kFirstResultTop + i * kResultStep;
        MakePageLabel(Client(), captions[i].first, {kLabelX, top, kLabelWidth, 13},
                      GetLangText(captions[i].second));
        *fields[i] =
            MakeResultField(fieldIds[i], {kFieldX, top + 14, kFieldWidth, kResultFieldHeight});
    }
    MakePageLabel(Client(), 1119, {kLabelX, 167, kLabelWidth, 13}, GetLangText("IDS_RESON"));
    causes_ = report::MakeResultText(Client(), IDC_CAUSES, {kFieldX, 181, kFieldWidth, 99});
    MakePageLabel(Client(), 1121, {kLabelX, 299, kLabelWidth, 13}, GetLangText("IDS_SUGGEST"));
    advice_ = report::MakeResultText(Client(), IDC_ADVICE, {kFieldX, 313, kFieldWidth, 107});
    // Long texts in small boxes: the dialog font shows more of them.
    report::UseDialogFont(causes_);
    report::UseDialogFont(advice_);

    MakeSaveAndPrint(
        {.save = {188, 402, 82, 19}, .print = {296, 402, 82, 19}, .pdf = QRect(404, 402, 82, 19)});
    FinishPage(SaveButton());
    tools::PaintOnClient(*this, [this](QPainter& painter) { PaintClient(painter); });
}

QRect CHairOffDlg::PatternRect(int number) const {
    return number >= 1 && number <= tools::kHairLossTypeCount ? patternRects_[number - 1] : QRect();
}

bool CHairOffDlg::ChooseAt(QPoint clientPoint) {
    const int number = tools::HairLossTypeAt(clientPoint, patternRects_);
    const tools::HairLossType* type = tools::HairLossTypeOf(number);
    if (!type)
        return false;
    selected_ = number;
    // Read at every click: an edit made in the settings shows at once.
    const report::HairLossPreset preset = report::PresetsFile::OfDataFolder(theApp.ProgramFolder)
                                              .ReadHairLossPreset(number, theApp.LanguageIndex);
    neededHairs_ = preset.neededHairs;
    type_->setText(GetLangText(type->captionKey));
    hairs_->setText(Text(tools::FormatInt(preset.neededHairs)));
    price_->setText(Text(tools::FormatInt(preset.price)));
    causes_->setPlainText(Text(preset.causes));
    advice_->setPlainText(Text(preset.advice));
    Client()->update();
    return true;
}

void CHairOffDlg::PaintClient(QPainter& painter) {
    for (const tools::HairLossType& type : tools::HairLossTypes()) {
        const QRect& rect = patternRects_[type.number - 1];
        QPixmap& pattern = patterns_[type.number - 1];
        if (pattern.size() != rect.size())
            pattern = ResourcePixmap(type.bitmapId, rect.size());
        painter.drawPixmap(rect.topLeft(), pattern);
    }
    if (selected_ > 0) {
        QPen outline(QColor(tools::kSelectedOutlineRed, tools::kSelectedOutlineGreen,
                            tools::kSelectedOutlineBlue),
                     tools::kSelectedOutlineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(PatternRect(selected_));
    }
}

const char* CHairOffDlg::MissingResultTipKey() const {
    return tools::HairLossTypeOf(selected_) ? nullptr : "IDS_SELECT_TFTYPE";
}

void CHairOffDlg::StoreResults(const report::PageSaveResult& saved) {
    const std::optional<tools::HairLossSaveTexts> texts =
        tools::HairLossSave(selected_, neededHairs_, tools::CurrentLanguage());
    Session().ChangeFindings([&](session::ExamFindings& findings) {
        report::StoreFindingResult(findings.HairLossText, findings.HairLossWhole,
                                   findings.HairLossPicture, texts->resultText, saved.picturePath);
        findings.Problems.push_back(texts->problemText);
    });
}
