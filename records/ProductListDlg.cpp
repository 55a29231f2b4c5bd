#include "records/ProductListDlg.h"

#include "records/PhotoFile.h"
#include "records/RecordFiles.h"
#include "records/StoreTips.h"
#include "shell/Boxes.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "skin/ListRowDelegate.h"
#include "skin/MyListCtrl.h"

#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace {

// Layout of the picker, dialog units.
constexpr int kWidth = 560;
constexpr int kHeight = 360;
const std::vector<ControlPlace> kLayout = {
    {CProductListDlg::IDC_LIST, 10, 10, 540, 306},
    {CProductListDlg::IDC_OK, 235, 326, 90, 24, "IDS_OK"},
};
constexpr int kRowHeight = 90;
constexpr int kTextPadding = 8; // pixels between a cell's frame and its text

QString EmptyCatalogueText() {
    return GetLangText("IDS_PRODUCT_LIST_EMPTY").arg(GetLangText("IDS_PRODUCT_MANAGE"));
}

// Product photos come from the catalogue's files: read behind the header
// check like every other photo.
QImage ReadListPicture(const QString& path) {
    return records::ReadPhotoFile(path.toStdString());
}

} // namespace

CProductListDlg::CProductListDlg(ProductRecord* destination, QWidget* parent)
    : CSkinnedDialogFrame(parent), destination_(destination),
      store_(records::MakeRecordBackend(records::DatabaseFile::Products, records::ProductTable())),
      products_(*store_, records::kProductColumns) {
    SetUpRecordWindow(this, kWidth, kHeight);
    list_ = new CMyListCtrl(Client());
    TagControl(list_, IDC_LIST);
    ok_ = MakeRecordButton(Client(), IDC_OK);
    PlaceControls(this, kLayout);
    ApplyRecordFonts(this);
    // In the list's rows area, where the products would be.
    emptyHint_ = MakeRecordLabel(list_->viewport(), IDC_EMPTY_HINT);
    emptyHint_->setAlignment(Qt::AlignCenter);
    emptyHint_->setWordWrap(true);
    emptyHint_->setText(EmptyCatalogueText());
    emptyHint_->setFont(font());
    emptyHint_->setContentsMargins(24, 0, 24, 0);
    emptyHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* hintLayout = new QVBoxLayout(list_->viewport());
    hintLayout->addWidget(emptyHint_);
    emptyHint_->hide();

    setWindowTitle(GetLangText("IDS_PRODUCT_MANAGE"));
    SetUpRecordList(list_,
                    {{"IDS_PRODUCT_IMAGE", 1.0 / 6},
                     {"IDS_PRODUCT_TYPE", 1.0 / 6},
                     {"IDS_PRODUCT_NAME", 2.0 / 6},
                     {"IDS_PRODUCT_MODEL", 1.0 / 6},
                     {"IDS_SETUP_PRICE", 1.0 / 6}},
                    kRowHeight, 14, false);
    list_->SetPictureReader(ReadListPicture);
    // Its texts are left-aligned: a little room from the cell's frame.
    skin::SetCellTextPadding(list_, kTextPadding);
    ApplyControlTexts(this, kLayout);
    connect(ok_, &QPushButton::clicked, this, &CProductListDlg::OnChoose);
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        list_->selectRow(row);
        OnChoose();
    });

    const records::StoreOutcome opened = store_->Open();
    if (opened.Ok())
        LoadProducts();
    else if (opened.serverUnreachable)
        records::ShowStoreFailureOrUnreachable(opened);
    else
        records::ShowStoreFailure(opened);
}

QTableWidget* CProductListDlg::List() const {
    return list_;
}

CProductListDlg::~CProductListDlg() {
    store_->Close();
}

void CProductListDlg::LoadProducts() {
    // Every product with its photo: a catalogue small enough to show whole.
    const records::StoreValue<std::size_t> count = store_->Count({});
    const records::StoreValue<std::vector<records::StoredRow>> rows =
        count.Ok() ? store_->Rows({}, 0, count.value)
                   : records::StoreValue<std::vector<records::StoredRow>>{count.outcome};
    if (!rows.Ok()) {
        records::ShowStoreFailure(rows.outcome);
        return;
    }
    records_.clear();
    for (const records::StoredRow& row : rows.value) {
        ProductRecord r = products_.RecordOf(row);
        // The number stays empty: the picker hands over what a report shows.
        r.Number.clear();
        r.Photo = records::ResolvedPhotoPath(r.Photo);
        records_.push_back(std::move(r));
    }
    picturePaths_.clear();
    for (const ProductRecord& r : records_)
        picturePaths_.push_back(r.Photo);
    list_->setRowCount(0);
    records::MakePhotoFolder(records::ProductPhotoFolder());

    QStringList paths;
    for (const ProductRecord& r : records_) {
        AppendRecordListRow(list_, {r.Type, r.Name, r.Model, r.Price},
                            Qt::AlignLeft | Qt::AlignVCenter);
        paths << QString::fromStdString(r.Photo);
    }
    // Column 0 shows each row's photo, as large as the cell allows.
    list_->SetPicturePaths(paths);
    emptyHint_->setVisible(records_.empty());
}

void CProductListDlg::OnChoose() {
    const int row = FirstSelectedRow(list_);
    if (row < 0 || row >= static_cast<int>(records_.size())) {
        ShowTip(records_.empty() ? EmptyCatalogueText() : GetLangText("IDS_PRODUCT_CHOOSE_FIRST"));
        return;
    }
    *destination_ = records_[static_cast<size_t>(row)];
    store_->Close();
    accept();
}

void CProductListDlg::reject() {
    store_->Close();
    CSkinnedDialogFrame::reject();
}
