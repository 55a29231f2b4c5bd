/*
 * Runs the common life of a tool window: the derived constructor builds header, frame, fields and
 * buttons through the helpers here, FinishPage sets the fonts, and from then on clicks and buttons
 * reach the tool through virtual hooks. A save asks the tool for a missing-result tip, writes the
 * page and picture, then hands what was written to StoreResults, from where RecordMeasurement can
 * add figures to the session. The list of off-page controls and the rendering flag are shared
 * between these steps, and call order matters where one helper looks for a control another has
 * made.
 */
#include "tools/ToolWindow.h"

#include "report/PageKeys.h"
#include "report/PageLook.h"
#include "report/PictureView.h"
#include "report/ScaleNote.h"
#include "report/VisitExport.h"
#include "session/ExamSession.h"
#include "shell/Boxes.h"
#include "shell/Fonts.h"
#include "shell/Language.h"
#include "shell/Shortcuts.h"
#include "shell/VelarixApp.h"
#include "tools/ClientArea.h"
#include "tools/ToolPage.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace tools {

namespace {

constexpr int kScaleNoteFontHeight = 13;

// Marks the page's render for the time of a save or print.
class PageRender {
public:
    // The destructor clears the flag on every way out of the scope, an exception included. Two of
    // these must not be nested on one flag: the inner one's end would clear it while the outer
    // still renders.
    explicit PageRender(bool& flag) : flag_(flag) { flag_ = true; }
    ~PageRender() { flag_ = false; }
    PageRender(const PageRender&) = delete;
    PageRender& operator=(const PageRender&) = delete;

private:
    bool& flag_;
};

} // namespace

ToolWindow::ToolWindow(session::ExamSession& session, report::PageKind kind,
                       const ToolWindowShape& shape, QWidget* parent)
    : CSkinnedDialogFrame(parent), session_(session), page_(this, session, kind), kind_(kind) {
    report::SetUpReportWindow(this, shape.widthDlu, shape.heightDlu, shape.titleKey);
}

ToolWindow::~ToolWindow() = default;

void ToolWindow::PlaceHeader(const report::PageHeaderPlaces& places,
                             const report::PageHeaderIds& ids) {
    // Header() dereferences this pointer, so a tool places its header before anything asks for it.
    header_ = std::make_unique<report::PageHeaderControls>(Client(), session_, ids);
    header_->Place(places);
}

report::PictureView* ToolWindow::MakePictureFrame(const QRect& dlu, const cv::Mat& picture,
                                                  int id) {
    frame_ = report::MakePictureFrame(Client(), id, dlu);
    // The frame receives the address of the caller's picture, so pass a member of the window and
    // not a temporary.
    if (!picture.empty())
        frame_->SetPicture(&picture);
    return frame_;
}

void ToolWindow::MapFrameOnto(const cv::Mat& picture) {
    // Needs the frame from MakePictureFrame. Columns are the width and rows the height: a picture
    // of 960 rows and 1280 columns maps as 1280 x 960.
    mapping_ = FrameMapping(frame_->ClientRectIn(Client()),
                            picture.empty() ? QSize() : QSize(picture.cols, picture.rows));
}

QLineEdit* ToolWindow::MakeResultField(int id, const QRect& dlu) {
    QLineEdit* field = report::MakeResultField(Client(), id, dlu);
    // A second field made under the same id takes the first one's place in Field().
    fields_[id] = field;
    return field;
}

QLineEdit* ToolWindow::Field(int id) const {
    const auto it = fields_.find(id);
    return it == fields_.end() ? nullptr : it->second;
}

QComboBox* ToolWindow::MakeMagnificationBox(int id, const QRect& dlu) {
    magnification_ = MakeMagnificationCombo(Client(), id, dlu);
    return magnification_;
}

optics::Magnification ToolWindow::SelectedMagnification() const {
    return tools::SelectedMagnification(magnification_);
}

optics::Scale ToolWindow::SelectedScale() const {
    return session_.ScaleAt(SelectedMagnification());
}

QLabel* ToolWindow::MakeScaleNote(const QRect& dlu, int id) {
    scaleNote_ = report::MakePageLabel(Client(), id, dlu, QString());
    scaleNote_->setWordWrap(true);
    scaleNote_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ShowScaleNote();
    // The note follows the list only if MakeMagnificationBox ran before MakeScaleNote; otherwise
    // nothing is connected.
    if (magnification_)
        connect(magnification_, &QComboBox::currentIndexChanged, this, &ToolWindow::ShowScaleNote);
    return scaleNote_;
}

void ToolWindow::ShowScaleNote() {
    if (!scaleNote_)
        return;
    scaleNote_->setText(QString::fromStdString(
        report::ScaleNote({report::UsedScale(SelectedScale())}, CurrentLanguage())));
    // Fitted again after each change of text, since the new note may need a different amount of
    // room.
    report::FitSmallPrint(scaleNote_, kScaleNoteFontHeight);
}

void ToolWindow::MakeSaveAndPrint(const ToolButtonPlaces& places) {
    save_ = report::MakeActionButton(Client(), places.saveId, places.save, GetLangText("IDS_SAVE"));
    print_ =
        report::MakeActionButton(Client(), places.printId, places.print, GetLangText("IDS_PRINT"));
    if (places.pdf) {
        pdf_ = report::MakeActionButton(Client(), places.pdfId, *places.pdf,
                                        GetLangText("IDS_EXPORT_PDF"));
        connect(pdf_, &QPushButton::clicked, this, &ToolWindow::OnPdf);
    }
    if (!places.onPage) {
        // Save, print and PDF go ahead of controls that KeepOffPage added earlier: a list holding
        // only undo becomes save, print, undo and then save, print, PDF, undo.
        offPage_.insert(offPage_.begin(), {save_, print_});
        if (pdf_)
            offPage_.insert(offPage_.begin() + 2, pdf_);
        page_.SetActionButtons(offPage_);
    }
    connect(save_, &QPushButton::clicked, this, &ToolWindow::OnSave);
    connect(print_, &QPushButton::clicked, this, &ToolWindow::OnPrint);
    report::BindPageKeys(this, save_, print_);
}

void ToolWindow::MakeUndoButton(const QRect& dlu, int id) {
    undo_ = report::MakeActionButton(Client(), id, dlu, GetLangText("IDS_UNDO"));
    KeepOffPage(undo_);
    connect(undo_, &QPushButton::clicked, this, &ToolWindow::OnUndo);
    // The shortcut is bound to the window and not to the button, so it can arrive with nothing to
    // undo; UndoLast then has to return false.
    shell::BindShortcut(this, shell::Shortcut::Undo, [this] { OnUndo(); });
    UndoChanged();
}

void ToolWindow::OnUndo() {
    if (UndoLast())
        UndoChanged();
}

void ToolWindow::UndoChanged() {
    if (undo_)
        undo_->setEnabled(CanUndo());
}

void ToolWindow::OnPdf() {
    static_cast<void>(report::ExportPagePdf(session_, kind_));
}

void ToolWindow::KeepOffPage(QWidget* control) {
    offPage_.push_back(control);
    page_.SetActionButtons(offPage_);
}

void ToolWindow::FinishPage(QWidget* firstFocus) {
    // Must come before the note is fitted, because it gives every control the page font and would
    // override the note's small print.
    report::ApplyPageFonts(this, report::PageFontSize::FitBoxes);
    // The note is small print beside the header.
    if (scaleNote_)
        report::FitSmallPrint(scaleNote_, kScaleNoteFontHeight);
    if (firstFocus)
        firstFocus->setFocus();
}

void ToolWindow::OnSave() {
    // Asked before anything is written, so a refused save leaves no page, picture or stored
    // result.
    if (const char* missing = MissingResultTipKey()) {
        ShowTip(GetLangText(missing));
        return;
    }
    report::PageSaveResult saved;
    {
        const PageRender render(renderingPage_);
        const cv::Mat* picture = ExaminedPicture();
        // A null picture gives the page alone and a filled one gives both, while an empty one
        // turns writePage off. StoreResults runs in all three cases, so it must read from `saved`
        // what was really written.
        saved = page_.Save({.picture = picture, .writePage = !picture || !picture->empty()});
    }
    // Outside the block, so the rendering flag is already down when the tool stores its results.
    StoreResults(saved);
}

void ToolWindow::OnPrint() {
    const PageRender render(renderingPage_);
    page_.Print();
}

void ToolWindow::RecordMeasurement(session::MeasurementKind kind,
                                   std::optional<analysis::Measured> figure,
                                   optics::Magnification m, const report::PageSaveResult& saved,
                                   std::vector<session::MeasurementMark> marks,
                                   std::vector<double> diametersMm) {
    if (!figure)
        return;
    // The scale is looked up for `m` at this moment, and a save that wrote no picture is recorded
    // with an empty path.
    session::Measurement measurement =
        session::MeasuredWith(kind, figure->value, figure->u, session_.ScaleAt(m),
                              saved.picturePath.value_or(std::string()));
    measurement.marks = std::move(marks);
    measurement.diametersMm = std::move(diametersMm);
    session_.AddMeasurement(measurement);
}

void ToolWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        ClientPressed(ClientPoint(*this, *event));
    CSkinnedDialogFrame::mousePressEvent(event);
}

void ToolWindow::mouseMoveEvent(QMouseEvent* event) {
    // Moves are passed on whether or not a button is held, so a tool that drags has to remember
    // its own press.
    ClientMoved(ClientPoint(*this, *event));
    CSkinnedDialogFrame::mouseMoveEvent(event);
}

void ToolWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        ClientReleased(ClientPoint(*this, *event));
    else if (event->button() == Qt::RightButton)
        ClientRightReleased(ClientPoint(*this, *event));
    CSkinnedDialogFrame::mouseReleaseEvent(event);
}

// Qt delivers a double click as press, release, double click, release, so ClientReleased is called
// both before and after ClientDoubleClicked.
void ToolWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        ClientDoubleClicked(ClientPoint(*this, *event));
    CSkinnedDialogFrame::mouseDoubleClickEvent(event);
}

} // namespace tools
