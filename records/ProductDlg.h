#pragma once

#include "records/ProductForm.h"
#include "records/ProductRecord.h"
#include "records/RegisterWindow.h"

class QRadioButton;

// The product catalogue: lists, finds (by name or model), adds, changes
// and deletes products and shows the selected one with its photo
// (records/RegisterWindow.h is the shape it shares with the register).
class CProductDlg : public records::TypedRegister<ProductRecord> {
    Q_OBJECT
public:
    enum ControlId {
        IDC_SEARCH_TEXT = RegisterWindow::IDC_SEARCH_TEXT,
        IDC_BY_NAME = 1051,
        IDC_BY_MODEL = 1230,
        IDC_SEARCH = RegisterWindow::IDC_SEARCH,
        IDC_ALL = RegisterWindow::IDC_ALL,
        IDC_ADD = RegisterWindow::IDC_ADD,
        IDC_MODIFY = RegisterWindow::IDC_MODIFY,
        IDC_DELETE = RegisterWindow::IDC_DELETE,
        IDC_LIST = 1231,
        IDC_PHOTO = RegisterWindow::IDC_PHOTO,
        IDC_FUNCTION_LABEL = 1087,
        IDC_COURSE = 1046,
        IDC_EXPORT = 1059,
    };

    explicit CProductDlg(QWidget* parent = nullptr);

    void LoadAllProducts() { ShowAllRecords(); }
    void SearchProducts() { Search(); }
    void Search() override;
    // The products the list shows as a CSV table in the exports folder;
    // the tip names the file.
    void OnExportCsv();

    const records::ProductForm& Form() const { return form_; }

private:
    void ShowRecord(const ProductRecord& record) override;
    void OpenDetails(records::DetailsMode mode, const ProductRecord& record) override;
    void ClearParticulars() override;

    QRadioButton* byName_ = nullptr;
    QRadioButton* byModel_ = nullptr;
    records::ProductForm form_;
};
