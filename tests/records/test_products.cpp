// The product catalogue and the product picker driven through their
// windows, on a real database file.
#include "platform/Paths.h"
#include "records/PhotoFrame.h"
#include "records/ProductDlg.h"
#include "records/ProductListDlg.h"
#include "records/Product_DetailsDlg.h"
#include "records/RecordFiles.h"
#include "records/RecordNumber.h"
#include "records/RecordWidgets.h"
#include "shell/FileDialogs.h"
#include "shell/Language.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/TestDataFolder.h"

#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct Typed {
    std::string type{}, name{}, model{}, price{}, function{}, course{};
};

void Type(CProduct_DetailsDlg* d, const Typed& t) {
    const ProductForm& f = d->Form();
    f.type->setText(QString::fromStdString(t.type));
    f.name->setText(QString::fromStdString(t.name));
    f.model->setText(QString::fromStdString(t.model));
    f.price->setText(QString::fromStdString(t.price));
    f.function->setPlainText(QString::fromStdString(t.function));
    f.course->setPlainText(QString::fromStdString(t.course));
}

ProductRecord Stored(const std::string& number, const std::string& type, const std::string& name,
                     const std::string& model, const std::string& photo = {}) {
    return {number, type, name, model, "128.00", "Calms an itchy scalp", "Twice a week", photo};
}

std::vector<std::string> Names(const std::vector<ProductRecord>& records) {
    std::vector<std::string> names;
    for (const auto& r : records)
        names.push_back(r.Name + "/" + r.Model);
    return names;
}

class ProductWindowTest : public DataFolderTest {
protected:
    void SetUp() override {
        SetRecordClock([] { return QDateTime(QDate(2024, 6, 1), QTime(14, 30, 0, 45)); });
        shell::ClearFileDialogAnswers();
        dbPath_ = EnsureDatabaseFile(DatabaseFile::Products);
    }
    void TearDown() override {
        SetRecordClock({});
        shell::ClearFileDialogAnswers();
    }

    std::unique_ptr<CProductDlg> Open() {
        auto window = std::make_unique<CProductDlg>();
        window->show();
        return window;
    }

    bool AddThroughDetails(CProductDlg& window, const Typed& typed,
                           std::optional<std::string> photo = std::nullopt) {
        bool closed = false;
        WhenModal<CProduct_DetailsDlg>(boxes_, [&](CProduct_DetailsDlg* d) {
            EXPECT_EQ(d->windowTitle(), GetLangText("IDS_ADD"));
            Type(d, typed);
            if (photo) {
                shell::QueueFileDialogAnswers({*photo});
                d->OnChoosePhoto();
            }
            d->OnSave();
            closed = !d->isVisible();
            if (!closed)
                d->reject();
        });
        window.OnAdd();
        return closed;
    }

    ModalDriver boxes_;
    std::string dbPath_;
};

} // namespace

TEST_F(ProductWindowTest, CatalogueOpensWithItsTextsAndAnEmptyList) {
    auto window = Open();
    EXPECT_EQ(window->windowTitle(), GetLangText("IDS_PRODUCT_MANAGE"));
    EXPECT_TRUE(Control<QRadioButton>(window.get(), CProductDlg::IDC_BY_NAME)->isChecked());
    EXPECT_EQ(Control<QRadioButton>(window.get(), CProductDlg::IDC_BY_MODEL)->text(),
              GetLangText("IDS_PRODUCT_MODEL"));
    EXPECT_EQ(window->Form().typeLabel->text(), GetLangText("IDS_PRODUCT_TYPE") + ":");
    EXPECT_EQ(window->Form().courseLabel->text(), GetLangText("IDS_PRODUCT_COURSE"));
    EXPECT_FALSE(window->Form().priceUnit->isVisible());
    EXPECT_EQ(window->List()->rowCount(), 0);
    EXPECT_EQ(window->List()->horizontalHeaderItem(2)->text(), GetLangText("IDS_PRODUCT_NAME"));
    EXPECT_TRUE(boxes_.Tips().empty());
    EXPECT_TRUE(platform::IsDirectory(ProductPhotoFolder()));
}

TEST_F(ProductWindowTest, TypeNameAndModelAreRequiredButTheRestMayBeEmpty) {
    auto window = Open();
    const Typed missing[] = {{"", "Tonic", "T-1"}, {"Tonic", " ", "T-1"}, {"Tonic", "Tonic", "  "}};
    for (const Typed& t : missing)
        EXPECT_FALSE(AddThroughDetails(*window, t));
    EXPECT_EQ(boxes_.Tips(), std::vector<QString>(3, GetLangText("IDS_DATA_NOT_NULL")));
    EXPECT_EQ(CountRows(dbPath_), 0);

    ASSERT_TRUE(AddThroughDetails(*window, {" Shampoo ", " Ginger Shampoo ", " GS-200 "}));
    EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_ADD_SUCCESS"));
    ASSERT_EQ(window->Records().size(), 1u);
    const ProductRecord& r = window->Records()[0];
    EXPECT_EQ(r.Number, "2024060114300045");
    EXPECT_EQ(r.Type, "Shampoo");
    EXPECT_EQ(r.Name, "Ginger Shampoo");
    EXPECT_EQ(r.Model, "GS-200");
    EXPECT_EQ(r.Price, "");
    EXPECT_EQ(r.Photo, NoProductPhoto());
}

TEST_F(ProductWindowTest, ChosenPhotoIsStoredAsBmpNamedAfterNameAndNumber) {
    auto window = Open();
    const std::string photo =
        MakeProductPhoto(data_.File("shots/serum.jpg"), QColor(40, 120, 200), "Serum");
    ASSERT_TRUE(AddThroughDetails(
        *window,
        {"Serum", "Scalp Serum", "SS-30", "268.00", "Soothes", "Every evening\nfor four weeks"},
        photo));
    ASSERT_EQ(window->Records().size(), 1u);
    const ProductRecord& r = window->Records()[0];
    const std::string expected =
        platform::JoinPath(ProductPhotoFolder(), "Scalp Serum_2024060114300045.bmp");
    EXPECT_EQ(r.Photo, expected);
    EXPECT_EQ(QImageReader(QString::fromStdString(expected)).format(), "bmp");
    EXPECT_EQ(r.Course, "Every evening\nfor four weeks");

    window->List()->selectRow(0);
    EXPECT_EQ(window->Form().name->text(), "Scalp Serum");
    EXPECT_EQ(window->Form().course->toPlainText(), "Every evening\nfor four weeks");
    EXPECT_TRUE(window->Photo()->ShowsPicture());
}

TEST_F(ProductWindowTest, ModifyingAFoundProductUpdatesItsRowAndKeepsTheNumber) {
    InsertProductRow(dbPath_, Stored("11", "Shampoo", "Ginger Shampoo", "GS-200"));
    InsertProductRow(dbPath_, Stored("12", "Serum", "Scalp Serum", "SS-30"));
    InsertProductRow(dbPath_, Stored("13", "Tonic", "Hair Tonic", "HT-1"));
    auto window = Open();
    Control<QLineEdit>(window.get(), CProductDlg::IDC_SEARCH_TEXT)->setText("Scalp Serum");
    window->SearchProducts();
    ASSERT_EQ(Names(window->Records()), (std::vector<std::string>{"Scalp Serum/SS-30"}));
    window->List()->selectRow(0);
    WhenModal<CProduct_DetailsDlg>(boxes_, [&](CProduct_DetailsDlg* d) {
        EXPECT_EQ(d->windowTitle(), GetLangText("IDS_MODEFY"));
        EXPECT_EQ(d->Form().model->text(), "SS-30");
        d->Form().price->setText("238.00");
        d->Form().model->setText("SS-50");
        d->OnSave();
        EXPECT_FALSE(d->isVisible());
    });
    window->OnModify();
    EXPECT_EQ(boxes_.Tips(), (std::vector<QString>{GetLangText("IDS_MOD_SUCCESS")}));
    // The list is reloaded whole, in insertion order.
    ASSERT_EQ(Names(window->Records()),
              (std::vector<std::string>{"Ginger Shampoo/GS-200", "Scalp Serum/SS-50",
                                        "Hair Tonic/HT-1"}));
    EXPECT_EQ(window->Records()[1].Number, "12");
    EXPECT_EQ(window->Records()[1].Price, "238.00");
    EXPECT_EQ(CountRows(dbPath_), 3);
}

TEST_F(ProductWindowTest, FailedStoreKeepsTheFormOpenWithEverythingTyped) {
    auto window = Open();
    const std::string tooLong(65536, 'f'); // the Function column holds 65535
    bool checked = false;
    WhenModal<CProduct_DetailsDlg>(boxes_, [&](CProduct_DetailsDlg* d) {
        Type(d, {"Mask", "Clay Mask", "CM-1", "99", tooLong, "Once a week"});
        d->OnSave();
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(boxes_.Tips().size(), 1u);
        EXPECT_TRUE(boxes_.Tips()[0].startsWith(GetLangText("IDS_WARN_CATCH")));
        EXPECT_EQ(d->Form().name->text(), "Clay Mask");
        EXPECT_EQ(d->Form().function->toPlainText().size(), 65536);
        EXPECT_EQ(d->Form().course->toPlainText(), "Once a week");
        d->Form().function->setPlainText("Draws out oil");
        d->OnSave();
        EXPECT_FALSE(d->isVisible());
        checked = true;
    });
    window->OnAdd();
    ASSERT_TRUE(checked);
    EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_ADD_SUCCESS"));
    EXPECT_EQ(boxes_.Tips().size(), 2u);
    EXPECT_EQ(CountRows(dbPath_), 1);
}

// A photo the operator chose that cannot be stored is reported by name, and
// the form stays open with everything typed.
TEST_F(ProductWindowTest, AChosenPhotoThatCannotBeStoredIsReportedAndTheFormStaysOpen) {
    data_.WriteFile("shots/broken.jpg", "not a picture");
    auto window = Open();
    const std::string good =
        MakeProductPhoto(data_.File("shots/good.png"), QColor(40, 120, 200), "Mask");
    bool checked = false;
    WhenModal<CProduct_DetailsDlg>(boxes_, [&](CProduct_DetailsDlg* d) {
        Type(d, {"Mask", "Clay Mask", "CM-1", "99", "Draws out oil", "Once a week"});
        shell::QueueFileDialogAnswers({data_.File("shots/broken.jpg")});
        d->OnChoosePhoto();
        d->OnSave();
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(boxes_.Tips().size(), 1u);
        EXPECT_EQ(boxes_.Tips()[0], GetLangText("IDS_PHOTO_NOT_STORED") + " broken.jpg");
        EXPECT_EQ(d->Form().name->text(), "Clay Mask");
        EXPECT_EQ(d->Form().course->toPlainText(), "Once a week");
        EXPECT_EQ(CountRows(dbPath_), 0);
        shell::QueueFileDialogAnswers({good});
        d->OnChoosePhoto();
        d->OnSave();
        EXPECT_FALSE(d->isVisible());
        checked = true;
    });
    window->OnAdd();
    ASSERT_TRUE(checked);
    EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_ADD_SUCCESS"));
    ASSERT_EQ(window->Records().size(), 1u);
    EXPECT_NE(window->Records()[0].Photo, NoProductPhoto());
}

TEST_F(ProductWindowTest, SearchByNameOrModelFindsExactlyEqualTexts) {
    InsertProductRow(dbPath_, Stored("1", "Shampoo", "SS-30", "Ginger"));
    InsertProductRow(dbPath_, Stored("2", "Serum", "Scalp Serum", "SS-30"));
    InsertProductRow(dbPath_, Stored("3", "Tonic", "Tonic 'Night'", "50% off \\ \"x\""));
    auto window = Open();
    auto* text = Control<QLineEdit>(window.get(), CProductDlg::IDC_SEARCH_TEXT);
    text->setText("SS-30");
    window->SearchProducts(); // by name
    EXPECT_EQ(Names(window->Records()), (std::vector<std::string>{"SS-30/Ginger"}));
    Control<QRadioButton>(window.get(), CProductDlg::IDC_BY_MODEL)->setChecked(true);
    window->SearchProducts();
    EXPECT_EQ(Names(window->Records()), (std::vector<std::string>{"Scalp Serum/SS-30"}));
    text->setText("50% off \\ \"x\"");
    window->SearchProducts();
    EXPECT_EQ(Names(window->Records()),
              (std::vector<std::string>{"Tonic 'Night'/50% off \\ \"x\""}));
    Control<QRadioButton>(window.get(), CProductDlg::IDC_BY_NAME)->setChecked(true);
    text->setText("Tonic 'Night'");
    window->SearchProducts();
    EXPECT_EQ(Names(window->Records()).size(), 1u);
    EXPECT_TRUE(boxes_.Tips().empty());

    text->setText("'; DROP TABLE info; --");
    window->SearchProducts();
    EXPECT_EQ(boxes_.Tips(), (std::vector<QString>{GetLangText("IDS_SEARCH_FAIL")}));
    EXPECT_EQ(Names(window->Records()).size(), 1u); // left as it was
    EXPECT_EQ(window->List()->rowCount(), 1);
    EXPECT_EQ(CountRows(dbPath_), 3);
    window->LoadAllProducts();
    EXPECT_EQ(window->List()->rowCount(), 3);
}

TEST_F(ProductWindowTest, DeleteRemovesTheFirstProductOfThatTypeAndName) {
    InsertProductRow(dbPath_, Stored("1", "Shampoo", "Ginger Shampoo", "GS-200"));
    InsertProductRow(dbPath_, Stored("2", "Shampoo", "Ginger Shampoo", "GS-500"));
    InsertProductRow(dbPath_, Stored("3", "Tonic", "Hair Tonic", "HT-1"));
    auto window = Open();
    window->OnDelete(); // nothing selected: nothing asked
    EXPECT_TRUE(boxes_.Confirms().empty());

    window->List()->selectRow(1);
    EXPECT_EQ(window->Form().model->text(), "GS-500");
    boxes_.AnswerConfirms({2});
    window->OnDelete();
    EXPECT_EQ(CountRows(dbPath_), 3);
    boxes_.AnswerConfirms({1});
    window->OnDelete();
    EXPECT_EQ(boxes_.Confirms(), std::vector<QString>(2, GetLangText("IDS_DELETE_MAKESURE")));
    // The database loses its first row of that type and name; the list
    // loses the selected row.
    DbSession db;
    ASSERT_TRUE(db.Open(dbPath_));
    ASSERT_TRUE(db.Query("select * from info order by rowid"));
    EXPECT_EQ(db.GetText("Model"), "GS-500");
    EXPECT_EQ(CountRows(dbPath_), 2);
    EXPECT_EQ(Names(window->Records()),
              (std::vector<std::string>{"Ginger Shampoo/GS-200", "Hair Tonic/HT-1"}));
    EXPECT_EQ(window->List()->rowCount(), 2);
    EXPECT_TRUE(window->Form().type->text().isEmpty());
    EXPECT_TRUE(window->Form().course->toPlainText().isEmpty());
}

TEST_F(ProductWindowTest, MissingPhotoFileShowsAWhiteFrame) {
    InsertProductRow(dbPath_, Stored("1", "Tonic", "Hair Tonic", "HT-1",
                                     data_.File("PreSetting/product_image/gone.bmp")));
    auto window = Open();
    window->List()->selectRow(0);
    EXPECT_EQ(window->Form().name->text(), "Hair Tonic");
    EXPECT_TRUE(window->Photo()->Path().empty());
    EXPECT_FALSE(window->Photo()->ShowsPicture());
}

class ProductPickerTest : public ProductWindowTest {
protected:
    void SetUp() override {
        ProductWindowTest::SetUp();
        photo_ = MakeProductPhoto(data_.File("PreSetting/product_image/serum.bmp"),
                                  QColor(40, 120, 200), "Serum");
        InsertProductRow(dbPath_, Stored("1", "Serum", "Scalp Serum", "SS-30", photo_));
        InsertProductRow(dbPath_, Stored("2", "Tonic", "Hair Tonic", "HT-1",
                                         data_.File("PreSetting/product_image/gone.bmp")));
        destination_ = {"keep", "keep", "keep", "keep", "keep", "keep", "keep", "keep"};
    }
    std::string photo_;
    ProductRecord destination_;
};

TEST_F(ProductPickerTest, ListsEveryProductWithItsPhoto) {
    CProductListDlg picker(&destination_);
    picker.show();
    EXPECT_EQ(picker.windowTitle(), GetLangText("IDS_PRODUCT_MANAGE"));
    ASSERT_EQ(picker.List()->rowCount(), 2);
    EXPECT_EQ(picker.List()->horizontalHeaderItem(0)->text(), GetLangText("IDS_PRODUCT_IMAGE"));
    EXPECT_EQ(picker.List()->item(0, 2)->text(), "Scalp Serum");
    EXPECT_EQ(picker.PicturePaths(),
              (std::vector<std::string>{photo_, data_.File("PreSetting/product_image/gone.bmp")}));
    EXPECT_FALSE(picker.List()->item(0, 0)->data(Qt::UserRole + 1).value<QPixmap>().isNull());
    EXPECT_TRUE(picker.List()->item(1, 0)->data(Qt::UserRole + 1).value<QPixmap>().isNull());
    EXPECT_EQ(picker.List()->rowHeight(0), 90);
}

TEST_F(ProductPickerTest, OkWithoutSelectionDoesNothing) {
    CProductListDlg picker(&destination_);
    picker.show();
    picker.OnChoose();
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(destination_.Name, "keep");
    EXPECT_TRUE(boxes_.Tips().empty());
}

TEST_F(ProductPickerTest, OkHandsTheSelectedProductOver) {
    CProductListDlg picker(&destination_);
    picker.show();
    picker.List()->selectRow(0);
    Control<QPushButton>(&picker, CProductListDlg::IDC_OK)->click();
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(destination_.Number, "");
    EXPECT_EQ(destination_.Type, "Serum");
    EXPECT_EQ(destination_.Name, "Scalp Serum");
    EXPECT_EQ(destination_.Model, "SS-30");
    EXPECT_EQ(destination_.Price, "128.00");
    EXPECT_EQ(destination_.Function, "Calms an itchy scalp");
    EXPECT_EQ(destination_.Course, "Twice a week");
    EXPECT_EQ(destination_.Photo, photo_);
}

TEST_F(ProductPickerTest, DoubleClickHandsThatProductOver) {
    CProductListDlg picker(&destination_);
    picker.show();
    emit picker.List()->cellDoubleClicked(1, 3);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(destination_.Name, "Hair Tonic");
}

TEST_F(ProductPickerTest, CancelLeavesTheDestinationUnchanged) {
    CProductListDlg picker(&destination_);
    picker.show();
    picker.List()->selectRow(0);
    picker.close();
    EXPECT_EQ(picker.result(), QDialog::Rejected);
    EXPECT_EQ(destination_.Name, "keep");
    EXPECT_EQ(destination_.Number, "keep");
}

TEST_F(ProductPickerTest, RunsModallyForItsCaller) {
    WhenModal<CProductListDlg>(boxes_, [](CProductListDlg* picker) {
        picker->List()->selectRow(1);
        picker->OnChoose();
    });
    CProductListDlg picker(&destination_);
    EXPECT_EQ(picker.exec(), QDialog::Accepted);
    EXPECT_EQ(destination_.Model, "HT-1");
}
