#pragma once

#include "records/KnowledgeBase.h"
#include "records/KnowledgeRecord.h"
#include "skin/MyListCtrl.h"

#include <QWidget>
#include <array>
#include <string>
#include <vector>

namespace records {
class PhotoFrame;
}
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The knowledge base page of the settings window: the entries of the
// current language by category, a read-only preview of the selected one,
// and adding, changing and deleting entries through the entry editor (not
// while the knowledge base file can only be read: a tip says why).
// Row i of the list always shows entry i of the current category.
class CSetup_DetectDlg : public QWidget {
    Q_OBJECT
public:
    enum ControlId {
        IDC_ADD = 1207,
        IDC_MODIFY = 1208,
        IDC_DELETE = 1209,
        IDC_CATEGORY_LABEL = 1210,
        IDC_CATEGORY = 1211,
        IDC_LIST = 1212,
        IDC_TYPE_LABEL = 1213,
        IDC_CONCLUSION_LABEL = 1214,
        IDC_CAUSES_LABEL = 1215,
        IDC_ADVICE_LABEL = 1216,
        IDC_PICTURE_LABEL = 1217,
        IDC_TYPE = 1225,
        IDC_CONCLUSION = 1219,
        IDC_CAUSES = 1066,
        IDC_ADVICE = 1067,
        IDC_PICTURE = 1123,
    };

    explicit CSetup_DetectDlg(QWidget* parent = nullptr);

    void OnAdd();
    void OnModify();
    void OnDelete();
    void ChooseCategory(int category);

    // What the entry editor hands back: true when stored.
    bool AddEntry(const records::KnowledgeRecord& record);
    bool ChangeEntry(const records::KnowledgeRecord& record);
    // Deletes a picture file of the picture folder when no entry of any
    // category or language names it (kept when that cannot be told).
    void RemovePictureIfUnnamed(const std::string& path);
    // Whether a row of the list shows exactly `type`.
    bool ListShowsType(const std::string& type) const;

    int CurrentCategory() const { return category_; }
    const std::vector<records::KnowledgeRecord>& Entries(int category) const;
    const std::string& ShownPicture() const { return shownPicture_; }
    CMyListCtrl* List() const { return list_; }
    QComboBox* CategoryList() const { return categories_; }
    QLineEdit* TypeField() const { return type_; }
    QPlainTextEdit* ConclusionField() const { return conclusion_; }
    QPlainTextEdit* CausesField() const { return causes_; }
    QPlainTextEdit* AdviceField() const { return advice_; }
    records::PhotoFrame* Picture() const { return picture_; }

private:
    void FillList();
    void ClearPreview();
    void OnSelectionChanged();
    void ShowEntry(int row);
    int RowOfType(const std::string& type) const;
    // A knowledge base file that cannot be written takes no change: says
    // so, and true.
    bool RefusedAsReadOnly() const;

    // Reads the category's entries again (another station changed them).
    void ReloadCategory(int category);
    // A store's failure: its words, then `tipKey` (what was not done).
    void ShowFailure(const records::StoreOutcome& outcome, const char* tipKey);

    int languageIndex_ = 0;
    records::KnowledgeStore knowledge_;
    int category_ = 0;
    std::array<std::vector<records::KnowledgeRecord>, records::kKnowledgeCategoryCount> entries_;
    std::string shownPicture_;

    QComboBox* categories_ = nullptr;
    CMyListCtrl* list_ = nullptr;
    QLineEdit* type_ = nullptr;
    QPlainTextEdit* conclusion_ = nullptr;
    QPlainTextEdit* causes_ = nullptr;
    QPlainTextEdit* advice_ = nullptr;
    records::PhotoFrame* picture_ = nullptr;
};
