#include "records/UserDataDlg.h"
#include "records/RecordStore.h"

#include "platform/Paths.h"
#include "records/CustomerFields.h"
#include "records/DatabaseFiles.h"
#include "records/PhotoFrame.h"
#include "records/RecordPhotos.h"
#include "records/RecordWidgets.h"
#include "records/UserData_DetailsDlg.h"
#include "shell/Boxes.h"
#include "shell/FileDialogs.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// Layout of the register, dialog units.
constexpr int kWidth = 667;
constexpr int kHeight = 396;
const std::vector<ControlPlace> kLayout = {
    {CUserDataDlg::IDC_SEARCH_LABEL, 12, 12, 38, 19},
    {CUserDataDlg::IDC_SEARCH_TEXT, 52, 12, 134, 19},
    {CUserDataDlg::IDC_SEARCH, 194, 11, 62, 21},
    {CUserDataDlg::IDC_ALL, 262, 11, 62, 21},
    {CUserDataDlg::IDC_LIST, 12, 40, 400, 312},
    {CUserDataDlg::IDC_ADD, 12, 362, 72, 22},
    {CUserDataDlg::IDC_MODIFY, 90, 362, 72, 22},
    {CUserDataDlg::IDC_DELETE, 168, 362, 72, 22},
    {CUserDataDlg::IDC_START, 288, 362, 124, 22},
    {CUserDataDlg::IDC_PHOTO, 491, 12, 96, 112},
};
// The particulars beside the list: labels, then the boxes.
constexpr int kFormLabelX = 422, kFormLabelWidth = 62, kFormEditX = 488, kFormEditWidth = 167;
constexpr int kFormTop = 134, kFormStep = 25, kFormHeight = 19;

const char* const kSelectAll = "select * from info order by rowid";
// Names compare without regard to case, as the register always did.
const char* const kSelectByName = "select * from info where Name = ? collate nocase order by rowid";
const char* const kSelectByNumber = "select * from info where Number = ? order by rowid";

} // namespace

CUserDataDlg::CUserDataDlg(CustomerRecord* currentCustomer, int* chosenFlag, QWidget* parent)
    : QDialog(parent), currentCustomer_(currentCustomer), chosenFlag_(chosenFlag) {
    SetUpRecordWindow(this, kWidth, kHeight);

    searchLabel_ = MakeRecordLabel(this, IDC_SEARCH_LABEL);
    searchLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    searchText_ = MakeRecordEdit(this, IDC_SEARCH_TEXT, false);
    search_ = MakeRecordButton(this, IDC_SEARCH);
    all_ = MakeRecordButton(this, IDC_ALL);
    add_ = MakeRecordButton(this, IDC_ADD);
    modify_ = MakeRecordButton(this, IDC_MODIFY);
    delete_ = MakeRecordButton(this, IDC_DELETE);
    start_ = MakeRecordButton(this, IDC_START);
    list_ = new QTableWidget(this);
    TagControl(list_, IDC_LIST);
    photo_ = new PhotoFrame(this);
    TagControl(photo_, IDC_PHOTO);
    photo_->setToolTip(QString());
    form_.Build(this, true);

    PlaceControls(this, kLayout);
    ApplyRecordFonts(this);
    form_.Place(kFormLabelX, kFormLabelWidth, kFormEditX, kFormEditWidth, kFormTop, kFormStep,
                kFormHeight);

    connect(search_, &QPushButton::clicked, this, &CUserDataDlg::SearchCustomers);
    connect(all_, &QPushButton::clicked, this, &CUserDataDlg::LoadAllCustomers);
    connect(add_, &QPushButton::clicked, this, &CUserDataDlg::OnAdd);
    connect(modify_, &QPushButton::clicked, this, &CUserDataDlg::OnModify);
    connect(delete_, &QPushButton::clicked, this, &CUserDataDlg::OnDelete);
    connect(start_, &QPushButton::clicked, this, &CUserDataDlg::OnStartExamination);
    connect(list_, &QTableWidget::itemSelectionChanged, this, &CUserDataDlg::OnSelectionChanged);
    connect(photo_, &PhotoFrame::doubleClicked, this, &CUserDataDlg::OnPhotoDoubleClicked);

    ApplyTexts();
    photo_->SetPath(platform::JoinPath(theApp.ProgramFolder, "standard", "photo", "women.bmp"));
    databasePath_ = EnsureDatabaseFile(DatabaseFile::Customers);
    if (db_.Open(databasePath_))
        LoadAllCustomers();
}

CUserDataDlg::~CUserDataDlg() {
    db_.Close();
}

void CUserDataDlg::ApplyTexts() {
    setWindowTitle(GetLangText("IDS_MEMBER_MANAGE"));
    searchLabel_->setText(GetLangText("IDS_MEMBER_NAME"));
    search_->setText(GetLangText("IDS_SEACH"));
    all_->setText(GetLangText("IDS_ALL"));
    add_->setText(GetLangText("IDS_ADD"));
    modify_->setText(GetLangText("IDS_MODEFY"));
    delete_->setText(GetLangText("IDS_DELETE"));
    start_->setText(GetLangText("IDS_STARTDETECT"));
    form_.ApplyTexts();
    SetUpRecordList(list_,
                    {{nullptr, 0},
                     {"IDS_MEMBER_NAME", 1.0 / 4},
                     {"IDS_MEMBER_SEX", 1.0 / 8},
                     {"IDS_MEMBER_AGE", 1.0 / 8},
                     {"IDS_MEMBER_BIRTHDAY", 1.0 / 4},
                     {"IDS_MEMBER_PHONE", 1.0 / 4}},
                    30, 14, true);
}

// Reads every row of the open query into the record list.
void CUserDataDlg::ReadRows() {
    while (!db_.IsEof()) {
        CustomerRecord r = ReadRecordRow(db_, kCustomerColumns);
        r.Sex = SexDisplayText(r.Sex);
        records_.push_back(std::move(r));
        db_.MoveNext();
    }
}

void CUserDataDlg::FillList() {
    list_->clearContents();
    list_->setRowCount(0);
    for (const CustomerRecord& r : records_)
        AppendRecordListRow(list_, {r.Name, r.Sex, r.Age, r.Birthday, r.Phone}, Qt::AlignCenter);
}

void CUserDataDlg::LoadAllCustomers() {
    if (!db_.Query(kSelectAll))
        return;
    try {
        if (!db_.IsBof())
            db_.MoveFirst();
        records_.clear();
        list_->setRowCount(0);
        MakePhotoFolder(CustomerPhotoFolder());
        ReadRows();
    } catch (const DbError& error) {
        ReportDbError(error);
    }
    db_.CloseQuery();
    FillList();
}

void CUserDataDlg::SearchCustomers() {
    const std::string text = searchText_->text().toStdString();
    if (text.empty())
        return;
    MakePhotoFolder(CustomerPhotoFolder());
    if (!db_.Query(kSelectByName, {text})) {
        ShowTip(GetLangText("IDS_OPEN_DATA_FAILED"));
        return;
    }
    try {
        if (db_.IsBof()) {
            ShowTip(GetLangText("IDS_SEARCH_FAIL"));
            db_.CloseQuery();
            return;
        }
        db_.MoveFirst();
        records_.clear();
        list_->setRowCount(0);
        ReadRows();
    } catch (const DbError& error) {
        ReportDbError(error);
    }
    db_.CloseQuery();
    FillList();
}

bool CUserDataDlg::AddCustomer(CustomerRecord record) {
    const bool stored = InsertRecord(db_, record, kCustomerColumns);
    LoadAllCustomers();
    return stored;
}

bool CUserDataDlg::ModifyCustomer(CustomerRecord record) {
    if (FirstSelectedRow(list_) < 0)
        return false;
    // The number itself never changes.
    const bool stored = UpdateRecord(db_, record, kCustomerColumns);
    LoadAllCustomers();
    return stored;
}

void CUserDataDlg::OnSelectionChanged() {
    const int row = FirstSelectedRow(list_);
    if (row < 0 || row >= static_cast<int>(records_.size()))
        return;
    const CustomerRecord& record = records_[static_cast<size_t>(row)];
    form_.Show(record);
    photo_->SetPath(platform::IsRegularFile(record.Photo) ? record.Photo : std::string());
}

void CUserDataDlg::OnPhotoDoubleClicked() {
    // Only shows another picture; nothing is stored.
    if (auto path = shell::ChooseOpenFile(this, QStringLiteral("BMP file(*.bmp)|*.bmp||")))
        photo_->SetPath(*path);
}

void CUserDataDlg::OnAdd() {
    CUserData_DetailsDlg details(CUserData_DetailsDlg::kAdd, CustomerRecord{}, this);
    details.exec();
}

void CUserDataDlg::OnModify() {
    const int row = FirstSelectedRow(list_);
    if (row < 0)
        return;
    CUserData_DetailsDlg details(CUserData_DetailsDlg::kModify, records_[static_cast<size_t>(row)],
                                 this);
    details.exec();
}

void CUserDataDlg::OnDelete() {
    const int row = FirstSelectedRow(list_);
    if (row < 0)
        return;
    if (AskConfirm(GetLangText("IDS_DELETE_MAKESURE")) != 1)
        return;
    if (!db_.Query(kSelectByNumber, {records_[static_cast<size_t>(row)].Number})) {
        ShowTip(GetLangText("IDS_OPEN_DATA_FAILED"));
        return;
    }
    try {
        if (!db_.IsBof())
            db_.MoveFirst();
        db_.DeleteCurrent();
    } catch (const DbError& error) {
        // The row is still stored (or was never there): the list keeps it
        // until the next reload rather than pretending it is gone.
        ReportDbError(error);
        db_.CloseQuery();
        return;
    }
    db_.CloseQuery();
    records_.erase(records_.begin() + row);
    list_->removeRow(row);
    form_.ClearTexts();
}

void CUserDataDlg::OnStartExamination() {
    const int row = FirstSelectedRow(list_);
    if (row < 0) {
        ShowTip(GetLangText("IDS_SELECT_USER"));
        *chosenFlag_ = 0;
        return;
    }
    db_.Close();
    *currentCustomer_ = records_[static_cast<size_t>(row)];
    *chosenFlag_ = 1;
    done(kStartExamination);
}

void CUserDataDlg::reject() {
    db_.Close();
    *chosenFlag_ = 0;
    QDialog::reject();
}
