#pragma once

#include "records/CustomerForm.h"
#include "records/CustomerRecord.h"
#include "records/DbSession.h"
#include "records/RecordTable.h"
#include "skin/SkinnedDialogFrame.h"

#include <string>
#include <vector>

class CMyListCtrl;
class PhotoFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The customer register: lists, finds, adds, changes and deletes customers
// and starts an examination for the selected one. Ends with
// kStartExamination after copying the selected customer into the current
// customer and setting the chosen flag; closing it is a cancel.
class CUserDataDlg : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    enum ControlId {
        IDC_SEARCH_TEXT = 1056,
        IDC_SEARCH_LABEL = 1088,
        IDC_SEARCH = 1057,
        IDC_ALL = 1058,
        IDC_ADD = 1049,
        IDC_MODIFY = 1052,
        IDC_DELETE = 1053,
        IDC_START = 1054,
        IDC_LIST = 1048,
        IDC_PHOTO = 1037,
    };
    static constexpr int kStartExamination = 1;

    // `currentCustomer` and `chosenFlag` belong to the start page.
    CUserDataDlg(CustomerRecord* currentCustomer, int* chosenFlag, QWidget* parent = nullptr);
    ~CUserDataDlg() override;

    // Used by the details window. True when the row was stored; an error
    // has been reported otherwise. Both reload the list.
    bool AddCustomer(CustomerRecord record);
    bool ModifyCustomer(CustomerRecord record);

    void LoadAllCustomers();
    void SearchCustomers();
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnStartExamination();

    const std::vector<CustomerRecord>& Records() const { return records_; }
    QTableWidget* List() const;
    const CustomerForm& Form() const { return form_; }
    PhotoFrame* Photo() const { return photo_; }

    // Closing from the frame: a cancel.
    void reject() override;

private:
    void ApplyTexts();
    void ShowRows(std::vector<CustomerRecord> rows);
    void OnSelectionChanged();
    void OnPhotoDoubleClicked();

    CustomerRecord* currentCustomer_;
    int* chosenFlag_;
    DbSession db_;
    records::RecordTable<CustomerRecord> customers_{db_, kCustomerColumns};
    std::vector<CustomerRecord> records_;
    std::string databasePath_;

    QLabel* searchLabel_ = nullptr;
    QLineEdit* searchText_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* all_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* start_ = nullptr;
    CMyListCtrl* list_ = nullptr;
    PhotoFrame* photo_ = nullptr;
    CustomerForm form_;
};
