#pragma once
// The shape the customer register and the product catalogue share, so
// that what they check cannot drift apart: the search box and its
// buttons, the list over the record store (records/RecordListModel.h), the
// photo frame, adding, changing and deleting through the selected row, and
// how every failure of the store is told. Each register adds its own
// controls and particulars (CUserDataDlg, CProductDlg).

#include "records/DatabaseFiles.h"
#include "records/RecordColumns.h"
#include "records/RecordFiles.h"
#include "records/RecordListModel.h"
#include "records/RecordStore.h"
#include "shell/DialogKit.h"
#include "skin/SkinnedDialogFrame.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CMyListView;
class QLineEdit;
class QPushButton;
class QTableView;

namespace records {

class PhotoFrame;

// What a details window opened from a register does with its record.
enum DetailsMode { kAddRecord = 0, kModifyRecord = 1 };

// How an attempt to store a record ended.
enum class StoreAttempt {
    Stored,
    NotStored, // the failure has been shown; what was typed stays
    Reloaded,  // another station changed it: the record as it is now was taken
               // up (EditedRow) for the operator to change again
};

// A column of the register's list: its title, the stored column it shows
// (and how), and its share of the list's width.
struct RegisterColumn {
    const char* titleKey; // nullptr: the hidden placeholder column 0
    const char* column;
    double share;
    std::string (*shown)(const std::string& stored) = nullptr;
};

// What sets one register apart from the other.
struct RegisterShape {
    int width, height; // dialog units
    const std::vector<ControlPlace>* layout;
    const char* titleKey;
    DatabaseFile file;
    TableSpec table;
    std::vector<RegisterColumn> columns;
    bool multiSelect;
    std::string (*photoFolder)();
};

class RegisterWindow : public CSkinnedDialogFrame {
    Q_OBJECT
public:
    enum ControlId {
        IDC_SEARCH_TEXT = 1056,
        IDC_SEARCH = 1057,
        IDC_ALL = 1058,
        IDC_ADD = 1049,
        IDC_MODIFY = 1052,
        IDC_DELETE = 1053,
        IDC_PHOTO = 1037,
    };
    ~RegisterWindow() override;

    QTableView* List() const;
    PhotoFrame* Photo() const { return photo_; }
    const RecordListModel& Model() const { return *model_; }

    // The row selected in the list, or -1: the one check before anything
    // is done with a selected record.
    int SelectedRow() const;

    void ShowAllRecords();
    // A number for a new record, from the store; empty when the store
    // could not give one (the failure has been shown).
    std::string NewRecordNumber();
    virtual void Search() = 0;
    virtual void OnAdd() = 0;
    virtual void OnModify() = 0;
    // Asks, then deletes the selected record.
    void OnDelete();
    // Deletes the selected record without asking; false when nothing was
    // deleted (a failure has been shown).
    bool DeleteSelected();

    // Closing from the frame: a cancel.
    void reject() override;

protected:
    RegisterWindow(RegisterShape shape, QWidget* parent);

    // Once the register made its own controls: places and styles them all,
    // sets up the list, then opens the store and shows every record.
    void Start(int listId);
    // The records whose `column` holds `text` (nothing for an empty text).
    void FindRecords(const std::string& column, const std::string& text);
    // Store a new record, or the change of the record being edited (the
    // selected one when none is); a failure is shown. The list then shows
    // every record.
    bool StoreNew(const std::vector<std::string>& values);
    StoreAttempt StoreChange(const std::vector<std::string>& values);
    StoreValue<StoredRow> SelectedStoredRow() const;
    RecordBackend& Backend() { return *backend_; }

    // The row a details window changes, as it was read when the window
    // opened (its version is what a change is made on); claimed for
    // editing meanwhile, so another station does not delete it.
    void BeginEditing(const StoredRow& row);
    void EndEditing();
    const std::optional<StoredRow>& EditedRow() const { return editing_; }
    QLineEdit* SearchText() const { return searchText_; }
    QPushButton* LastButton() const { return delete_; }
    void CloseStore();

    virtual void ShowParticulars(const StoredRow& row) = 0;
    virtual void ClearParticulars() = 0;

private:
    void OnSelectionChanged();

    RegisterShape shape_;
    std::unique_ptr<RecordBackend> backend_;
    std::optional<StoredRow> editing_;
    RecordListModel* model_ = nullptr;
    QLineEdit* searchText_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* all_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* modify_ = nullptr;
    QPushButton* delete_ = nullptr;
    CMyListView* list_ = nullptr;
    PhotoFrame* photo_ = nullptr;
};

// A register of one kind of record: records as the windows hold them
// (full photo paths; what `shown` adds, such as the sex as its text).
template <typename Record> class TypedRegister : public RegisterWindow {
public:
    // The details window of a new record, or of the selected one.
    void OnAdd() final { OpenDetails(kAddRecord, Record{}); }
    void OnModify() final {
        StoreValue<StoredRow> row = SelectedStoredRow();
        if (!row.Ok())
            return;
        BeginEditing(row.value);
        OpenDetails(kModifyRecord, Shown(row.value));
        EndEditing();
    }

    // Every record the list shows, read from the store at each call and
    // held until the next (for small lists and tests: the window itself
    // holds only the rows on screen).
    const std::vector<Record>& Records() const {
        shownRecords_.clear();
        StoreValue<std::vector<StoredRow>> rows = Model().AllRows();
        for (const StoredRow& row : rows.value)
            shownRecords_.push_back(Shown(row));
        return shownRecords_;
    }

protected:
    TypedRegister(RegisterShape shape, std::span<const RecordColumn<Record>> columns,
                  void (*shown)(Record&), QWidget* parent)
        : RegisterWindow(std::move(shape), parent), store_(Backend(), columns), shown_(shown) {}

    Record Shown(const StoredRow& row) const {
        Record record = store_.RecordOf(row);
        record.Photo = ResolvedPhotoPath(record.Photo);
        if (shown_)
            shown_(record);
        return record;
    }
    std::optional<Record> SelectedRecord() const {
        StoreValue<StoredRow> row = SelectedStoredRow();
        if (!row.Ok())
            return std::nullopt;
        return Shown(row.value);
    }

public:
    // A record from its details window, stored as a new row or as the
    // change of the selected one (its photo kept as rows keep it). False
    // when it was not stored (the failure has been shown).
    bool AddRecord(Record record) {
        record.Photo = StoredPhotoPath(record.Photo);
        return StoreNew(store_.ValuesOf(record));
    }
    StoreAttempt ModifyRecord(Record record) {
        record.Photo = StoredPhotoPath(record.Photo);
        return StoreChange(store_.ValuesOf(record));
    }
    // The record being edited as it was last read (after a reload).
    std::optional<Record> EditedRecord() const {
        if (!EditedRow())
            return std::nullopt;
        return Shown(*EditedRow());
    }

protected:
    // What the register shows of a selected record beside the list.
    virtual void ShowRecord(const Record& record) = 0;
    // Runs the register's details window on `record`.
    virtual void OpenDetails(DetailsMode mode, const Record& record) = 0;

private:
    void ShowParticulars(const StoredRow& row) final {
        const Record record = Shown(row);
        ShowRecord(record);
        ShowPhoto(record.Photo);
    }
    void ShowPhoto(const std::string& path);

    RecordStore<Record> store_;
    void (*shown_)(Record&);
    mutable std::vector<Record> shownRecords_;
};

// The photo of the shown record in the frame; a missing file leaves it white.
void ShowRecordPhoto(PhotoFrame* frame, const std::string& path);

template <typename Record> void TypedRegister<Record>::ShowPhoto(const std::string& path) {
    ShowRecordPhoto(Photo(), path);
}

} // namespace records
