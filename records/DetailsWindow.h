#pragma once
// The shape both details windows share (CUserData_DetailsDlg for a
// customer, CProduct_DetailsDlg for a product): the form of one record for
// adding or changing it, its photo frame with the button that chooses a
// photo, and storing through the register that opened it. The window closes
// only when the record was stored; after a failed store everything typed is
// still there. A photo the operator chose takes its name in the photo
// folder only once its row is stored.

#include "records/PhotoFrame.h"
#include "records/RecordFiles.h"
#include "records/RecordPhotos.h"
#include "shell/DialogKit.h"
#include "records/RegisterWindow.h"
#include "shell/Boxes.h"
#include "shell/FileDialogs.h"
#include "shell/Language.h"
#include "skin/SkinnedDialogFrame.h"

#include <QPushButton>
#include <string>
#include <vector>

namespace records {

// Where a details window puts its photo and buttons, and its photos' folder.
struct DetailsShape {
    int width, height; // dialog units
    const std::vector<ControlPlace>* layout;
    int photoId, scanId, saveId;
    std::string (*photoFolder)();
    std::string (*defaultPhoto)(); // the photo of a record without one
};

template <typename R> class DetailsWindow : public CSkinnedDialogFrame {
public:
    enum Mode { kAdd = kAddRecord, kModify = kModifyRecord };

    int Mode() const { return mode_; }
    PhotoFrame* Photo() const { return photo_; }
    const std::string& ChosenPhotoPath() const { return chosenPhoto_; }
    const R& Record() const { return record_; }

    void OnChoosePhoto() {
        // Every kind of picture the program reads, from where the user
        // keeps pictures.
        if (auto path = shell::ChooseOpenFile(this, shell::PictureFileFilter(),
                                              shell::PictureStartFolder())) {
            chosenPhoto_ = *path;
            photoChosen_ = true;
            photo_->SetPath(chosenPhoto_);
        }
    }

    void OnSave() {
        if (!FormIsComplete())
            return;
        // A new record keeps the number of its first attempt, so a retry
        // after a failed store names the same photo file.
        if (mode_ == kAdd && record_.Number.empty())
            record_.Number = owner_->NewRecordNumber();
        if (mode_ == kAdd && record_.Number.empty())
            return; // the store gave none: shown, and everything typed stays
        ReadForm(record_);

        const std::string folder = shape_.photoFolder();
        MakePhotoFolder(folder);
        PendingPhoto photo(chosenPhoto_, folder, record_.Name, record_.Number);
        // A photo the operator chose here and that cannot be stored is said
        // so, and everything typed stays for another try; the default photo
        // is for a record without one.
        if (!photo.Ready() && photoChosen_) {
            ReportPhotoNotStored(chosenPhoto_);
            return;
        }
        record_.Photo = photo.Ready() ? photo.Target() : shape_.defaultPhoto();
        const StoreAttempt attempt =
            mode_ == kAdd
                ? (owner_->AddRecord(record_) ? StoreAttempt::Stored : StoreAttempt::NotStored)
                : owner_->ModifyRecord(record_);
        if (attempt == StoreAttempt::Reloaded) {
            // Changed at another station meanwhile: the form shows the
            // record as it is now, to be changed again.
            if (const std::optional<R> now = owner_->EditedRecord()) {
                record_ = *now;
                ShowForm(record_);
                chosenPhoto_ = record_.Photo;
                photoChosen_ = false;
                photo_->SetPath(chosenPhoto_);
            }
            return;
        }
        if (attempt != StoreAttempt::Stored)
            return;
        // The row is stored; a photo that then cannot take its name is said so.
        if (photo.Ready() && !photo.Commit())
            ReportPhotoNotStored(chosenPhoto_);
        ShowTip(GetLangText(mode_ == kAdd ? "IDS_ADD_SUCCESS" : "IDS_MOD_SUCCESS"));
        accept();
    }

protected:
    DetailsWindow(int mode, const R& record, TypedRegister<R>* owner, DetailsShape shape)
        : CSkinnedDialogFrame(owner), mode_(mode), record_(mode == kModify ? record : R{}),
          owner_(owner), shape_(shape) {
        SetUpRecordWindow(this, shape_.width, shape_.height);
    }

    // Once the window made its form: the photo frame and the buttons,
    // placed and in the label font.
    void BuildPhotoAndButtons() {
        photo_ = new PhotoFrame(Client());
        TagControl(photo_, shape_.photoId);
        scan_ = MakeRecordButton(Client(), shape_.scanId);
        save_ = MakeRecordButton(Client(), shape_.saveId);
        PlaceControls(this, *shape_.layout);
        ApplyRecordFonts(this);
    }

    // Once the form is placed: the texts, and the record to change.
    void Finish() {
        setWindowTitle(GetLangText(mode_ == kModify ? "IDS_MODEFY" : "IDS_ADD"));
        ApplyFormTexts();
        ApplyControlTexts(this, *shape_.layout);
        connect(scan_, &QPushButton::clicked, this, [this] { OnChoosePhoto(); });
        connect(save_, &QPushButton::clicked, this, [this] { OnSave(); });
        if (mode_ == kModify) {
            ShowForm(record_);
            chosenPhoto_ = record_.Photo;
            photo_->SetPath(chosenPhoto_);
        }
    }

    // False, with its tip shown, when a field that must be filled is not.
    virtual bool FormIsComplete() const = 0;
    // Puts what is typed into `record` (every field but the number and
    // the photo).
    virtual void ReadForm(R& record) const = 0;
    virtual void ShowForm(const R& record) = 0;
    virtual void ApplyFormTexts() = 0;

private:
    int mode_;
    R record_;
    std::string chosenPhoto_;
    bool photoChosen_ = false; // by the operator, in this window
    TypedRegister<R>* owner_;
    DetailsShape shape_;
    PhotoFrame* photo_ = nullptr;
    QPushButton* scan_ = nullptr;
    QPushButton* save_ = nullptr;
};

} // namespace records
