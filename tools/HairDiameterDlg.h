#pragma once
// The hair diameter and length window: the operator drags across a hair
// (diameter: the hair's edges are found along the drag and shown as two
// ticks) or along it (length: a line). Each measured drag adds one value
// in millimetres with its uncertainty; a diameter drag that crosses no
// hair, or finds one too fine for the picture, adds nothing and the line
// below the picture says why. The window keeps the average diameter and
// the average length with their 95 % intervals and ratings (borderline
// where the interval reaches over a band boundary), and names the scale
// it measures with. Its page is saved with the results into the findings
// and can be printed.

#include "tools/HairMeasure.h"
#include "tools/MarkDrawing.h"
#include "tools/ToolWindow.h"

class QLabel;
class QRadioButton;

class CHairDiameter : public tools::ToolWindow {
    Q_OBJECT
public:
    enum ControlId {
        IDC_FRAME = 1123,
        IDC_MULTIPLE_GROUP = 1124,
        IDC_MULTIPLE = 1125,
        IDC_KIND_GROUP = 1126,
        IDC_CAL_DIAMETER = 1159,
        IDC_CAL_LENGTH = 1160,
        IDC_RESULT_GROUP = 1129,
        IDC_DIAMETER_AVER = 1162,
        IDC_DIAMETER_RESULT = 1165,
        IDC_LENGTH_AVER = 1175,
        IDC_LENGTH_RESULT = 1178,
        IDC_SCALE_NOTE = 1187,
        IDC_STATUS = 1188,
    };

    explicit CHairDiameter(session::ExamSession& session, QWidget* parent = nullptr);

    // The drag, in client points: a press on the picture starts it, each
    // move redraws it, the release measures it (a press and release without
    // a move measures nothing). Press and move return whether they did
    // something, the release whether it added a measurement.
    bool PressAt(QPoint clientPoint);
    bool MoveTo(QPoint clientPoint);
    bool ReleaseAt(QPoint clientPoint);

    const tools::HairMeasureSession& Measures() const { return measures_; }
    // What the frame shows and a save writes.
    const cv::Mat& Picture() const { return pictures_.Working(); }
    QRadioButton* DiameterMode() const { return diameterMode_; }
    QRadioButton* LengthMode() const { return lengthMode_; }
    // What the line below the picture says of the last drag ("" after a
    // measured one).
    QString StatusText() const;
    // What became of the last finished drag.
    std::optional<tools::MeasureStatus> LastStatus() const { return lastStatus_; }

protected:
    // A save needs a measurement; it stores the averages measured and their
    // problems with the one picture that shows every drag, and the averages
    // as measurements.
    const char* MissingResultTipKey() const override;
    const cv::Mat* ExaminedPicture() const override { return &pictures_.Working(); }
    void StoreResults(const report::PageSaveResult& saved) override;
    void ClientPressed(QPoint clientPoint) override { PressAt(clientPoint); }
    void ClientMoved(QPoint clientPoint) override { MoveTo(clientPoint); }
    void ClientReleased(QPoint clientPoint) override { ReleaseAt(clientPoint); }
    // The last measurement taken back: its value, and its drawing.
    bool UndoLast() override;
    bool CanUndo() const override { return !measures_.Finished().empty(); }

private:
    void ShowResults(tools::MeasureKind kind);
    void ShowStatus(const tools::FinishedMeasure& finished);

    cv::Mat loaded_; // as read: diameters are refined on it
    tools::MeasurePictures pictures_;
    tools::HairMeasureSession measures_;

    QRadioButton* diameterMode_ = nullptr;
    QRadioButton* lengthMode_ = nullptr;
    QLabel* status_ = nullptr;
    std::optional<tools::MeasureStatus> lastStatus_;
};
