#include "records/ProductDlg.h"

#include "exports/CsvTables.h"
#include "records/PhotoFrame.h"
#include "records/Product_DetailsDlg.h"
#include "records/RecordExports.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Layout of the catalogue, dialog units.
const std::vector<ControlPlace> kLayout = {
    {CProductDlg::IDC_SEARCH_TEXT, 12, 12, 128, 19},
    {CProductDlg::IDC_BY_NAME, 148, 12, 76, 19},
    {CProductDlg::IDC_BY_MODEL, 226, 12, 76, 19},
    {CProductDlg::IDC_SEARCH, 306, 11, 64, 21, "IDS_SEACH"},
    {CProductDlg::IDC_ALL, 376, 11, 64, 21, "IDS_ALL"},
    {CProductDlg::IDC_LIST, 12, 40, 430, 312},
    {CProductDlg::IDC_ADD, 12, 362, 72, 22, "IDS_ADD"},
    {CProductDlg::IDC_MODIFY, 90, 362, 72, 22, "IDS_MODEFY"},
    {CProductDlg::IDC_DELETE, 168, 362, 72, 22, "IDS_DELETE"},
    {CProductDlg::IDC_EXPORT, 352, 362, 90, 22, "IDS_EXPORT_CSV"},
    {CProductDlg::IDC_PHOTO, 520, 12, 104, 100},
};
constexpr int kFormLabelX = 452, kFormLabelWidth = 66, kFormEditX = 522, kFormEditWidth = 158;
constexpr int kFormTop = 120, kFormStep = 25, kFormHeight = 19, kPriceWidth = 100;
constexpr int kMultiHeight = 60;

records::RegisterShape Shape() {
    return {692,
            396,
            &kLayout,
            "IDS_PRODUCT_MANAGE",
            records::DatabaseFile::Products,
            records::ProductTable(),
            {{nullptr, nullptr, 0},
             {"IDS_PRODUCT_TYPE", "Type", 1.0 / 5},
             {"IDS_PRODUCT_NAME", "Name", 2.0 / 5},
             {"IDS_PRODUCT_MODEL", "Model", 1.0 / 5},
             {"IDS_SETUP_PRICE", "Price", 1.0 / 5}},
            false,
            records::ProductPhotoFolder};
}

} // namespace

CProductDlg::CProductDlg(QWidget* parent)
    : TypedRegister(Shape(), records::kProductColumns, nullptr, parent) {
    byName_ = new QRadioButton(Client());
    TagControl(byName_, IDC_BY_NAME);
    byModel_ = new QRadioButton(Client());
    TagControl(byModel_, IDC_BY_MODEL);
    auto* searchBy = new QButtonGroup(this);
    searchBy->addButton(byName_);
    searchBy->addButton(byModel_);
    byName_->setChecked(true);
    setTabOrder(SearchText(), byName_);
    setTabOrder(byName_, byModel_);
    form_.Build(Client(), true, {IDC_FUNCTION_LABEL, IDC_COURSE});
    // The labels keep their texts whatever the database does.
    form_.ApplyTexts(true);
    byName_->setText(GetLangText("IDS_PRODUCT_NAME"));
    byModel_->setText(GetLangText("IDS_PRODUCT_MODEL"));
    Photo()->SetPath({});
    QPushButton* exportCsv = MakeRecordButton(Client(), IDC_EXPORT);
    setTabOrder(LastButton(), exportCsv);
    connect(exportCsv, &QPushButton::clicked, this, &CProductDlg::OnExportCsv);
    Start(IDC_LIST);
    form_.Place(kFormLabelX, kFormLabelWidth, kFormEditX, kFormEditWidth, kFormTop, kFormStep,
                kFormHeight, kPriceWidth, kMultiHeight);
}

void CProductDlg::Search() {
    FindRecords(byName_->isChecked() ? "Name" : "Model", SearchText()->text().toStdString());
}

void CProductDlg::OnExportCsv() {
    std::vector<exports::Product> products;
    for (const ProductRecord& record : Records())
        products.push_back(records::ExportProductOf(record));
    records::ShowCsvTip(
        exports::WriteCsvFile(exports::ProductsCsv(products, records::ProgramTexts()),
                              records::ExportsFolder(), GetLangTextUtf8("IDS_PRODUCT_MANAGE")));
}

void CProductDlg::ShowRecord(const ProductRecord& record) {
    form_.Show(record);
}

void CProductDlg::ClearParticulars() {
    form_.Clear();
}

void CProductDlg::OpenDetails(records::DetailsMode mode, const ProductRecord& record) {
    CProduct_DetailsDlg details(mode, record, this);
    details.exec();
}
