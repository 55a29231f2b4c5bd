#pragma once

#include "records/CustomerForm.h"
#include "records/CustomerRecord.h"
#include "skin/SkinnedDialogFrame.h"

#include <string>

class CUserDataDlg;
class PhotoFrame;
class QPushButton;

// The form for adding (mode 0) or changing (mode 1) one customer. It
// stores through the register that opened it and closes only when the
// customer was stored; after a failed store everything typed is still
// there.
class CUserData_DetailsDlg : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    enum Mode { kAdd = 0, kModify = 1 };
    enum ControlId { IDC_PHOTO = 1037, IDC_SCAN = 1208, IDC_OK = 1207 };

    CUserData_DetailsDlg(int mode, const CustomerRecord& record, CUserDataDlg* owner);

    void OnChoosePhoto();
    void OnSave();

    int Mode() const { return mode_; }
    const CustomerForm& Form() const { return form_; }
    PhotoFrame* Photo() const { return photo_; }
    const std::string& ChosenPhotoPath() const { return chosenPhoto_; }
    const CustomerRecord& Record() const { return record_; }

private:
    int mode_;
    CustomerRecord record_;
    std::string chosenPhoto_;
    bool photoChosen_ = false; // by the operator, in this window
    CUserDataDlg* owner_;

    CustomerForm form_;
    PhotoFrame* photo_ = nullptr;
    QPushButton* scan_ = nullptr;
    QPushButton* ok_ = nullptr;
};
