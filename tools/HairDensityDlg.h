#pragma once
// The hair density window: the operator clicks every hair root and vellus
// hair on the examined picture; each click leaves a dot and updates the
// counts, their ratio, the density per mm² with its 95 % interval and its
// rating (borderline where the interval reaches over a band boundary), the
// area the picture covers, the hairs it should hold and the hairs missing;
// the page names the scale it counts with. Its page
// is saved with the results into the findings and can be printed.
//
// "Propose" lets the program count instead (analysis::CountHairs): the
// roots it finds appear as rings in the marks' colours, and the operator
// corrects them: a click on a proposed ring removes it, a click elsewhere
// adds a mark of the checked kind, a right click on a mark switches its
// kind. The page says how many roots were proposed and how many the
// operator changed; the shafts found can be shown; the spread of the hair
// diameters (mean, share of thin hairs, a histogram) is shown and saved.

#include "tools/DensityMarks.h"
#include "tools/DiameterSpread.h"
#include "tools/HairDensity.h"
#include "tools/ToolWindow.h"

#include <opencv2/core.hpp>

#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tools {
class DiameterHistogram;
}

class CHairDensity : public tools::ToolWindow {
    Q_OBJECT
public:
    enum ControlId {
        IDC_FRAME = 1123,
        IDC_MULTIPLE_GROUP = 1124,
        IDC_MULTIPLE = 1125,
        IDC_MARK_GROUP = 1126,
        IDC_MARK_HAIR = 1127,
        IDC_MARK_HAOMAO = 1128,
        IDC_RESULT_GROUP = 1129,
        IDC_HAIRS = 1132,
        IDC_VELLUS = 1133,
        IDC_RATIO = 1135,
        IDC_DENSITY = 1137,
        IDC_RATING = 1139,
        IDC_ANALYSIS_GROUP = 1148,
        IDC_NEEDED = 1149,
        IDC_AREA = 1150,
        IDC_SURGERY = 1151,
        IDC_PROPOSE = 1160,
        IDC_PROPOSAL = 1161,
        IDC_SHOW_SHAFTS = 1162,
        IDC_MEAN_DIAMETER = 1164,
        IDC_THIN_HAIRS = 1166,
        IDC_HISTOGRAM = 1167,
        IDC_SCALE_NOTE = 1168,
    };

    explicit CHairDensity(session::ExamSession& session, QWidget* parent = nullptr);

    // A left click released at a client point on the picture: removes the
    // proposed mark under it, or else counts and draws one hair of the
    // checked kind. False when the point is off the picture.
    bool MarkAt(QPoint clientPoint);
    // A right click: switches the kind of the mark under it; false when
    // there is none.
    bool SwitchKindAt(QPoint clientPoint);
    // The Propose button: counts the picture and proposes its roots; false
    // (with a tip, the marks as they were) when it cannot be counted.
    bool Propose();
    void OnMagnificationChanged(int index);

    const tools::DensityCount& Count() const { return count_; }
    const tools::DensityMarks& Marks() const { return marks_; }
    const tools::DiameterSpread& Spread() const { return spread_; }
    const cv::Mat& Picture() const { return picture_; }
    QRadioButton* RootMode() const { return markRoots_; }
    QRadioButton* VellusMode() const { return markVellus_; }
    QPushButton* ProposeButton() const { return propose_; }
    QCheckBox* ShowShafts() const { return showShafts_; }
    // What the page says of the proposal ("" before one).
    QString ProposalText() const;

protected:
    // A save needs a mark; it stores the density text and its problem with
    // the picture, and the density as a measurement.
    const char* MissingResultTipKey() const override;
    const cv::Mat* ExaminedPicture() const override { return &picture_; }
    void StoreResults(const report::PageSaveResult& saved) override;
    void ClientReleased(QPoint clientPoint) override { MarkAt(clientPoint); }
    void ClientRightReleased(QPoint clientPoint) override { SwitchKindAt(clientPoint); }
    // The last change of the marks taken back (a mark placed, removed or
    // switched, or a proposal with its shafts): the counts and the dots are
    // those from before it.
    bool UndoLast() override;
    bool CanUndo() const override { return !undoSteps_.empty(); }

private:
    void MakeProposalControls();
    void ShowArea();
    void ShowResults();
    // After every change of the marks: the counts and what follows from
    // them, the proposal's line, the picture drawn again.
    void MarksChanged();
    void ShowSpread();
    void Redraw();
    // How near a click must be to a mark to hit it, in picture pixels.
    double ReachPx() const;

    cv::Mat loaded_;  // the picture as read
    cv::Mat picture_; // what is shown and saved: the picture with the marks
    tools::DensityCount count_;
    tools::DensityMarks marks_;
    std::vector<std::vector<cv::Point2f>> shafts_;
    std::vector<double> diametersPx_; // of the shafts, in picture pixels
    // Those diameters in millimetres at the magnification chosen now.
    std::vector<double> DiametersMm() const;
    tools::DiameterSpread spread_;
    double vellusLimitMm_;
    double thinLimitMm_;
    // What the marks were before each change, for undo.
    struct MarksBefore {
        tools::DensityMarks marks;
        std::vector<std::vector<cv::Point2f>> shafts;
        std::vector<double> diametersPx;
    };
    std::vector<MarksBefore> undoSteps_;
    void KeepForUndo();

    QRadioButton* markRoots_ = nullptr;
    QRadioButton* markVellus_ = nullptr;
    QPushButton* propose_ = nullptr;
    QLabel* proposal_ = nullptr;
    QCheckBox* showShafts_ = nullptr;
    tools::DiameterHistogram* histogram_ = nullptr;
};
