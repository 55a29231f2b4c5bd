#pragma once

#include "records/ProductRecord.h"
#include "records/RecordBackend.h"
#include "records/RecordStore.h"
#include "skin/SkinnedDialogFrame.h"

#include <memory>
#include <string>
#include <vector>

class CMyListCtrl;
class QLabel;
class QPushButton;
class QTableWidget;

// The product picker: all products with their photos; a double-click or
// OK hands the chosen product to the caller's record and ends with OK.
// Any other ending leaves the caller's record as it was. An empty
// catalogue says, over the list, where products are added; OK with no
// product chosen says to choose one (or, again, where they are added).
class CProductListDlg : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    enum ControlId { IDC_LIST = 1231, IDC_OK = 1207, IDC_EMPTY_HINT = 1232 };

    // `destination` receives the chosen product (its Number stays empty).
    explicit CProductListDlg(ProductRecord* destination, QWidget* parent = nullptr);
    ~CProductListDlg() override;

    void OnChoose();

    const std::vector<ProductRecord>& Records() const { return records_; }
    const std::vector<std::string>& PicturePaths() const { return picturePaths_; }
    QTableWidget* List() const;
    // Shown over the list while the catalogue holds no product.
    QLabel* EmptyHint() const { return emptyHint_; }

    // Closing from the frame: a cancel.
    void reject() override;

private:
    void LoadProducts();

    ProductRecord* destination_;
    std::unique_ptr<records::RecordBackend> store_;
    records::RecordStore<ProductRecord> products_;
    std::vector<ProductRecord> records_;
    std::vector<std::string> picturePaths_;

    CMyListCtrl* list_ = nullptr;
    QLabel* emptyHint_ = nullptr;
    QPushButton* ok_ = nullptr;
};
