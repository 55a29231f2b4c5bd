#include "records/UserDataDlg.h"

#include "exports/CsvTables.h"
#include "platform/Paths.h"
#include "records/CustomerFields.h"
#include "records/PhotoFrame.h"
#include "records/RecordExports.h"
#include "records/UserData_DetailsDlg.h"
#include "shell/Boxes.h"
#include "shell/DialogKit.h"
#include "shell/FileDialogs.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {

// Layout of the register, dialog units.
const std::vector<ControlPlace> kLayout = {
    {CUserDataDlg::IDC_SEARCH_LABEL, 10, 12, 38, 19, "IDS_MEMBER_NAME"},
    {CUserDataDlg::IDC_SEARCH_TEXT, 52, 12, 134, 19},
    {CUserDataDlg::IDC_SEARCH, 194, 11, 62, 21, "IDS_SEACH"},
    {CUserDataDlg::IDC_ALL, 262, 11, 62, 21, "IDS_ALL"},
    {CUserDataDlg::IDC_EXPORT, 330, 11, 82, 21, "IDS_EXPORT_CSV"},
    {CUserDataDlg::IDC_LIST, 12, 40, 400, 312},
    {CUserDataDlg::IDC_ADD, 12, 362, 62, 22, "IDS_ADD"},
    {CUserDataDlg::IDC_MODIFY, 80, 362, 62, 22, "IDS_MODEFY"},
    {CUserDataDlg::IDC_DELETE, 148, 362, 62, 22, "IDS_DELETE"},
    {CUserDataDlg::IDC_HISTORY, 216, 362, 66, 22, "IDS_HISTORY_BUTTON"},
    {CUserDataDlg::IDC_START, 288, 362, 124, 22, "IDS_STARTDETECT"},
    {CUserDataDlg::IDC_PHOTO, 491, 12, 96, 112},
};
// The particulars beside the list: labels, then the boxes.
constexpr int kFormLabelX = 422, kFormLabelWidth = 62, kFormEditX = 488, kFormEditWidth = 167;
constexpr int kFormTop = 134, kFormStep = 25, kFormHeight = 19;

std::string SexShown(const std::string& stored) {
    return records::SexDisplayText(stored);
}

// A record read for display: the sex as its text.
void ShowSex(CustomerRecord& record) {
    record.Sex = SexShown(record.Sex);
}

records::RegisterShape Shape() {
    return {667,
            396,
            &kLayout,
            "IDS_MEMBER_MANAGE",
            records::DatabaseFile::Customers,
            records::CustomerTable(),
            {{nullptr, nullptr, 0},
             {"IDS_MEMBER_NAME", "Name", 1.0 / 4},
             {"IDS_MEMBER_SEX", "Sex", 1.0 / 8, SexShown},
             {"IDS_MEMBER_AGE", "Age", 1.0 / 8},
             {"IDS_MEMBER_BIRTHDAY", "Birthday", 1.0 / 4},
             {"IDS_MEMBER_PHONE", "Phone", 1.0 / 4}},
            true,
            records::CustomerPhotoFolder};
}

} // namespace

CUserDataDlg::CUserDataDlg(CustomerRecord* currentCustomer, int* chosenFlag, QWidget* parent,
                           records::CustomerHistory* history)
    : TypedRegister(Shape(), records::kCustomerColumns, ShowSex, parent),
      currentCustomer_(currentCustomer), chosenFlag_(chosenFlag), history_(history) {
    // Right-aligned next to its field, as the form's labels are: a short
    // name (Korean, Chinese) left-aligned would stand far from it.
    searchLabel_ = MakeRecordLabel(Client(), IDC_SEARCH_LABEL);
    historyButton_ = MakeRecordButton(Client(), IDC_HISTORY);
    historyButton_->setEnabled(history_ != nullptr);
    start_ = MakeRecordButton(Client(), IDC_START);
    export_ = MakeRecordButton(Client(), IDC_EXPORT);
    setTabOrder(LastButton(), historyButton_);
    setTabOrder(historyButton_, start_);
    Photo()->setToolTip(QString());
    form_.Build(Client(), true);
    connect(start_, &QPushButton::clicked, this, &CUserDataDlg::OnStartExamination);
    connect(historyButton_, &QPushButton::clicked, this, &CUserDataDlg::OnHistory);
    connect(export_, &QPushButton::clicked, this, &CUserDataDlg::OnExportCsv);
    connect(Photo(), &records::PhotoFrame::doubleClicked, this,
            &CUserDataDlg::OnPhotoDoubleClicked);
    form_.ApplyTexts();
    Photo()->SetPath(platform::JoinPath(theApp.ProgramFolder, "standard", "photo", "women.bmp"));
    Start(IDC_LIST);
    // A double click on a customer shows the visits.
    connect(List(), &QAbstractItemView::doubleClicked, this, [this] {
        if (history_)
            OnHistory();
    });
    form_.Place(kFormLabelX, kFormLabelWidth, kFormEditX, kFormEditWidth, kFormTop, kFormStep,
                kFormHeight);
}

void CUserDataDlg::Search() {
    FindRecords("Name", SearchText()->text().toStdString());
}

void CUserDataDlg::ShowRecord(const CustomerRecord& record) {
    form_.Show(record);
}

void CUserDataDlg::ClearParticulars() {
    form_.ClearTexts();
}

void CUserDataDlg::OnPhotoDoubleClicked() {
    // Only shows another picture; nothing is stored.
    if (auto path = shell::ChooseOpenFile(this, QStringLiteral("BMP file(*.bmp)|*.bmp||")))
        Photo()->SetPath(*path);
}

void CUserDataDlg::OpenDetails(records::DetailsMode mode, const CustomerRecord& record) {
    CUserData_DetailsDlg details(mode, record, this);
    details.exec();
}

void CUserDataDlg::OnStartExamination() {
    const std::optional<CustomerRecord> selected = SelectedRecord();
    if (!selected) {
        ShowTip(GetLangText("IDS_SELECT_USER"));
        *chosenFlag_ = 0;
        return;
    }
    CloseStore();
    *currentCustomer_ = *selected;
    *chosenFlag_ = 1;
    done(kStartExamination);
}

void CUserDataDlg::OnHistory() {
    const std::optional<CustomerRecord> selected = SelectedRecord();
    if (!selected) {
        ShowTip(GetLangText("IDS_SELECT_USER"));
        return;
    }
    if (history_)
        history_->OpenHistory(*selected, this);
}

void CUserDataDlg::OnExportCsv() {
    std::vector<exports::Customer> customers;
    for (const CustomerRecord& record : Records())
        customers.push_back(records::ExportCustomerOf(record));
    const exports::CsvTable table = exports::CustomersCsv(customers, records::ProgramTexts());
    records::ShowCsvTip(exports::WriteCsvFile(table, records::ExportsFolder(),
                                              GetLangTextUtf8("IDS_MEMBER_MANAGE")));
}

void CUserDataDlg::reject() {
    *chosenFlag_ = 0;
    TypedRegister::reject();
}
