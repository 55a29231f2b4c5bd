#include "records/ProductListDlg.h"

#include "platform/Paths.h"
#include "records/PhotoFile.h"
#include "records/RecordFiles.h"
#include "records/RecordWidgets.h"
#include "shell/Language.h"

#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>

namespace {

// Layout of the picker, dialog units.
constexpr int kWidth = 560;
constexpr int kHeight = 360;
const std::vector<ControlPlace> kLayout = {
    {CProductListDlg::IDC_LIST, 10, 10, 540, 306},
    {CProductListDlg::IDC_OK, 235, 326, 90, 24, "IDS_OK"},
};
constexpr int kRowHeight = 90;
constexpr int kPictureRole = Qt::UserRole + 1;

// Column 0: the product's photo, as large as the cell allows with its
// proportions kept, centred.
class PictureCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QPixmap picture = index.data(kPictureRole).value<QPixmap>();
        if (picture.isNull())
            return;
        const QRect cell = option.rect.adjusted(4, 4, -4, -4);
        QSize size = picture.size().scaled(cell.size(), Qt::KeepAspectRatio);
        QRect target(QPoint(0, 0), size);
        target.moveCenter(cell.center());
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawPixmap(target, picture);
        painter->restore();
    }
};

// The picture at `path` shrunk to what a cell can show, or a null pixmap.
QPixmap CellPicture(const std::string& path) {
    if (path.empty() || !platform::IsRegularFile(path))
        return {};
    QImage image = records::ReadPhotoFile(path);
    if (image.isNull())
        return {};
    constexpr int kLargest = 2 * kRowHeight * 2;
    if (image.width() > kLargest || image.height() > kLargest)
        image = image.scaled(kLargest, kLargest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(image);
}

} // namespace

CProductListDlg::CProductListDlg(ProductRecord* destination, QWidget* parent)
    : QDialog(parent), destination_(destination) {
    SetUpRecordWindow(this, kWidth, kHeight);
    list_ = new QTableWidget(this);
    TagControl(list_, IDC_LIST);
    ok_ = MakeRecordButton(this, IDC_OK);
    PlaceControls(this, kLayout);
    ApplyRecordFonts(this);

    setWindowTitle(GetLangText("IDS_PRODUCT_MANAGE"));
    SetUpRecordList(list_,
                    {{"IDS_PRODUCT_IMAGE", 1.0 / 6},
                     {"IDS_PRODUCT_TYPE", 1.0 / 6},
                     {"IDS_PRODUCT_NAME", 2.0 / 6},
                     {"IDS_PRODUCT_MODEL", 1.0 / 6},
                     {"IDS_SETUP_PRICE", 1.0 / 6}},
                    kRowHeight, 14, false);
    list_->setItemDelegateForColumn(0, new PictureCellDelegate(list_));
    ApplyControlTexts(this, kLayout);
    connect(ok_, &QPushButton::clicked, this, &CProductListDlg::OnChoose);
    connect(list_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        list_->selectRow(row);
        OnChoose();
    });

    if (OpenDatabaseFile(db_, DatabaseFile::Products))
        LoadProducts();
}

CProductListDlg::~CProductListDlg() {
    db_.Close();
}

void CProductListDlg::LoadProducts() {
    // The number stays empty: the picker hands over what a report shows.
    records::ReadRows<ProductRecord> rows = products_.All(KeyColumn::Skip);
    if (!rows.queried)
        return;
    records_ = std::move(rows.records);
    for (ProductRecord& r : records_)
        r.Photo = ResolvedPhotoPath(r.Photo);
    picturePaths_.clear();
    for (const ProductRecord& r : records_)
        picturePaths_.push_back(r.Photo);
    list_->setRowCount(0);
    MakePhotoFolder(ProductPhotoFolder());

    for (size_t i = 0; i < records_.size(); ++i) {
        const ProductRecord& r = records_[i];
        AppendRecordListRow(list_, {r.Type, r.Name, r.Model, r.Price},
                            Qt::AlignLeft | Qt::AlignVCenter);
        auto* picture = new QTableWidgetItem;
        picture->setData(kPictureRole, CellPicture(picturePaths_[i]));
        list_->setItem(static_cast<int>(i), 0, picture);
    }
}

void CProductListDlg::OnChoose() {
    const int row = FirstSelectedRow(list_);
    if (row < 0 || row >= static_cast<int>(records_.size()))
        return;
    *destination_ = records_[static_cast<size_t>(row)];
    db_.Close();
    accept();
}

void CProductListDlg::reject() {
    db_.Close();
    QDialog::reject();
}
