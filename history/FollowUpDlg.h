#pragma once
// The follow-up comparison of two visits of a customer: the earlier and the
// later visit, the spot, and which of each visit's pictures of that spot
// (the density counts' pictures first); the later picture aligned to the
// earlier (history/FollowUp.h) and shown beside it, over it with a slider,
// or in turn; the change of density and mean diameter at the spot with its
// 95 % interval and whether it is larger than that uncertainty; and, where
// both visits counted the spot, the hairs kept, lost and new.

#include "history/FollowUp.h"
#include "records/CustomerRecord.h"
#include "records/VisitRecord.h"
#include "skin/SkinnedDialogFrame.h"

#include <opencv2/core.hpp>
#include <vector>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QSlider;

namespace history {
class FollowUpView;
}

class CFollowUpDlg : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    enum ControlId {
        IDC_EARLIER_LABEL = 1320,
        IDC_EARLIER = 1321,
        IDC_LATER_LABEL = 1322,
        IDC_LATER = 1323,
        IDC_SPOT_LABEL = 1324,
        IDC_SPOT = 1325,
        IDC_PICTURES_LABEL = 1326,
        IDC_EARLIER_PICTURE = 1327,
        IDC_LATER_PICTURE = 1328,
        IDC_VIEW = 1329,
        IDC_SIDE = 1330,
        IDC_OVERLAY = 1331,
        IDC_BLINK = 1332,
        IDC_MIX = 1333,
        IDC_RESULTS = 1334,
    };

    // `visits` newest first (as the history lists them); the later visit
    // is visits[later], the earlier the one before it.
    CFollowUpDlg(const CustomerRecord& customer, std::vector<records::Visit> visits, int later,
                 QWidget* parent = nullptr);

    // Chooses the visits (indices into the list, newest first), the spot
    // and the pictures, as the lists do.
    void ChooseVisits(int earlier, int later);
    void ChooseSpot(const std::string& spot);

    const history::FollowUpAlignment& Alignment() const { return alignment_; }
    QString ResultText() const;
    history::FollowUpView* View() const { return view_; }
    QComboBox* SpotList() const { return spot_; }
    QSlider* MixSlider() const { return mix_; }
    QRadioButton* ModeButton(int id) const;

private:
    void FillSpots();
    void FillPictures();
    void Compare();
    const records::Visit& EarlierVisit() const;
    const records::Visit& LaterVisit() const;
    std::string Spot() const;

    CustomerRecord customer_;
    std::vector<records::Visit> visits_;
    double thinHairMm_; // below it a hair counts as thin
    QComboBox* earlier_ = nullptr;
    QComboBox* later_ = nullptr;
    QComboBox* spot_ = nullptr;
    QComboBox* earlierPicture_ = nullptr;
    QComboBox* laterPicture_ = nullptr;
    history::FollowUpView* view_ = nullptr;
    QRadioButton* side_ = nullptr;
    QRadioButton* overlay_ = nullptr;
    QRadioButton* blink_ = nullptr;
    QSlider* mix_ = nullptr;
    QPlainTextEdit* results_ = nullptr;
    history::FollowUpAlignment alignment_;
    bool filling_ = false;
};
