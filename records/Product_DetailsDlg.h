#pragma once

#include "records/ProductForm.h"
#include "records/ProductRecord.h"
#include "skin/SkinnedDialogFrame.h"

#include <string>

class CProductDlg;
class PhotoFrame;
class QPushButton;

// The form for adding (mode 0) or changing (mode 1) one product. It stores
// through the catalogue that opened it and closes only when the product
// was stored; after a failed store everything typed is still there.
class CProduct_DetailsDlg : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    enum Mode { kAdd = 0, kModify = 1 };
    enum ControlId {
        IDC_PHOTO = 1123,
        IDC_SCAN = 1207,
        IDC_SAVE = 1153,
        IDC_FUNCTION_LABEL = 1232,
        IDC_COURSE = 1223,
    };

    CProduct_DetailsDlg(int mode, const ProductRecord& record, CProductDlg* owner);

    void OnChoosePhoto();
    void OnSave();

    int Mode() const { return mode_; }
    const ProductForm& Form() const { return form_; }
    PhotoFrame* Photo() const { return photo_; }
    const std::string& ChosenPhotoPath() const { return chosenPhoto_; }
    const ProductRecord& Record() const { return record_; }

private:
    int mode_;
    ProductRecord record_;
    std::string chosenPhoto_;
    bool photoChosen_ = false; // by the operator, in this window
    CProductDlg* owner_;

    ProductForm form_;
    PhotoFrame* photo_ = nullptr;
    QPushButton* scan_ = nullptr;
    QPushButton* save_ = nullptr;
};
