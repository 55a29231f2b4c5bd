#pragma once

#include "records/CustomerForm.h"
#include "records/CustomerHistory.h"
#include "records/CustomerRecord.h"
#include "records/RegisterWindow.h"

class QLabel;
class QPushButton;

// The customer register: lists, finds (by name), adds, changes and deletes
// customers, shows the selected one's history of visits (the history
// button, or a double click on the customer) and starts an examination
// for the selected one
// (records/RegisterWindow.h is the shape it shares with the catalogue).
// Ends with kStartExamination after copying the selected customer into the
// current customer and setting the chosen flag; closing it is a cancel.
class CUserDataDlg : public records::TypedRegister<CustomerRecord> {
    Q_OBJECT
public:
    enum ControlId {
        IDC_SEARCH_TEXT = RegisterWindow::IDC_SEARCH_TEXT,
        IDC_SEARCH_LABEL = 1088,
        IDC_SEARCH = RegisterWindow::IDC_SEARCH,
        IDC_ALL = RegisterWindow::IDC_ALL,
        IDC_ADD = RegisterWindow::IDC_ADD,
        IDC_MODIFY = RegisterWindow::IDC_MODIFY,
        IDC_DELETE = RegisterWindow::IDC_DELETE,
        IDC_START = 1054,
        IDC_HISTORY = 1055,
        IDC_EXPORT = 1059,
        IDC_LIST = 1048,
        IDC_PHOTO = RegisterWindow::IDC_PHOTO,
    };
    static constexpr int kStartExamination = 1;

    // `currentCustomer` and `chosenFlag` belong to the start page;
    // `history` shows a customer's visits (none: the history button is
    // disabled).
    CUserDataDlg(CustomerRecord* currentCustomer, int* chosenFlag, QWidget* parent = nullptr,
                 records::CustomerHistory* history = nullptr);

    void LoadAllCustomers() { ShowAllRecords(); }
    void SearchCustomers() { Search(); }
    void Search() override;
    void OnStartExamination();
    // The selected customer's history; a tip when none is selected.
    void OnHistory();
    // The customers the list shows (all, or the ones found) as a CSV
    // table in the exports folder; the tip names the file.
    void OnExportCsv();

    const records::CustomerForm& Form() const { return form_; }

    // Closing from the frame: a cancel.
    void reject() override;

private:
    void ShowRecord(const CustomerRecord& record) override;
    void OpenDetails(records::DetailsMode mode, const CustomerRecord& record) override;
    void ClearParticulars() override;
    void OnPhotoDoubleClicked();

    CustomerRecord* currentCustomer_;
    int* chosenFlag_;
    QLabel* searchLabel_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* historyButton_ = nullptr;
    QPushButton* export_ = nullptr;
    records::CustomerHistory* history_;
    records::CustomerForm form_;
};
