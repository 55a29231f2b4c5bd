// The product catalogue and the product picker driven through their
// windows, on a real database file.
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "records/PhotoFrame.h"
#include "records/ProductDlg.h"
#include "records/ProductListDlg.h"
#include "records/Product_DetailsDlg.h"
#include "records/RecordFiles.h"
#include "records/RecordNumber.h"
#include "shell/DialogKit.h"
#include "shell/FileDialogs.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "skin/MyListCtrl.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/HugePictures.h"
#include "tests/support/TestDataFolder.h"

#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Text for the six boxes of the details form, in the order Type and the tests' brace lists use.
// The empty defaults let a test give only the leading members: {"Serum", name, "SS-30"} leaves
// price, function and course empty.
struct Typed {
    std::string type{}, name{}, model{}, price{}, function{}, course{};
};

// Overwrites all six boxes, so a member left empty also clears its box. The text is set directly,
// without key events; the column limit test adds real key clicks for that reason.
void Type(CProduct_DetailsDlg* d, const Typed& t) {
    const records::ProductForm& f = d->Form();
    f.type->setText(QString::fromStdString(t.type));
    f.name->setText(QString::fromStdString(t.name));
    f.model->setText(QString::fromStdString(t.model));
    f.price->setText(QString::fromStdString(t.price));
    f.function->setPlainText(QString::fromStdString(t.function));
    f.course->setPlainText(QString::fromStdString(t.course));
}

// Builds a record by position: number, type, name, model, price, function, course, photo. The
// price and the two texts are the same for each row, and the picker test
// OkHandsTheSelectedProductOver compares against these literals, so change both together. Without
// a photo argument the photo field is an empty string.
ProductRecord Stored(const std::string& number, const std::string& type, const std::string& name,
                     const std::string& model, const std::string& photo = {}) {
    return {number, type, name, model, "128.00", "Calms an itchy scalp", "Twice a week", photo};
}

// Reduces records to "Name/Model" in their given order, for instance "Scalp Serum/SS-30", so one
// comparison checks which products are listed, their order and their model.
std::vector<std::string> Names(const std::vector<ProductRecord>& records) {
    std::vector<std::string> names;
    for (const auto& r : records)
        names.push_back(r.Name + "/" + r.Model);
    return names;
}

// Shared setup for the catalogue and picker tests: a fixed clock, an empty queue of file dialog
// answers and a product database whose path is in dbPath_. Tests that need existing rows insert
// them before Open, because the window reads the catalogue while it opens.
class ProductWindowTest : public DataFolderTest {
protected:
    void SetUp() override {
        // New records take their number from this clock. The fixed moment gives
        // "2024060114300045": date 20240601, time 143000, then the 45 milliseconds without a
        // leading zero. Expected numbers and photo file names below depend on it.
        records::SetRecordClock([] { return QDateTime(QDate(2024, 6, 1), QTime(14, 30, 0, 45)); });
        shell::ClearFileDialogAnswers();
        dbPath_ = records::EnsureDatabaseFile(records::DatabaseFile::Products);
    }
    void TearDown() override {
        // The clock and the answer queue are set through free functions and would outlive the
        // fixture object, so both are reset here for whichever test runs next.
        records::SetRecordClock({});
        shell::ClearFileDialogAnswers();
    }

    // Shows the window as well as creating it, since visibility checks on its controls mean
    // nothing while the window itself is hidden. The caller owns the result.
    std::unique_ptr<CProductDlg> Open() {
        auto window = std::make_unique<CProductDlg>();
        window->show();
        return window;
    }

    // Adds a product the way an operator does, and returns whether saving closed the details form.
    // False therefore means that the save was refused, or that the form never appeared.
    bool AddThroughDetails(CProductDlg& window, const Typed& typed,
                           std::optional<std::string> photo = std::nullopt) {
        bool closed = false;
        // Registered before OnAdd, because OnAdd does not return until the modal form has ended.
        // The handler runs inside that call, so its references to the local variables are still
        // valid.
        WhenModal<CProduct_DetailsDlg>(boxes_, [&](CProduct_DetailsDlg* d) {
            EXPECT_EQ(d->windowTitle(), GetLangText("IDS_ADD"));
            Type(d, typed);
            if (photo) {
                // The queued path stands in for the operator's choice, so it has to be queued
                // before OnChoosePhoto asks for a file.
                shell::QueueFileDialogAnswers({*photo});
                d->OnChoosePhoto();
            }
            d->OnSave();
            // Read before the reject below, which hides the form too and would make a refused save
            // look like a successful one. The reject is needed so that OnAdd can return.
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
    // The window is already shown here, so this checks that the unit label itself is hidden, not
    // merely that its parent is.
    EXPECT_FALSE(window->Form().priceUnit->isVisible());
    EXPECT_EQ(window->List()->model()->rowCount(), 0);
    EXPECT_EQ(window->List()->model()->headerData(2, Qt::Horizontal).toString(),
              GetLangText("IDS_PRODUCT_NAME"));
    EXPECT_TRUE(boxes_.Tips().empty());
    EXPECT_TRUE(platform::IsDirectory(records::ProductPhotoFolder()));
}

TEST_F(ProductWindowTest, CatalogueKeepsItsTextsWhenTheDatabaseCannotBeOpened) {
    // Replaces the database made in SetUp with 4096 bytes that are no database. This has to happen
    // before Open, so that the window's first load is what fails; the labels must be filled in
    // regardless.
    ASSERT_TRUE(platform::WriteFileAtomically(dbPath_, std::string(4096, 'x')));
    auto window = Open();
    ASSERT_EQ(boxes_.Tips().size(), 1u); // the failure, reported once
    EXPECT_TRUE(boxes_.Tips()[0].startsWith(GetLangText("IDS_WARN_CATCH")));
    EXPECT_EQ(window->List()->model()->rowCount(), 0);
    const records::ProductForm& f = window->Form();
    EXPECT_EQ(f.typeLabel->text(), GetLangText("IDS_PRODUCT_TYPE") + ":");
    EXPECT_EQ(f.nameLabel->text(), GetLangText("IDS_PRODUCT_NAME") + ":");
    EXPECT_EQ(f.courseLabel->text(), GetLangText("IDS_PRODUCT_COURSE"));
    EXPECT_EQ(Control<QRadioButton>(window.get(), CProductDlg::IDC_BY_NAME)->text(),
              GetLangText("IDS_PRODUCT_NAME"));
    EXPECT_EQ(Control<QRadioButton>(window.get(), CProductDlg::IDC_BY_MODEL)->text(),
              GetLangText("IDS_PRODUCT_MODEL"));
}

TEST_F(ProductWindowTest, TypeNameAndModelAreRequiredButTheRestMayBeEmpty) {
    auto window = Open();
    // One case for each required field. Blanks count as empty: " " as a name and "  " as a model
    // are refused just like "". Each refusal gives one message, hence three in all, and no row is
    // written.
    const Typed missing[] = {{"", "Tonic", "T-1"}, {"Tonic", " ", "T-1"}, {"Tonic", "Tonic", "  "}};
    for (const Typed& t : missing)
        EXPECT_FALSE(AddThroughDetails(*window, t));
    EXPECT_EQ(boxes_.Tips(), std::vector<QString>(3, GetLangText("IDS_DATA_NOT_NULL")));
    EXPECT_EQ(CountRows(dbPath_), 0);

    // The same window accepts a complete product after the three refusals. The surrounding blanks
    // are trimmed before storing, so " GS-200 " becomes "GS-200".
    ASSERT_TRUE(AddThroughDetails(*window, {" Shampoo ", " Ginger Shampoo ", " GS-200 "}));
    EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_ADD_SUCCESS"));
    ASSERT_EQ(window->Records().size(), 1u);
    const ProductRecord& r = window->Records()[0];
    EXPECT_EQ(r.Number, "2024060114300045");
    EXPECT_EQ(r.Type, "Shampoo");
    EXPECT_EQ(r.Name, "Ginger Shampoo");
    EXPECT_EQ(r.Model, "GS-200");
    EXPECT_EQ(r.Price, "");
    // A product saved without choosing a photo gets the placeholder path, not an empty string.
    EXPECT_EQ(r.Photo, records::NoProductPhoto());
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
    // The file name is the product name, an underscore, the record number and ".bmp". The number
    // keeps files of products with equal names apart.
    const std::string expected =
        platform::JoinPath(records::ProductPhotoFolder(), "Scalp Serum_2024060114300045.bmp");
    EXPECT_EQ(r.Photo, expected);
    // The reader reports a format only if it can read the content as such, so a JPEG merely copied
    // under a .bmp name would not pass.
    EXPECT_EQ(QImageReader(QString::fromStdString(expected)).format(), "bmp");
    EXPECT_EQ(r.Course, "Every evening\nfor four weeks");

    // Selecting a row is what fills the form and the photo frame; the line break in the course
    // text must survive the trip through the database.
    window->List()->selectRow(0);
    EXPECT_EQ(window->Form().name->text(), "Scalp Serum");
    EXPECT_EQ(window->Form().course->toPlainText(), "Every evening\nfor four weeks");
    EXPECT_TRUE(window->Photo()->ShowsPicture());
}

// However long the data folder, the photo path of a row fits its column:
// it is kept relative to the data folder (older rows keep their full
// paths), and the photo file appears only for a row that was stored.
TEST_F(ProductWindowTest, PhotoPathFitsItsColumnHoweverDeepTheDataFolder) {
    const std::string photo =
        MakeProductPhoto(data_.File("shots/serum.jpg"), QColor(40, 120, 200), "Serum");
    // Moves the program to a folder 181 characters deeper (120 + 1 + 60). With the 25 characters
    // of "PreSetting/product_image/" and an 81 character file name (60 + 1 + 16 + 4), the full
    // path reaches at least 287, while the relative form stays at 106.
    theApp.PrepareProgramFolder(data_.File(std::string(120, 'd') + "/" + std::string(60, 'e')));
    // The new program folder has its own database, so the path from SetUp must be replaced before
    // a row is inserted or a window opened.
    dbPath_ = records::EnsureDatabaseFile(records::DatabaseFile::Products);
    // This picture lies outside the new photo folder and its row is inserted with the full path,
    // as an older row would have it. It must be read back unchanged.
    const std::string old = MakeProductPhoto(data_.File("old/tonic.bmp"), Qt::darkGreen, "Tonic");
    InsertProductRow(dbPath_, Stored("1", "Tonic", "Hair Tonic", "HT-1", old));
    auto window = Open();

    const std::string name(60, 'S');
    ASSERT_TRUE(AddThroughDetails(*window, {"Serum", name, "SS-30"}, photo));
    EXPECT_EQ(boxes_.Tips(), (std::vector<QString>{GetLangText("IDS_ADD_SUCCESS")}));
    const std::string expected =
        platform::JoinPath(records::ProductPhotoFolder(), name + "_2024060114300045.bmp");
    // Guards the premise: with a path of 255 characters or fewer the test would pass without
    // proving anything about long paths.
    ASSERT_GT(expected.size(), 255u);
    ASSERT_EQ(window->Records().size(), 2u);
    EXPECT_EQ(window->Records()[0].Photo, old);
    EXPECT_EQ(window->Records()[1].Photo, expected);
    // Only the new photo is in the folder. The old row's picture was neither copied nor moved
    // there when the catalogue was loaded.
    EXPECT_EQ(platform::ListFiles(records::ProductPhotoFolder(), ""),
              (std::vector<std::string>{expected}));
    DbSession db;
    ASSERT_TRUE(db.Open(dbPath_));
    // Reads the column directly, because Records() gives the full path for both rows and would
    // hide which form is stored.
    ASSERT_TRUE(db.Query("select Photo from info order by rowid"));
    EXPECT_EQ(db.GetText("Photo"), old);
    db.MoveNext();
    EXPECT_EQ(db.GetText("Photo"), "PreSetting/product_image/" + name + "_2024060114300045.bmp");
    db.Close();
    window->List()->selectRow(1);
    EXPECT_TRUE(window->Photo()->ShowsPicture());

    // Changed with its own photo: the row keeps the short form, the file stays.
    WhenModal<CProduct_DetailsDlg>(boxes_, [&](CProduct_DetailsDlg* d) {
        d->Form().price->setText("99.00");
        d->OnSave();
        EXPECT_FALSE(d->isVisible());
        if (d->isVisible())
            d->reject();
    });
    window->OnModify();
    EXPECT_EQ(boxes_.Tips().back(), GetLangText("IDS_MOD_SUCCESS"));
    ASSERT_EQ(window->Records().size(), 2u);
    EXPECT_EQ(window->Records()[1].Price, "99.00");
    EXPECT_EQ(window->Records()[1].Photo, expected);
    EXPECT_TRUE(platform::IsRegularFile(expected));

    // The picker hands the full path over.
    ProductRecord chosen;
    CProductListDlg picker(&chosen);
    EXPECT_EQ(picker.PicturePaths(), (std::vector<std::string>{old, expected}));
}

TEST_F(ProductWindowTest, AStoreThatFailsLeavesNoPhotoBehind) {
    const std::string photo =
        MakeProductPhoto(data_.File("shots/serum.jpg"), QColor(40, 120, 200), "Serum");
    // Makes the database refuse the row by its name, so the failure comes at the store itself and
    // not from a missing field or an unreadable photo.
    RefuseRowsWith(dbPath_, "Name", "Scalp Serum", "the catalogue refuses this name");
    auto window = Open();
    EXPECT_FALSE(AddThroughDetails(*window, {"Serum", "Scalp Serum", "SS-30"}, photo));
    ASSERT_EQ(boxes_.Tips().size(), 1u);
    EXPECT_TRUE(boxes_.Tips()[0].startsWith(GetLangText("IDS_WARN_CATCH")));
    EXPECT_EQ(CountRows(dbPath_), 0);
    // The folder must be empty after the failure; a file left here would belong to no row.
    EXPECT_EQ(platform::ListFiles(records::ProductPhotoFolder(), ""), std::vector<std::string>{});
}

TEST_F(ProductWindowTest, ModifyingAFoundProductUpdatesItsRowAndKeepsTheNumber) {
    InsertProductRow(dbPath_, Stored("11", "Shampoo", "Ginger Shampoo", "GS-200"));
    InsertProductRow(dbPath_, Stored("12", "Serum", "Scalp Serum", "SS-30"));
    InsertProductRow(dbPath_, Stored("13", "Tonic", "Hair Tonic", "HT-1"));
    auto window = Open();
    // Searching first narrows the list to one row, so row 0 of the list is the second row of the
    // table. The change has to follow the record, not the position.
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
    // The number was set by the insert and differs from what the fixed clock would give, so "12"
    // shows that the row was updated in place. The count of 3 below confirms that no second row
    // was added.
    EXPECT_EQ(window->Records()[1].Number, "12");
    EXPECT_EQ(window->Records()[1].Price, "238.00");
    EXPECT_EQ(CountRows(dbPath_), 3);
}

// Each box holds at most as many characters as its column: the operator
// can never type what the database refuses.
TEST_F(ProductWindowTest, EditBoxesHoldNoMoreThanTheirColumns) {
    auto window = Open();
    constexpr int kMemo = 65535; // the catalogue's text columns
    bool checked = false;
    WhenModal<CProduct_DetailsDlg>(boxes_, [&](CProduct_DetailsDlg* d) {
        const records::ProductForm& f = d->Form();
        for (QLineEdit* edit : {f.type, f.name, f.model, f.price})
            EXPECT_EQ(edit->maxLength(), kMemo) << edit->objectName().toStdString();
        Type(d, {"Mask", "Clay Mask", "CM-1", "99"});
        // A text one character too long is cut to the column, pasted or
        // typed; typing into a full box adds nothing.
        for (QPlainTextEdit* edit : {f.function, f.course}) {
            // One character over the limit, 65536 in place of 65535, is enough to show the cut.
            edit->setPlainText(QString(kMemo + 1, QLatin1Char('f')));
            EXPECT_EQ(edit->toPlainText().size(), kMemo) << edit->objectName().toStdString();
            // With the cursor at the start, accepted keys would appear in front. A box that took
            // "xy" and dropped two characters from the end would keep the right length, but it
            // would fail the comparison with all 'f'.
            edit->moveCursor(QTextCursor::Start);
            QTest::keyClicks(edit, "xy");
            EXPECT_EQ(edit->toPlainText().toStdString(), std::string(kMemo, 'f'));
        }
        // After the text is replaced by a short one, typing works again, so the limit depends on
        // the present length and does not lock a box that was once full.
        f.course->setPlainText("Once a week");
        f.course->moveCursor(QTextCursor::End);
        QTest::keyClicks(f.course, "!");
        EXPECT_EQ(f.course->toPlainText(), "Once a week!");
        // Saves while the function box is exactly full: all 65535 characters must be accepted by
        // the column and come back unchanged in the record.
        d->OnSave();
        EXPECT_FALSE(d->isVisible());
        if (d->isVisible())
            d->reject();
        // Set as the handler's last step. If the form never opened, the flag stays false and the
        // ASSERT after OnAdd reports it, instead of the test passing with nothing checked.
        checked = true;
    });
    window->OnAdd();
    ASSERT_TRUE(checked);
    EXPECT_EQ(boxes_.Tips(), (std::vector<QString>{GetLangText("IDS_ADD_SUCCESS")}));
    ASSERT_EQ(window->Records().size(), 1u);
    EXPECT_EQ(window->Records()[0].Function, std::string(kMemo, 'f'));
    EXPECT_EQ(window->Records()[0].Course, "Once a week!");
}

TEST_F(ProductWindowTest, FailedStoreKeepsTheFormOpenWithEverythingTyped) {
    auto window = Open();
    const std::string refused = "Refused function";
    // Only this function text is refused, so the same open form can be saved once the text is
    // changed. That makes the failure and the recovery part of one OnAdd call.
    RefuseRowsWith(dbPath_, "Function", refused, "the catalogue refuses this text");
    bool checked = false;
    WhenModal<CProduct_DetailsDlg>(boxes_, [&](CProduct_DetailsDlg* d) {
        Type(d, {"Mask", "Clay Mask", "CM-1", "99", refused, "Once a week"});
        d->OnSave();
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(boxes_.Tips().size(), 1u);
        EXPECT_TRUE(boxes_.Tips()[0].startsWith(GetLangText("IDS_WARN_CATCH")));
        EXPECT_EQ(d->Form().name->text(), "Clay Mask");
        // The message starts with the general warning and must also carry the database's own
        // reason.
        EXPECT_TRUE(boxes_.Tips()[0].contains("the catalogue refuses this text"));
        EXPECT_EQ(d->Form().function->toPlainText().toStdString(), refused);
        EXPECT_EQ(d->Form().course->toPlainText(), "Once a week");
        // Corrects just the refused box. The second save succeeds with the remaining texts as
        // first typed, giving two messages in total and a single row.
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
    // The name ends in .jpg but the content is plain text, so the file can be chosen and fails
    // only when the photo is to be stored.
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
        // The message names the file without its folder.
        EXPECT_EQ(boxes_.Tips()[0], GetLangText("IDS_PHOTO_NOT_STORED") + " broken.jpg");
        EXPECT_EQ(d->Form().name->text(), "Clay Mask");
        EXPECT_EQ(d->Form().course->toPlainText(), "Once a week");
        // Checked while the form is still open: the photo problem must stop the save before a row
        // exists.
        EXPECT_EQ(CountRows(dbPath_), 0);
        // A second choice replaces the broken one, and saving then works without typing anything
        // again.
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
    // Not the placeholder: the product must not be stored as if no photo had been chosen.
    EXPECT_NE(window->Records()[0].Photo, records::NoProductPhoto());
}

TEST_F(ProductWindowTest, SearchByNameOrModelFindsExactlyEqualTexts) {
    // "SS-30" is the name of the first product and the model of the second, so the same search
    // text shows which column the selected radio button searches. The third row holds quotes, a
    // percent sign and a backslash, which must match literally.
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

    // The quote in this text must be searched for, not end the SQL string. Nothing matches, so the
    // operator gets the failure message and the previous result stays listed; the count of 3 shows
    // that the table is intact.
    text->setText("'; DROP TABLE info; --");
    window->SearchProducts();
    EXPECT_EQ(boxes_.Tips(), (std::vector<QString>{GetLangText("IDS_SEARCH_FAIL")}));
    EXPECT_EQ(Names(window->Records()).size(), 1u); // left as it was
    EXPECT_EQ(window->List()->model()->rowCount(), 1);
    EXPECT_EQ(CountRows(dbPath_), 3);
    window->LoadAllProducts();
    EXPECT_EQ(window->List()->model()->rowCount(), 3);
}

TEST_F(ProductWindowTest, DeleteRemovesTheSelectedProductEvenWhenAnotherSharesTypeAndName) {
    // The first two rows agree in type and name and differ in number and model. A delete that went
    // by type and name would remove both.
    InsertProductRow(dbPath_, Stored("1", "Shampoo", "Calm", "A-1"));
    InsertProductRow(dbPath_, Stored("2", "Shampoo", "Calm", "B-2"));
    InsertProductRow(dbPath_, Stored("3", "Tonic", "Hair Tonic", "HT-1"));
    auto window = Open();
    window->OnDelete(); // nothing selected: nothing asked
    EXPECT_TRUE(boxes_.Confirms().empty());

    window->List()->selectRow(1);
    EXPECT_EQ(window->Form().model->text(), "B-2");
    // As the row counts show, answer 2 declines the question and keeps all three rows, while
    // answer 1 lets the delete go ahead. With the silent first call, that makes two questions for
    // three calls of OnDelete.
    boxes_.AnswerConfirms({2});
    window->OnDelete();
    EXPECT_EQ(CountRows(dbPath_), 3);
    boxes_.AnswerConfirms({1});
    window->OnDelete();
    EXPECT_EQ(boxes_.Confirms(), std::vector<QString>(2, GetLangText("IDS_DELETE_MAKESURE")));
    // The database and the list both lose the selected product, and only it.
    DbSession db;
    ASSERT_TRUE(db.Open(dbPath_));
    ASSERT_TRUE(db.Query("select Model from info order by rowid"));
    std::vector<std::string> stored;
    for (db.MoveFirst(); !db.IsEof(); db.MoveNext())
        stored.push_back(db.GetText("Model"));
    EXPECT_EQ(stored, (std::vector<std::string>{"A-1", "HT-1"}));
    EXPECT_EQ(Names(window->Records()), (std::vector<std::string>{"Calm/A-1", "Hair Tonic/HT-1"}));
    EXPECT_EQ(window->List()->model()->rowCount(), 2);
    // The form showed the deleted product, so it must be emptied together with the row.
    EXPECT_TRUE(window->Form().type->text().isEmpty());
    EXPECT_TRUE(window->Form().course->toPlainText().isEmpty());
    // What the list shows is what is stored.
    window->LoadAllProducts();
    EXPECT_EQ(Names(window->Records()), (std::vector<std::string>{"Calm/A-1", "Hair Tonic/HT-1"}));
}

TEST_F(ProductWindowTest, MissingPhotoFileShowsAWhiteFrame) {
    // The row names a file that was never created. The texts still appear, while the frame reports
    // no path and no picture.
    InsertProductRow(dbPath_, Stored("1", "Tonic", "Hair Tonic", "HT-1",
                                     data_.File("PreSetting/product_image/gone.bmp")));
    auto window = Open();
    window->List()->selectRow(0);
    EXPECT_EQ(window->Form().name->text(), "Hair Tonic");
    EXPECT_TRUE(window->Photo()->Path().empty());
    EXPECT_FALSE(window->Photo()->ShowsPicture());
}

// Adds two products to the base setup: the first with a real picture, the second with a path to a
// file that does not exist. The picker writes its choice into destination_.
class ProductPickerTest : public ProductWindowTest {
protected:
    void SetUp() override {
        // Runs first because it sets dbPath_, which the inserts below need.
        ProductWindowTest::SetUp();
        photo_ = MakeProductPhoto(data_.File("PreSetting/product_image/serum.bmp"),
                                  QColor(40, 120, 200), "Serum");
        InsertProductRow(dbPath_, Stored("1", "Serum", "Scalp Serum", "SS-30", photo_));
        InsertProductRow(dbPath_, Stored("2", "Tonic", "Hair Tonic", "HT-1",
                                         data_.File("PreSetting/product_image/gone.bmp")));
        // Fills all eight fields with a marker, so a field the picker writes can be told from one
        // it left alone.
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
    // The path of the missing file is still listed; only its picture is absent, as the null
    // RowPicture for row 1 shows below.
    EXPECT_EQ(picker.PicturePaths(),
              (std::vector<std::string>{photo_, data_.File("PreSetting/product_image/gone.bmp")}));
    // RowPicture belongs to the derived list class, so the cast is needed; the ASSERT stops the
    // test before a null pointer is used.
    auto* list = qobject_cast<CMyListCtrl*>(picker.List());
    ASSERT_NE(list, nullptr);
    const QSize cell(list->columnWidth(0), list->rowHeight(0));
    EXPECT_FALSE(list->RowPicture(0, cell).isNull());
    EXPECT_TRUE(list->RowPicture(1, cell).isNull());
    EXPECT_EQ(picker.List()->rowHeight(0), 90);
}

// The photo column reads like every other photo: a file whose header names
// more pixels than the limit stays empty, the decoder never sees it.
TEST_F(ProductPickerTest, APhotoAboveThePixelLimitLeavesItsCellEmpty) {
    const std::string huge = data_.File("PreSetting/product_image/huge.jpg");
    // The header names 8200 by 8200, which is 67,240,000 pixels. Row 0 is checked as well, so the
    // test cannot pass merely because no picture is drawn.
    ASSERT_TRUE(WriteBytes(huge, JpegNamingSize(8200, 8200, true)));
    InsertProductRow(dbPath_, Stored("3", "Mask", "Clay Mask", "CM-1", huge));
    CProductListDlg picker(&destination_);
    picker.show();
    auto* list = qobject_cast<CMyListCtrl*>(picker.List());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), 3);
    const QSize cell(list->columnWidth(0), list->rowHeight(0));
    EXPECT_FALSE(list->RowPicture(0, cell).isNull());
    EXPECT_TRUE(list->RowPicture(2, cell).isNull());
}

// OK with no product chosen hands nothing over and says to choose one.
TEST_F(ProductPickerTest, OkWithoutSelectionSaysToChooseAProduct) {
    CProductListDlg picker(&destination_);
    picker.show();
    // The catalogue has rows here, so the hint for an empty one must stay hidden. OK then gives
    // the message about choosing, not the hint text.
    EXPECT_FALSE(picker.EmptyHint()->isVisible());
    picker.OnChoose();
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(destination_.Name, "keep");
    EXPECT_EQ(boxes_.Tips(), std::vector<QString>{GetLangText("IDS_PRODUCT_CHOOSE_FIRST")});
}

// An empty catalogue says over the list where products are added (the
// start page's product button, by its caption), in every language, and so
// does OK.
TEST_F(ProductWindowTest, AnEmptyPickerSaysWhereProductsAreAdded) {
    for (int language = 0; language < kLanguageCount; ++language) {
        SCOPED_TRACE(language);
        // Each language gets a fresh data folder for one turn of the loop. It is declared before
        // the picker, so it also outlives it.
        TestDataFolder data(language);
        ProductRecord destination;
        destination.Name = "keep";
        CProductListDlg picker(&destination);
        picker.show();
        EXPECT_EQ(picker.List()->rowCount(), 0);
        ASSERT_TRUE(picker.EmptyHint()->isVisible());
        const QString hint = picker.EmptyHint()->text();
        EXPECT_TRUE(hint.contains(GetLangText("IDS_PRODUCT_MANAGE"))) << hint.toStdString();
        EXPECT_FALSE(hint.contains("Not found"));
        // Being a child of the viewport puts the hint over the row area of the list itself.
        EXPECT_EQ(picker.EmptyHint()->parentWidget(), picker.List()->viewport());
        picker.OnChoose();
        EXPECT_TRUE(picker.isVisible());
        EXPECT_EQ(destination.Name, "keep");
        ASSERT_FALSE(boxes_.Tips().empty());
        // boxes_ collects messages across all turns of the loop, so only the last one belongs to
        // this language.
        EXPECT_EQ(boxes_.Tips().back(), hint);
    }
}

TEST_F(ProductPickerTest, OkHandsTheSelectedProductOver) {
    CProductListDlg picker(&destination_);
    picker.show();
    picker.List()->selectRow(0);
    Control<QPushButton>(&picker, CProductListDlg::IDC_OK)->click();
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    // The number is the one field not handed over: it becomes empty, neither "1" from the
    // catalogue nor the earlier "keep". The other seven fields are copied from the selected row.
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
    // No row is selected beforehand; the row comes from the signal's first argument, so 1 gives
    // the second product. The column does not have to be the name or the photo.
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
    // The number is checked too, because accepting would have emptied it; "keep" shows that
    // closing writes nothing at all, even with a row selected.
    EXPECT_EQ(destination_.Number, "keep");
}

TEST_F(ProductPickerTest, RunsModallyForItsCaller) {
    // Registered before exec, which blocks until the picker ends. OnChoose ends it from inside the
    // handler, and exec then returns the result to the caller.
    WhenModal<CProductListDlg>(boxes_, [](CProductListDlg* picker) {
        picker->List()->selectRow(1);
        picker->OnChoose();
    });
    CProductListDlg picker(&destination_);
    EXPECT_EQ(picker.exec(), QDialog::Accepted);
    EXPECT_EQ(destination_.Model, "HT-1");
}
