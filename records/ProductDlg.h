#pragma once

#include "records/DbSession.h"
#include "records/ProductForm.h"
#include "records/ProductRecord.h"
#include "records/RecordTable.h"
#include "skin/SkinnedDialogFrame.h"

#include <string>
#include <vector>

class CMyListCtrl;
class PhotoFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The product catalogue: lists, finds (by name or model), adds, changes
// and deletes products and shows the selected one with its photo.
class CProductDlg : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    enum ControlId {
        IDC_SEARCH_TEXT = 1056,
        IDC_BY_NAME = 1051,
        IDC_BY_MODEL = 1230,
        IDC_SEARCH = 1057,
        IDC_ALL = 1058,
        IDC_ADD = 1049,
        IDC_MODIFY = 1052,
        IDC_DELETE = 1053,
        IDC_LIST = 1231,
        IDC_PHOTO = 1037,
        IDC_FUNCTION_LABEL = 1087,
        IDC_COURSE = 1046,
    };

    explicit CProductDlg(QWidget* parent = nullptr);
    ~CProductDlg() override;

    // Used by the details window. True when the row was stored (a success
    // tip was shown); an error has been reported otherwise. Both reload
    // the list.
    bool AddProduct(ProductRecord record);
    bool ModifyProduct(ProductRecord record);

    void LoadAllProducts();
    void SearchProducts();
    void OnAdd();
    void OnModify();
    void OnDelete();

    const std::vector<ProductRecord>& Records() const { return records_; }
    QTableWidget* List() const;
    const ProductForm& Form() const { return form_; }
    PhotoFrame* Photo() const { return photo_; }

    // Closing from the frame: a cancel.
    void reject() override;

private:
    void ApplyFieldTexts();
    void ShowRows(std::vector<ProductRecord> rows);
    void OnSelectionChanged();

    DbSession db_;
    records::RecordTable<ProductRecord> products_{db_, kProductColumns};
    std::vector<ProductRecord> records_;
    std::string databasePath_;

    QLineEdit* searchText_ = nullptr;
    QRadioButton* byName_ = nullptr;
    QRadioButton* byModel_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* all_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* delete_ = nullptr;
    CMyListCtrl* list_ = nullptr;
    PhotoFrame* photo_ = nullptr;
    ProductForm form_;
};
