#include "records/RegisterWindow.h"

#include "platform/Paths.h"
#include "records/PhotoFrame.h"
#include "records/RecordPhotos.h"
#include "records/StoreTips.h"
#include "shell/Boxes.h"
#include "shell/Language.h"
#include "skin/MyListView.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>

namespace records {

RegisterWindow::RegisterWindow(RegisterShape shape, QWidget* parent)
    : CSkinnedDialogFrame(parent), shape_(std::move(shape)),
      backend_(MakeRecordBackend(shape_.file, shape_.table)) {
    SetUpRecordWindow(this, shape_.width, shape_.height);
    searchText_ = MakeRecordEdit(Client(), IDC_SEARCH_TEXT, false);
    search_ = MakeRecordButton(Client(), IDC_SEARCH);
    all_ = MakeRecordButton(Client(), IDC_ALL);
    add_ = MakeRecordButton(Client(), IDC_ADD);
    modify_ = MakeRecordButton(Client(), IDC_MODIFY);
    delete_ = MakeRecordButton(Client(), IDC_DELETE);
    list_ = new CMyListView(Client());
    photo_ = new PhotoFrame(Client());
    TagControl(photo_, IDC_PHOTO);

    std::vector<ListColumn> columns;
    for (const RegisterColumn& c : shape_.columns)
        columns.push_back({c.titleKey, c.column ? c.column : "",
                           c.shown ? std::function<std::string(const std::string&)>(c.shown)
                                   : std::function<std::string(const std::string&)>()});
    model_ = new RecordListModel(*backend_, std::move(columns), Qt::AlignCenter, this);
    list_->setModel(model_);
}

RegisterWindow::~RegisterWindow() {
    // The list and its model go before the store they read.
    delete list_;
    delete model_;
    CloseStore();
}

void RegisterWindow::Start(int listId) {
    TagControl(list_, listId);
    PlaceControls(this, *shape_.layout);
    ApplyRecordFonts(this);

    setWindowTitle(GetLangText(shape_.titleKey));
    ApplyControlTexts(this, *shape_.layout);
    std::vector<RecordListColumn> titles;
    for (const RegisterColumn& c : shape_.columns)
        titles.push_back({c.titleKey, c.share});
    SetUpRecordList(list_, titles, 30, 14, shape_.multiSelect);

    connect(search_, &QPushButton::clicked, this, [this] { Search(); });
    connect(all_, &QPushButton::clicked, this, &RegisterWindow::ShowAllRecords);
    connect(add_, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(modify_, &QPushButton::clicked, this, [this] { OnModify(); });
    connect(delete_, &QPushButton::clicked, this, &RegisterWindow::OnDelete);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &RegisterWindow::OnSelectionChanged);
    // Another station changed the shown rows: the particulars follow.
    connect(model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& top, const QModelIndex& bottom) {
                const int row = SelectedRow();
                if (row >= top.row() && row <= bottom.row())
                    OnSelectionChanged();
            });

    const StoreOutcome opened = backend_->Open();
    if (opened.Ok())
        ShowAllRecords();
    else if (opened.serverUnreachable)
        ShowStoreFailureOrUnreachable(opened);
    else
        ShowStoreFailure(opened);
}

QTableView* RegisterWindow::List() const {
    return list_;
}

void RegisterWindow::CloseStore() {
    EndEditing();
    backend_->Close();
}

std::string RegisterWindow::NewRecordNumber() {
    StoreValue<std::string> number = backend_->NewRecordNumber();
    if (!number.Ok()) {
        ShowStoreFailureOrUnreachable(number.outcome);
        return {};
    }
    return number.value;
}

void RegisterWindow::BeginEditing(const StoredRow& row) {
    EndEditing();
    editing_ = row;
    // Without a claim the change is still made on its version; only
    // another station's deletion meanwhile is not kept away.
    (void)backend_->ClaimEdit(row.key);
}

void RegisterWindow::EndEditing() {
    if (editing_ && backend_->IsOpen())
        backend_->ReleaseEdit(editing_->key);
    editing_.reset();
}

int RegisterWindow::SelectedRow() const {
    const int row = FirstSelectedRow(list_);
    return row >= 0 && row < model_->rowCount() ? row : -1;
}

StoreValue<StoredRow> RegisterWindow::SelectedStoredRow() const {
    const int row = SelectedRow();
    if (row < 0)
        return {{StoreStatus::NotFound, "no row is selected"}};
    return model_->RowAt(row);
}

void RegisterWindow::ShowAllRecords() {
    const StoreOutcome shown = model_->ShowAll();
    if (!shown.Ok()) {
        ShowStoreFailure(shown);
        return;
    }
    MakePhotoFolder(shape_.photoFolder());
}

void RegisterWindow::FindRecords(const std::string& column, const std::string& text) {
    if (text.empty())
        return;
    MakePhotoFolder(shape_.photoFolder());
    // Texts compare without regard to case, as the registers always did.
    const StoreValue<bool> found = model_->ShowFound({{column, text}});
    if (!found.Ok())
        ShowStoreFailureOrUnreachable(found.outcome);
    else if (!found.value)
        ShowTip(GetLangText("IDS_SEARCH_FAIL"));
}

bool RegisterWindow::StoreNew(const std::vector<std::string>& values) {
    const StoreValue<StoredRow> added = backend_->Insert(values);
    if (!added.Ok()) {
        ShowStoreFailureOrUnreachable(added.outcome);
        return false;
    }
    // The new row joined a list of every record by itself.
    if (!model_->ShowsAll())
        ShowAllRecords();
    return true;
}

StoreAttempt RegisterWindow::StoreChange(const std::vector<std::string>& values) {
    const StoreValue<StoredRow> edited =
        editing_ ? StoreValue<StoredRow>{{}, *editing_} : SelectedStoredRow();
    if (!edited.Ok())
        return StoreAttempt::NotStored;
    // The number itself never changes; the change is made on the version
    // the operator saw.
    const StoreOutcome changed = backend_->Update(edited.value.key, edited.value.version, values);
    switch (changed.status) {
    case StoreStatus::Done:
        break;
    case StoreStatus::Conflict: {
        // Changed at another station meanwhile: never written over. The
        // operator may take up the record as it is now and change it again.
        if (AskConfirm(GetLangText("IDS_RECORD_CHANGED_ELSEWHERE")) != 1)
            return StoreAttempt::NotStored;
        const StoreValue<StoredRow> now = backend_->Read(edited.value.key);
        if (!now.Ok()) {
            ShowStoreFailureOrUnreachable(now.outcome);
            return StoreAttempt::NotStored;
        }
        if (editing_)
            editing_ = now.value;
        return StoreAttempt::Reloaded;
    }
    case StoreStatus::NotFound:
        ShowTip(GetLangText("IDS_RECORD_DELETED_ELSEWHERE"));
        ShowAllRecords();
        return StoreAttempt::NotStored;
    default:
        ShowStoreFailureOrUnreachable(changed);
        return StoreAttempt::NotStored;
    }
    if (editing_) {
        // Further saves from the same window are made on the new version.
        const StoreValue<StoredRow> now = backend_->Read(edited.value.key);
        if (now.Ok())
            editing_ = now.value;
    }
    if (!model_->ShowsAll())
        ShowAllRecords();
    else
        OnSelectionChanged();
    return StoreAttempt::Stored;
}

void RegisterWindow::OnSelectionChanged() {
    const StoreValue<StoredRow> selected = SelectedStoredRow();
    if (selected.Ok())
        ShowParticulars(selected.value);
}

void RegisterWindow::OnDelete() {
    const StoreValue<StoredRow> selected = SelectedStoredRow();
    if (!selected.Ok())
        return;
    if (AskConfirm(GetLangText("IDS_DELETE_MAKESURE")) == 1)
        DeleteSelected();
}

bool RegisterWindow::DeleteSelected() {
    const StoreValue<StoredRow> selected = SelectedStoredRow();
    if (!selected.Ok())
        return false;
    // The selected row itself: two records may share every text.
    const StoreOutcome removed = backend_->Remove(selected.value.key, selected.value.version);
    if (removed.status == StoreStatus::Conflict) {
        // Changed or being edited at another station: kept, and the list
        // shows it as it is now when the operator asks.
        if (AskConfirm(GetLangText("IDS_RECORD_IN_USE_ELSEWHERE")) == 1)
            ShowAllRecords();
        return false;
    }
    if (removed.status == StoreStatus::NotFound) {
        // Deleted at another station already: the list catches up.
        ShowTip(GetLangText("IDS_RECORD_DELETED_ELSEWHERE"));
        ShowAllRecords();
        return false;
    }
    if (!removed.Ok()) {
        // The row is still stored (or was never there): the list keeps it.
        ShowStoreFailureOrUnreachable(removed);
        return false;
    }
    ClearParticulars();
    return true;
}

void RegisterWindow::reject() {
    CloseStore();
    CSkinnedDialogFrame::reject();
}

void ShowRecordPhoto(PhotoFrame* frame, const std::string& path) {
    frame->SetPath(platform::IsRegularFile(path) ? path : std::string());
}

} // namespace records
