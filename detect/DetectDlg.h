#pragma once
// The detection window (dialog 324): the symptom types of one detection
// category from the knowledge base, the picture under examination beside
// the problem picture of the selected type; selecting a type opens the
// single-category report for it after the loading box.

#include "records/KnowledgeBase.h"
#include "records/KnowledgeRecord.h"

#include "skin/MyListCtrl.h"
#include "skin/SkinnedDialogFrame.h"

#include <functional>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

class QLabel;

namespace session {
class ExamSession;
}
namespace report {
class PictureView;
}

class CDetectDlg : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    enum ControlId {
        IDC_TYPES = 1190,
        IDC_SYMPTOM_CAPTION = 1191,
        IDC_CAMERA_CAPTION = 1192,
        IDC_SYMPTOM_PICTURE = 1193,
        IDC_CAMERA_PICTURE = 1194,
    };

    // `category` 0..4; `picturePath` the picture under examination (the
    // session's selected picture when the examination window opens it).
    CDetectDlg(int category, std::string picturePath, session::ExamSession& session,
               QWidget* parent = nullptr);
    ~CDetectDlg() override;

    int Category() const { return category_; }
    const std::vector<records::KnowledgeRecord>& Entries() const { return entries_; }
    CMyListCtrl* Types() const { return types_; }
    const cv::Mat& CameraPicture() const { return cameraPicture_; }
    const cv::Mat& SymptomPicture() const { return symptomPicture_; }

    // Shows the entry of `row`: its problem picture, then the loading box,
    // then its report (run modally). What a newly selected row does.
    void OpenEntry(int row);

    // Closing from the frame.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnSelectionChanged();

    int category_;
    std::string picturePath_;
    session::ExamSession& session_;
    // Fills the list from the knowledge base (again, when another station
    // changed the category).
    void ShowEntries();

    records::KnowledgeStore knowledge_;
    std::vector<records::KnowledgeRecord> entries_;
    cv::Mat cameraPicture_;
    cv::Mat symptomPicture_;

    CMyListCtrl* types_ = nullptr;
    report::PictureView* symptomView_ = nullptr;
    report::PictureView* cameraView_ = nullptr;
};
