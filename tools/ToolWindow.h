#pragma once
// The skeleton of the four tool windows, each of which opens for the
// session's selected picture: the examination session a tool works on, its report page with the
// page header, the examined picture in its frame with the mapping of clicks onto it, the result
// fields, the magnification list, the save and print buttons, the page fonts, and the save itself:
// what the tool needs first, the page with the picture, the results stored with what the save
// wrote. A tool window derives from it, builds its own controls between the constructor and
// FinishPage, and fills in the parts of the save and the clicks that are its own:
//
//   CHairDensity::CHairDensity(session::ExamSession& session, QWidget* parent)
//       : tools::ToolWindow(session, report::PageKind::HairDensity,
//                           {673, 431, "IDS_MAIN_TFMD"}, parent) {
//       PlaceHeader({...});
//       MakePictureFrame({149, 42, 398, 304}, picture_);
//       ...its controls, MakeResultField(id, place) for each result...
//       MakeSaveAndPrint({.save = {574, 290, 67, 22}, .print = {574, 330, 67, 22}});
//       FinishPage(MagnificationBox());
//   }
//   const char* MissingResultTipKey() const override;  // nothing to save yet?
//   const cv::Mat* ExaminedPicture() const override;   // saved beside the page
//   void StoreResults(const report::PageSaveResult& saved) override;
//   void ClientReleased(QPoint clientPoint) override;  // a click on the page

#include "analysis/Measurement.h"
#include "optics/Scale.h"
#include "report/PageHeaderControls.h"
#include "report/ReportPage.h"
#include "session/Produced.h"
#include "skin/SkinnedDialogFrame.h"
#include "tools/FrameMapping.h"

#include <QPoint>
#include <QRect>
#include <map>
#include <memory>
#include <opencv2/core.hpp>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace report {
class PictureView;
}
namespace session {
class ExamSession;
}

namespace tools {

// The window's client size in dialog units and the key of its title.
struct ToolWindowShape {
    int widthDlu;
    int heightDlu;
    const char* titleKey;
};

// Where the save and print buttons stand, and whether the page shows them
// (the comparison's page shows its buttons, the others leave them out).
struct ToolButtonPlaces {
    QRect save;
    QRect print;
    int saveId = 1153;
    int printId = 1241;
    bool onPage = false;
    // Where the button that saves the tool's stored results as a PDF
    // stands; none: the tool has none.
    std::optional<QRect> pdf = std::nullopt;
    int pdfId = 1242;
};

class ToolWindow : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    ~ToolWindow() override;

    // The save button: when the tool lacks what a save needs, its tip and
    // nothing else; otherwise the page (with the examined picture beside
    // it, when there is one) and then the tool's results, stored with what
    // the save wrote.
    void OnSave();
    // The print button: prints a fresh page.
    void OnPrint();
    // The undo button and Ctrl+Z: the tool's last mark or measurement taken
    // back (nothing when there is none).
    void OnUndo();
    // nullptr for a tool without one.
    QPushButton* UndoButton() const { return undo_; }
    // The PDF button: what the tool's saves stored in the examination, as
    // one PDF in the customer's folder.
    void OnPdf();

    report::PageHeaderControls& Header() const { return *header_; }
    report::ReportPage& Page() { return page_; }
    // A result field by its control id; nullptr for another id.
    QLineEdit* Field(int id) const;
    // The magnification list (nullptr for a tool without one).
    QComboBox* MagnificationBox() const { return magnification_; }
    // Where the examined picture is shown and how a client point maps
    // onto it.
    const FrameMapping& Mapping() const { return mapping_; }
    // The page's note of the scale and of what ± means (nullptr: none).
    QLabel* ScaleNoteLabel() const { return scaleNote_; }

protected:
    ToolWindow(session::ExamSession& session, report::PageKind kind, const ToolWindowShape& shape,
               QWidget* parent);

    session::ExamSession& Session() const { return session_; }

    // The parts of the save that are the tool's own. The key of the tip
    // shown instead of a save (nullptr: the tool has results to save); the
    // picture written beside the page (nullptr: the page alone; an empty
    // picture: neither is written); the results stored afterwards.
    virtual const char* MissingResultTipKey() const { return nullptr; }
    virtual const cv::Mat* ExaminedPicture() const { return nullptr; }
    virtual void StoreResults(const report::PageSaveResult& saved) {}

    // Left presses, moves, left releases and left double clicks on the
    // page, and right releases, in client coordinates.
    virtual void ClientPressed(QPoint clientPoint) {}
    virtual void ClientMoved(QPoint clientPoint) {}
    virtual void ClientReleased(QPoint clientPoint) {}
    virtual void ClientDoubleClicked(QPoint clientPoint) {}
    virtual void ClientRightReleased(QPoint clientPoint) {}

    // The header's controls (with the tool pages' ids unless given) at
    // `places`.
    void PlaceHeader(const report::PageHeaderPlaces& places, const report::PageHeaderIds& ids = {});
    // The frame of the examined picture, showing `picture` when it has one
    // (it must stay in place while the window lives).
    report::PictureView* MakePictureFrame(const QRect& dlu, const cv::Mat& picture, int id = 1123);
    report::PictureView* Frame() const { return frame_; }
    // Maps the frame onto `picture` (an empty picture maps nothing); call
    // once the page fonts are set.
    void MapFrameOnto(const cv::Mat& picture);
    // A read-only result field, found again by Field(id).
    QLineEdit* MakeResultField(int id, const QRect& dlu);
    // "50X" and "200X", 50X selected.
    QComboBox* MakeMagnificationBox(int id, const QRect& dlu);
    optics::Magnification SelectedMagnification() const;
    // The scale the tool measures with: the examination's scale of the
    // camera in use at the selected magnification (a calibrated one where
    // the scale book holds one).
    optics::Scale SelectedScale() const;
    // The page's note of the scale the tool measures with and of what its
    // ± means (report::ScaleNote), kept up with the magnification list.
    QLabel* MakeScaleNote(const QRect& dlu, int id);
    void MakeSaveAndPrint(const ToolButtonPlaces& places);
    // A control of the window that, as the save and print buttons, stays
    // off the saved and printed page (a button, a switch of what is shown).
    void KeepOffPage(QWidget* control);
    QPushButton* SaveButton() const { return save_; }
    // For a tool whose marks or measurements can be taken back one at a
    // time: an undo button at `dlu` (left out of the page) and Ctrl+Z, both
    // calling UndoLast; the button is grey while CanUndo() finds nothing.
    void MakeUndoButton(const QRect& dlu, int id = 1243);
    virtual bool UndoLast() { return false; }
    virtual bool CanUndo() const { return false; }
    // Called by the tool after a mark, a measurement or an undo.
    void UndoChanged();
    // Gives every control its page font (one font that fits the lowest
    // box) and the focus to `firstFocus`; call once all controls exist.
    void FinishPage(QWidget* firstFocus);

    // Adds a measurement the tool saved to the examination's list: its
    // value with its standard uncertainty, the scale of the camera in use
    // at `m` (magnification and origin) and the picture `saved` wrote, and
    // the count's marks and the single diameters (mm) it was made from (the
    // customer's history matches hairs from visit to visit by the marks);
    // nothing when there is no value.
    void RecordMeasurement(session::MeasurementKind kind, std::optional<analysis::Measured> figure,
                           optics::Magnification m, const report::PageSaveResult& saved,
                           std::vector<session::MeasurementMark> marks = {},
                           std::vector<double> diametersMm = {});

    // True while the page is rendered for a save or a print: a window that
    // reads files as it paints paints what it showed instead, so the page
    // is what the operator saw.
    bool RenderingPage() const { return renderingPage_; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ShowScaleNote();

    session::ExamSession& session_;
    report::ReportPage page_;
    std::unique_ptr<report::PageHeaderControls> header_;
    report::PictureView* frame_ = nullptr;
    FrameMapping mapping_;
    std::map<int, QLineEdit*> fields_;
    QComboBox* magnification_ = nullptr;
    QLabel* scaleNote_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* undo_ = nullptr;
    QPushButton* pdf_ = nullptr;
    report::PageKind kind_;
    // The buttons the page leaves out.
    std::vector<QWidget*> offPage_;
    bool renderingPage_ = false;
};

} // namespace tools
