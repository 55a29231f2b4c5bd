// The customer register driven through its windows, on a real database
// file.
#include "platform/Paths.h"
#include "records/CustomerFields.h"
#include "records/PhotoFrame.h"
#include "records/RecordFiles.h"
#include "records/RecordNumber.h"
#include "records/UserDataDlg.h"
#include "records/UserData_DetailsDlg.h"
#include "shell/DialogKit.h"
#include "shell/FileDialogs.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/HugePictures.h"
#include "tests/support/KeyboardWalk.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <QApplication>
#include <QDateEdit>
#include <QImage>
#include <QImageReader>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>

namespace {

struct Typed {
    std::string name{}, age{}, phone{}, email{}, address{}, operatorName{}, remark{};
    bool men = false;
    QDate birthday = QDate(1990, 5, 17);
};

void Type(CUserData_DetailsDlg* d, const Typed& t) {
    const records::CustomerForm& f = d->Form();
    f.name->setText(QString::fromStdString(t.name));
    f.age->setText(QString::fromStdString(t.age));
    f.phone->setText(QString::fromStdString(t.phone));
    f.email->setText(QString::fromStdString(t.email));
    f.address->setText(QString::fromStdString(t.address));
    f.operatorName->setText(QString::fromStdString(t.operatorName));
    f.remark->setText(QString::fromStdString(t.remark));
    (t.men ? f.men : f.women)->setChecked(true);
    f.birthday->setDate(t.birthday);
}

std::vector<std::string> ListColumn(const QTableView* list, int column) {
    std::vector<std::string> texts;
    const QAbstractItemModel* model = list->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts.push_back(model->index(row, column).data().toString().toStdString());
    return texts;
}

std::vector<std::string> Names(const std::vector<CustomerRecord>& records) {
    std::vector<std::string> names;
    for (const auto& r : records)
        names.push_back(r.Name);
    return names;
}

CustomerRecord Stored(const std::string& number, const std::string& name,
                      const std::string& sex = "1") {
    CustomerRecord r;
    r.Number = number;
    r.Name = name;
    r.Sex = sex;
    r.Age = "41";
    r.Birthday = "1983/02/11";
    r.Phone = "138 0013 8000";
    r.Email = "someone@example.com";
    r.Address = "12 Garden Road";
    r.Operator = "Chen";
    r.Remark = "dry scalp";
    return r;
}

class CustomerWindowTest : public DataFolderTest {
protected:
    void SetUp() override {
        records::SetRecordClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3, 345)); });
        shell::ClearFileDialogAnswers();
        dbPath_ = records::EnsureDatabaseFile(records::DatabaseFile::Customers);
    }
    void TearDown() override {
        records::SetRecordClock({});
        shell::ClearFileDialogAnswers();
    }

    std::unique_ptr<CUserDataDlg> Open() {
        auto window = std::make_unique<CUserDataDlg>(&current_, &flag_);
        window->show();
        return window;
    }

    // Adds a customer through the details window; returns whether the
    // window closed (stored).
    bool AddThroughDetails(CUserDataDlg& window, const Typed& typed,
                           std::optional<std::string> photo = std::nullopt) {
        bool closed = false;
        WhenModal<CUserData_DetailsDlg>(boxes_, [&](CUserData_DetailsDlg* d) {
            EXPECT_EQ(d->Mode(), CUserData_DetailsDlg::kAdd);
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

    void SelectRow(CUserDataDlg& window, int row) { window.List()->selectRow(row); }

    ModalDriver boxes_;
    CustomerRecord current_;
    int flag_ = 0;
    std::string dbPath_;
};

} // namespace

TEST_F(CustomerWindowTest, EmptyRegisterOpensWithoutAnyMessage) {
    auto window = Open();
    EXPECT_EQ(window->windowTitle(), GetLangText("IDS_MEMBER_MANAGE"));
    EXPECT_EQ(window->List()->model()->rowCount(), 0);
    EXPECT_TRUE(window->Records().empty());
    EXPECT_TRUE(boxes_.Tips().empty());
    EXPECT_TRUE(platform::IsDirectory(records::CustomerPhotoFolder()));
    EXPECT_EQ(window->Photo()->Path(), data_.File("standard/photo/women.bmp"));
    // Column titles after the hidden placeholder.
    EXPECT_TRUE(window->List()->isColumnHidden(0));
    EXPECT_EQ(window->List()->model()->headerData(1, Qt::Horizontal).toString(),
              GetLangText("IDS_MEMBER_NAME"));
    EXPECT_EQ(window->List()->model()->headerData(5, Qt::Horizontal).toString(),
              GetLangText("IDS_MEMBER_PHONE"));
}

TEST_F(CustomerWindowTest, MissingDatabaseIsBuiltFromItsTemplate) {
    ASSERT_EQ(std::remove(dbPath_.c_str()), 0);
    auto window = Open();
    EXPECT_TRUE(platform::IsRegularFile(dbPath_));
    EXPECT_TRUE(boxes_.Tips().empty());
    EXPECT_TRUE(AddThroughDetails(*window, {.name = "Ana"}));
    EXPECT_EQ(CountRows(dbPath_), 1);
}

TEST_F(CustomerWindowTest, AddStoresTrimmedNameAndSexDigit) {
    auto window = Open();
    ASSERT_TRUE(AddThroughDetails(*window, {.name = "  Wang Fang  ",
                                            .age = "34",
                                            .phone = "139 1234 5678",
                                            .email = "wang@example.com",
                                            .address = "8 Lotus Street",
                                            .operatorName = "Liu",
                                            .remark = "  oily scalp  ",
                                            .men = true,
                                            .birthday = QDate(1990, 1, 2)}));
    ASSERT_EQ(boxes_.Tips(), (std::vector<QString>{GetLangText("IDS_ADD_SUCCESS")}));
    ASSERT_EQ(window->Records().size(), 1u);
    const CustomerRecord& r = window->Records()[0];
    EXPECT_EQ(r.Number, "20240305090703345");
    EXPECT_EQ(r.Name, "Wang Fang");
    EXPECT_EQ(r.Sex, GetLangTextUtf8("IDS_MEMBER_SEX_MEN"));
    EXPECT_EQ(r.Age, "34");
    EXPECT_EQ(r.Birthday, "1990/01/02");
    EXPECT_EQ(r.Remark, "  oily scalp  ");
    // No photo chosen: the default photo path.
    EXPECT_EQ(r.Photo, records::DefaultCustomerPhoto());
    EXPECT_EQ(ListColumn(window->List(), 1), (std::vector<std::string>{"Wang Fang"}));
    EXPECT_EQ(ListColumn(window->List(), 2),
              (std::vector<std::string>{GetLangTextUtf8("IDS_MEMBER_SEX_MEN")}));
    EXPECT_EQ(ListColumn(window->List(), 4), (std::vector<std::string>{"1990/01/02"}));

    // What is stored is the digit.
    DbSession db;
    ASSERT_TRUE(db.Open(dbPath_));
    ASSERT_TRUE(db.Query("select * from info"));
    EXPECT_EQ(db.GetText("Sex"), "0");
    EXPECT_EQ(db.GetText("Name"), "Wang Fang");
}

TEST_F(CustomerWindowTest, ChosenPhotoIsStoredAsBmpNamedAfterNameAndNumber) {
    auto window = Open();
    const std::string photo =
        MakePortraitPhoto(data_.File("camera/li.jpg"), QColor(200, 40, 60), Qt::black);
    ASSERT_TRUE(AddThroughDetails(*window, {.name = " Li Na "}, photo));
    EXPECT_EQ(shell::AnsweredFileDialogFilters(),
              (std::vector<QString>{shell::PictureFileFilter()}));
    EXPECT_EQ(shell::AnsweredFileDialogFolders(),
              (std::vector<std::string>{shell::PictureStartFolder()}));
    ASSERT_EQ(window->Records().size(), 1u);
    const std::string expected =
        platform::JoinPath(records::CustomerPhotoFolder(), "Li Na_20240305090703345.bmp");
    EXPECT_EQ(window->Records()[0].Photo, expected);
    QImageReader reader(QString::fromStdString(expected));
    EXPECT_EQ(reader.format(), "bmp");
    EXPECT_FALSE(reader.read().isNull());
    // Selecting the customer shows the stored photo.
    SelectRow(*window, 0);
    EXPECT_EQ(window->Photo()->Path(), expected);
    EXPECT_TRUE(window->Photo()->ShowsPicture());
}

// However long the data folder, the photo path of a row fits its column:
// it is kept relative to the data folder (older rows keep their full
// paths), and the photo file appears only for a row that was stored.
TEST_F(CustomerWindowTest, PhotoPathFitsItsColumnHoweverDeepTheDataFolder) {
    const std::string photo =
        MakePortraitPhoto(data_.File("camera/li.jpg"), QColor(200, 40, 60), Qt::black);
    theApp.PrepareProgramFolder(data_.File(std::string(120, 'd') + "/" + std::string(60, 'e')));
    dbPath_ = records::EnsureDatabaseFile(records::DatabaseFile::Customers);
    CustomerRecord older = Stored("1001", "Zhou Min");
    older.Photo = MakePortraitPhoto(data_.File("old/zhou.bmp"), Qt::blue, Qt::black);
    InsertCustomerRow(dbPath_, older);
    auto window = Open();

    const std::string name(50, 'L');
    ASSERT_TRUE(AddThroughDetails(*window, {.name = name}, photo));
    EXPECT_EQ(boxes_.Tips(), (std::vector<QString>{GetLangText("IDS_ADD_SUCCESS")}));
    const std::string expected =
        platform::JoinPath(records::CustomerPhotoFolder(), name + "_20240305090703345.bmp");
    ASSERT_GT(expected.size(), 255u);
    ASSERT_EQ(window->Records().size(), 2u);
    EXPECT_EQ(window->Records()[0].Photo, older.Photo);
    EXPECT_EQ(window->Records()[1].Photo, expected);
    EXPECT_EQ(platform::ListFiles(records::CustomerPhotoFolder(), ""),
              (std::vector<std::string>{expected}));
    DbSession db;
    ASSERT_TRUE(db.Open(dbPath_));
    ASSERT_TRUE(db.Query("select Photo from info order by rowid"));
    EXPECT_EQ(db.GetText("Photo"), older.Photo);
    db.MoveNext();
    EXPECT_EQ(db.GetText("Photo"), "PreSetting/member_image/" + name + "_20240305090703345.bmp");
    db.Close();
    SelectRow(*window, 1);
    EXPECT_EQ(window->Photo()->Path(), expected);
    EXPECT_TRUE(window->Photo()->ShowsPicture());
}

TEST_F(CustomerWindowTest, AStoreThatFailsLeavesNoPhotoBehind) {
    const std::string photo =
        MakePortraitPhoto(data_.File("camera/li.jpg"), QColor(200, 40, 60), Qt::black);
    RefuseRowsWith(dbPath_, "Name", "Li Na", "the register refuses this name");
    auto window = Open();
    EXPECT_FALSE(AddThroughDetails(*window, {.name = "Li Na"}, photo));
    ASSERT_EQ(boxes_.Tips().size(), 1u);
    EXPECT_TRUE(boxes_.Tips()[0].startsWith(GetLangText("IDS_WARN_CATCH")));
    EXPECT_EQ(CountRows(dbPath_), 0);
    EXPECT_EQ(platform::ListFiles(records::CustomerPhotoFolder(), ""), std::vector<std::string>{});
}

TEST_F(CustomerWindowTest, SameNameTwiceGivesTwoPhotoFilesAndHostileNamesStayInside) {
    auto window = Open();
    const std::string red = MakePortraitPhoto(data_.File("red.png"), Qt::red, Qt::black);
    const std::string blue = MakePortraitPhoto(data_.File("blue.png"), Qt::blue, Qt::black);
    ASSERT_TRUE(AddThroughDetails(*window, {.name = "Li Na"}, red));
    records::SetRecordClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 4, 12)); });
    ASSERT_TRUE(AddThroughDetails(*window, {.name = "Li Na"}, blue));
    records::SetRecordClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 5, 500)); });
    ASSERT_TRUE(AddThroughDetails(*window, {.name = "../../x"}, red));
    records::SetRecordClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 6, 600)); });
    ASSERT_TRUE(AddThroughDetails(*window, {.name = "a/b"}, blue));

    ASSERT_EQ(window->Records().size(), 4u);
    const auto& records = window->Records();
    EXPECT_NE(records[0].Photo, records[1].Photo);
    EXPECT_EQ(QImage(QString::fromStdString(records[0].Photo)).pixelColor(120, 280),
              QColor(Qt::red));
    EXPECT_EQ(QImage(QString::fromStdString(records[1].Photo)).pixelColor(120, 280),
              QColor(Qt::blue));
    for (const CustomerRecord& r : records) {
        EXPECT_EQ(platform::ParentOf(r.Photo), records::CustomerPhotoFolder()) << r.Name;
        EXPECT_TRUE(platform::IsRegularFile(r.Photo)) << r.Photo;
    }
    EXPECT_EQ(records[2].Name, "../../x"); // the name itself is kept as typed
    EXPECT_FALSE(platform::FileExists(data_.File("x_20240305090705500.bmp")));
}

TEST_F(CustomerWindowTest, NameOfOnlySpacesIsRefusedAndTheFormStaysOpen) {
    auto window = Open();
    EXPECT_FALSE(AddThroughDetails(*window, {.name = "   ", .age = "20"}));
    EXPECT_EQ(boxes_.Tips(), (std::vector<QString>{GetLangText("IDS_INPUT_NAMEERROR")}));
    EXPECT_EQ(CountRows(dbPath_), 0);
}

// Each box holds at most as many characters as its column: the operator
// can never type what the database refuses.
TEST_F(CustomerWindowTest, EditBoxesHoldNoMoreThanTheirColumns) {
    auto window = Open();
    bool checked = false;
    WhenModal<CUserData_DetailsDlg>(boxes_, [&](CUserData_DetailsDlg* d) {
        const records::CustomerForm& f = d->Form();
        const std::pair<QLineEdit*, int> boxes[] = {
            {f.name, 50},    {f.age, 50},          {f.phone, 50},  {f.email, 50},
            {f.address, 50}, {f.operatorName, 50}, {f.remark, 255}};
        for (auto [edit, length] : boxes)
            EXPECT_EQ(edit->maxLength(), length) << edit->objectName().toStdString();
        // Sixty characters typed into the name: the box keeps fifty.
        QTest::keyClicks(f.name, QString(60, QLatin1Char('n')));
        EXPECT_EQ(f.name->text().toStdString(), std::string(50, 'n'));
        f.remark->setText(QString(300, QChar(u'注')));
        EXPECT_EQ(f.remark->text().size(), 255);
        d->OnSave();
        EXPECT_FALSE(d->isVisible());
        if (d->isVisible())
            d->reject();
        checked = true;
    });
    window->OnAdd();
    ASSERT_TRUE(checked);
    EXPECT_EQ(boxes_.Tips(), (std::vector<QString>{GetLangText("IDS_ADD_SUCCESS")}));
    ASSERT_EQ(window->Records().size(), 1u);
    EXPECT_EQ(window->Records()[0].Name, std::string(50, 'n'));
    EXPECT_EQ(QString::fromStdString(window->Records()[0].Remark), QString(255, QChar(u'注')));
}

TEST_F(CustomerWindowTest, FailedStoreKeepsTheFormOpenWithEverythingTyped) {
    auto window = Open();
    const std::string refused = "Refused Name";
    RefuseRowsWith(dbPath_, "Name", refused, "the register refuses this name");
    bool checked = false;
    WhenModal<CUserData_DetailsDlg>(boxes_, [&](CUserData_DetailsDlg* d) {
        Type(d, {.name = refused,
                 .age = "52",
                 .phone = "0755 1234",
                 .email = "long@example.com",
                 .address = "1 Long Road",
                 .operatorName = "Zhao",
                 .remark = "keep me",
                 .men = true});
        d->OnSave();
        // The error was reported, no success was claimed, nothing is lost.
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(boxes_.Tips().size(), 1u);
        EXPECT_TRUE(boxes_.Tips()[0].startsWith(GetLangText("IDS_WARN_CATCH")));
        EXPECT_TRUE(boxes_.Tips()[0].contains("the register refuses this name"));
        const records::CustomerForm& f = d->Form();
        EXPECT_EQ(f.name->text().toStdString(), refused);
        EXPECT_EQ(f.age->text(), "52");
        EXPECT_EQ(f.phone->text(), "0755 1234");
        EXPECT_EQ(f.email->text(), "long@example.com");
        EXPECT_EQ(f.address->text(), "1 Long Road");
        EXPECT_EQ(f.operatorName->text(), "Zhao");
        EXPECT_EQ(f.remark->text(), "keep me");
        EXPECT_TRUE(f.men->isChecked());
        // The operator shortens the name and stores again.
        f.name->setText("Short Name");
        d->OnSave();
        EXPECT_FALSE(d->isVisible());
        checked = true;
    });
    window->OnAdd();
    ASSERT_TRUE(checked);
    ASSERT_EQ(boxes_.Tips().size(), 2u);
    EXPECT_EQ(boxes_.Tips()[1], GetLangText("IDS_ADD_SUCCESS"));
    ASSERT_EQ(window->Records().size(), 1u);
    EXPECT_EQ(window->Records()[0].Name, "Short Name");
    EXPECT_EQ(window->Records()[0].Remark, "keep me");
    EXPECT_EQ(CountRows(dbPath_), 1);
}

// A photo the operator chose that cannot be stored (no picture, a header
// naming more pixels than a picture may have, gone meanwhile) is reported
// by name, and the form stays open with everything typed; nothing is
// stored until the operator chooses a photo that can be.
TEST_F(CustomerWindowTest, AChosenPhotoThatCannotBeStoredIsReportedAndTheFormStaysOpen) {
    data_.WriteFile("shots/broken.jpg", "not a picture");
    ASSERT_TRUE(WriteBytes(data_.File("shots/huge.jpg"), JpegNamingSize(9000, 9000)));
    auto window = Open();
    const std::string good = MakePortraitPhoto(data_.File("shots/good.png"), Qt::red, Qt::black);
    bool checked = false;
    WhenModal<CUserData_DetailsDlg>(boxes_, [&](CUserData_DetailsDlg* d) {
        Type(d, {.name = "Wu Fang", .age = "41", .remark = "keep me"});
        size_t tips = 0;
        for (const char* name : {"broken.jpg", "huge.jpg", "gone.jpg"}) {
            SCOPED_TRACE(name);
            shell::QueueFileDialogAnswers({data_.File(std::string("shots/") + name)});
            d->OnChoosePhoto();
            d->OnSave();
            EXPECT_TRUE(d->isVisible());
            ASSERT_EQ(boxes_.Tips().size(), ++tips);
            EXPECT_EQ(boxes_.Tips().back(),
                      GetLangText("IDS_PHOTO_NOT_STORED") + " " + QString::fromUtf8(name));
            EXPECT_EQ(d->Form().name->text(), "Wu Fang");
            EXPECT_EQ(d->Form().age->text(), "41");
            EXPECT_EQ(d->Form().remark->text(), "keep me");
            EXPECT_EQ(CountRows(dbPath_), 0);
        }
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
    EXPECT_TRUE(platform::IsRegularFile(window->Records()[0].Photo));
    EXPECT_NE(window->Records()[0].Photo, records::DefaultCustomerPhoto());
    EXPECT_NE(data_.ReadFile("error.log").find("the chosen photo " + data_.File("shots/huge.jpg")),
              std::string::npos);
}

TEST_F(CustomerWindowTest, ModifyKeepsTheNumberAndOpensWithTheStoredSex) {
    InsertCustomerRow(dbPath_, Stored("1001", "Zhou Min", "1"));
    InsertCustomerRow(dbPath_, Stored("1002", "Sun Li", "0"));
    auto window = Open();
    SelectRow(*window, 1);
    WhenModal<CUserData_DetailsDlg>(boxes_, [&](CUserData_DetailsDlg* d) {
        EXPECT_EQ(d->Mode(), CUserData_DetailsDlg::kModify);
        EXPECT_EQ(d->windowTitle(), GetLangText("IDS_MODEFY"));
        const records::CustomerForm& f = d->Form();
        EXPECT_EQ(f.name->text(), "Sun Li");
        EXPECT_TRUE(f.men->isChecked());
        EXPECT_EQ(f.birthday->date(), QDate(1983, 2, 11));
        EXPECT_EQ(f.remark->text(), "dry scalp");
        f.name->setText("Sun Lili");
        f.women->setChecked(true);
        f.age->setText("42");
        d->OnSave();
        EXPECT_FALSE(d->isVisible());
    });
    window->OnModify();
    EXPECT_EQ(boxes_.Tips(), (std::vector<QString>{GetLangText("IDS_MOD_SUCCESS")}));
    ASSERT_EQ(window->Records().size(), 2u);
    const CustomerRecord& r = window->Records()[1];
    EXPECT_EQ(r.Number, "1002");
    EXPECT_EQ(r.Name, "Sun Lili");
    EXPECT_EQ(r.Sex, GetLangTextUtf8("IDS_MEMBER_SEX_WOMEN"));
    EXPECT_EQ(r.Age, "42");
    EXPECT_EQ(window->Records()[0].Name, "Zhou Min"); // untouched, order kept
    EXPECT_EQ(CountRows(dbPath_), 2);
}

TEST_F(CustomerWindowTest, ModifyAndDeleteWithoutSelectionDoNothing) {
    InsertCustomerRow(dbPath_, Stored("1", "A"));
    auto window = Open();
    bool opened = false;
    WhenModal<CUserData_DetailsDlg>(boxes_, [&](CUserData_DetailsDlg* d) {
        opened = true;
        d->reject();
    });
    window->OnModify();
    window->OnDelete();
    EXPECT_FALSE(opened);
    EXPECT_TRUE(boxes_.Confirms().empty());
    EXPECT_TRUE(boxes_.Tips().empty());
    EXPECT_EQ(CountRows(dbPath_), 1);
}

TEST_F(CustomerWindowTest, DeleteAsksFirstAndRemovesOnlyThatCustomer) {
    InsertCustomerRow(dbPath_, Stored("1", "An"));
    InsertCustomerRow(dbPath_, Stored("2", "Bo", "0"));
    InsertCustomerRow(dbPath_, Stored("3", "Cai"));
    auto window = Open();
    SelectRow(*window, 1);
    EXPECT_EQ(window->Form().name->text(), "Bo");

    boxes_.AnswerConfirms({2});
    window->OnDelete();
    ASSERT_EQ(boxes_.Confirms(), (std::vector<QString>{GetLangText("IDS_DELETE_MAKESURE")}));
    EXPECT_EQ(CountRows(dbPath_), 3);
    EXPECT_EQ(window->List()->model()->rowCount(), 3);

    boxes_.AnswerConfirms({1});
    window->OnDelete();
    EXPECT_EQ(boxes_.Confirms().size(), 2u);
    EXPECT_EQ(CountRows(dbPath_), 2);
    EXPECT_EQ(Names(window->Records()), (std::vector<std::string>{"An", "Cai"}));
    EXPECT_EQ(ListColumn(window->List(), 1), (std::vector<std::string>{"An", "Cai"}));
    // The particulars are cleared and the women button checked.
    EXPECT_TRUE(window->Form().name->text().isEmpty());
    EXPECT_TRUE(window->Form().phone->text().isEmpty());
    EXPECT_TRUE(window->Form().women->isChecked());
    EXPECT_FALSE(window->Form().men->isChecked());
    EXPECT_TRUE(boxes_.Tips().empty());
}

TEST_F(CustomerWindowTest, SearchFindsExactlyTheEqualNameWhateverItHolds) {
    const std::vector<std::string> names = {
        "O'Brien", "100%", "a\\b", "'; DROP TABLE info; --", "Zhang", "Zhang San",
        "a%",      "abc",  "Émile"};
    for (size_t i = 0; i < names.size(); ++i)
        InsertCustomerRow(dbPath_, Stored(std::to_string(i), names[i]));
    auto window = Open();
    auto* search = Control<QLineEdit>(window.get(), CUserDataDlg::IDC_SEARCH_TEXT);
    ASSERT_NE(search, nullptr);
    for (std::string name : {"O'Brien", "100%", "a\\b", "'; DROP TABLE info; --", "a%"}) {
        search->setText(QString::fromStdString(name));
        window->SearchCustomers();
        EXPECT_EQ(Names(window->Records()), (std::vector<std::string>{name})) << name;
        EXPECT_EQ(ListColumn(window->List(), 1), (std::vector<std::string>{name}));
    }
    // Names compare without regard to case.
    search->setText("zhang");
    window->SearchCustomers();
    EXPECT_EQ(Names(window->Records()), (std::vector<std::string>{"Zhang"}));
    // In every script, not only for ASCII letters.
    search->setText("émile");
    window->SearchCustomers();
    EXPECT_EQ(Names(window->Records()), (std::vector<std::string>{"Émile"}));
    EXPECT_TRUE(boxes_.Tips().empty());
    EXPECT_EQ(CountRows(dbPath_), static_cast<int>(names.size()));

    window->LoadAllCustomers();
    EXPECT_EQ(Names(window->Records()), names);
}

TEST_F(CustomerWindowTest, SearchWithoutResultLeavesTheListAsItWas) {
    InsertCustomerRow(dbPath_, Stored("1", "Zhou"));
    InsertCustomerRow(dbPath_, Stored("2", "An"));
    InsertCustomerRow(dbPath_, Stored("3", "Ma"));
    auto window = Open();
    auto* search = Control<QLineEdit>(window.get(), CUserDataDlg::IDC_SEARCH_TEXT);
    search->setText("Ma");
    window->SearchCustomers();
    ASSERT_EQ(Names(window->Records()), (std::vector<std::string>{"Ma"}));
    SelectRow(*window, 0);

    search->setText("Nobody");
    window->SearchCustomers();
    EXPECT_EQ(boxes_.Tips(), (std::vector<QString>{GetLangText("IDS_SEARCH_FAIL")}));
    EXPECT_EQ(Names(window->Records()), (std::vector<std::string>{"Ma"}));
    EXPECT_EQ(ListColumn(window->List(), 1), (std::vector<std::string>{"Ma"}));
    EXPECT_EQ(FirstSelectedRow(window->List()), 0);

    // An empty search text does nothing at all.
    search->clear();
    window->SearchCustomers();
    EXPECT_EQ(boxes_.Tips().size(), 1u);
    EXPECT_EQ(Names(window->Records()), (std::vector<std::string>{"Ma"}));

    // Show all: insertion order, the same at every reload.
    Control<QPushButton>(window.get(), CUserDataDlg::IDC_ALL)->click();
    EXPECT_EQ(Names(window->Records()), (std::vector<std::string>{"Zhou", "An", "Ma"}));
    window->LoadAllCustomers();
    EXPECT_EQ(ListColumn(window->List(), 1), (std::vector<std::string>{"Zhou", "An", "Ma"}));
}

TEST_F(CustomerWindowTest, SelectingACustomerShowsTheParticulars) {
    CustomerRecord r = Stored("1", "Qian Hui", "0");
    r.Photo = data_.File("PreSetting/member_image/gone.bmp"); // no such file
    InsertCustomerRow(dbPath_, r);
    CustomerRecord odd = Stored("2", "Odd Date");
    odd.Birthday = "not a date";
    InsertCustomerRow(dbPath_, odd);
    auto window = Open();
    SelectRow(*window, 0);
    const records::CustomerForm& f = window->Form();
    EXPECT_EQ(f.name->text(), "Qian Hui");
    EXPECT_TRUE(f.men->isChecked());
    EXPECT_EQ(f.age->text(), "41");
    EXPECT_EQ(f.birthday->date(), QDate(1983, 2, 11));
    EXPECT_EQ(f.address->text(), "12 Garden Road");
    EXPECT_TRUE(f.name->isReadOnly());
    EXPECT_TRUE(window->Photo()->Path().empty()); // the stored photo is gone
    // A birthday that is no date leaves the picker as it was.
    SelectRow(*window, 1);
    EXPECT_EQ(f.birthday->date(), QDate(1983, 2, 11));
    EXPECT_TRUE(f.women->isChecked());

    // Double-clicking the frame shows another picture; nothing is stored.
    const std::string other = MakePortraitPhoto(data_.File("other.bmp"), Qt::gray, Qt::black);
    shell::QueueFileDialogAnswers({other});
    emit window->Photo()->doubleClicked();
    EXPECT_EQ(window->Photo()->Path(), other);
    EXPECT_EQ(shell::AnsweredFileDialogFilters(),
              (std::vector<QString>{"BMP file(*.bmp)|*.bmp||"}));
}

TEST_F(CustomerWindowTest, StartExaminationNeedsASelectedCustomer) {
    InsertCustomerRow(dbPath_, Stored("1", "Zhou Min", "1"));
    InsertCustomerRow(dbPath_, Stored("2", "Sun Li", "0"));
    auto window = Open();
    flag_ = 1;
    window->OnStartExamination();
    EXPECT_EQ(boxes_.Tips(), (std::vector<QString>{GetLangText("IDS_SELECT_USER")}));
    EXPECT_EQ(flag_, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(current_.Name.empty());

    SelectRow(*window, 1);
    window->OnStartExamination();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), CUserDataDlg::kStartExamination);
    EXPECT_EQ(flag_, 1);
    EXPECT_EQ(current_.Number, "2");
    EXPECT_EQ(current_.Name, "Sun Li");
    EXPECT_EQ(current_.Sex, GetLangTextUtf8("IDS_MEMBER_SEX_MEN")); // display text
    EXPECT_EQ(current_.Age, "41");
    EXPECT_EQ(current_.Birthday, "1983/02/11");
    EXPECT_EQ(current_.Remark, "dry scalp");
}

TEST_F(CustomerWindowTest, ClosingIsACancelAndClearsTheChosenFlag) {
    InsertCustomerRow(dbPath_, Stored("1", "Zhou Min"));
    auto window = Open();
    SelectRow(*window, 0);
    flag_ = 1;
    window->close();
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_NE(window->result(), CUserDataDlg::kStartExamination);
    EXPECT_EQ(flag_, 0);
    EXPECT_TRUE(current_.Name.empty());
}

TEST_F(CustomerWindowTest, UnreadableDatabaseIsReportedAndTheWindowStillOpens) {
    data_.WriteFile("UserData.db", "garbage, not a database");
    auto window = Open();
    ASSERT_EQ(boxes_.Tips().size(), 1u);
    EXPECT_TRUE(boxes_.Tips()[0].startsWith(GetLangText("IDS_WARN_CATCH")));
    EXPECT_EQ(window->List()->model()->rowCount(), 0);
    // Search reports the failed query and then the open failure.
    Control<QLineEdit>(window.get(), CUserDataDlg::IDC_SEARCH_TEXT)->setText("A");
    window->SearchCustomers();
    ASSERT_EQ(boxes_.Tips().size(), 3u);
    EXPECT_TRUE(boxes_.Tips()[1].startsWith(GetLangText("IDS_WARN_CATCH")));
    EXPECT_EQ(boxes_.Tips()[2], GetLangText("IDS_OPEN_DATA_FAILED"));
    // Show all reports the failed query only.
    window->LoadAllCustomers();
    EXPECT_EQ(boxes_.Tips().size(), 4u);
    EXPECT_EQ(data_.ReadFile("UserData.db"), "garbage, not a database");
}

// The Add-customer window with the keyboard alone: Tab goes down the form
// as it reads (name, sex, age, birthday, phone, e-mail, address, operator,
// notes), then to the photo's button and OK, each with a focus mark; Enter
// on OK stores the customer typed.
TEST_F(CustomerWindowTest, AddCustomerWithTheKeyboardInTheOrderTheFormReads) {
    auto window = Open();
    std::vector<int> walked;
    bool stored = false;
    WhenModal<CUserData_DetailsDlg>(boxes_, [&](CUserData_DetailsDlg* d) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        for (QWidget* w : TabWalk(d))
            walked.push_back(w->property("controlId").toInt());
        for (const std::string& problem : KeyboardProblems(d))
            ADD_FAILURE() << problem;
        // From the name: type, Tab to the age, type, Tab on to OK, Enter.
        Control<QLineEdit>(d->Client(), records::CustomerForm::IDC_NAME)
            ->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), "Ada Keys");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // sex
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); // age
        QTest::keyClicks(QApplication::focusWidget(), "41");
        while (QApplication::focusWidget() &&
               QApplication::focusWidget()->property("controlId").toInt() !=
                   CUserData_DetailsDlg::IDC_OK)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        stored = !d->isVisible();
        if (!stored)
            d->reject();
    });
    window->OnAdd();
    using F = records::CustomerForm;
    EXPECT_EQ(walked, (std::vector<int>{F::IDC_MEN, F::IDC_AGE, F::IDC_BIRTHDAY, F::IDC_PHONE,
                                        F::IDC_EMAIL, F::IDC_ADDRESS, F::IDC_OPERATOR,
                                        F::IDC_REMARK, CUserData_DetailsDlg::IDC_SCAN,
                                        CUserData_DetailsDlg::IDC_OK, F::IDC_NAME}));
    EXPECT_TRUE(stored);
    ASSERT_EQ(window->List()->model()->rowCount(), 1);
}

// Another station (here a second program on the file) changed the customer
// while the details window was open: the change made on what the operator
// saw is refused, never written over, and the record as it is now is
// offered; changed again, it is stored. A deletion of a customer changed
// meanwhile is refused the same way.
TEST_F(CustomerWindowTest, AChangeMadeElsewhereMeanwhileIsNeverWrittenOver) {
    InsertCustomerRow(dbPath_, Stored("1001", "Zhou Min"));
    auto window = Open();
    SelectRow(*window, 0);
    auto elsewhere = [&](const char* age) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(dbPath_.c_str(), &db), SQLITE_OK);
        const std::string sql = std::string("update info set Age = '") + age + "'";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    auto storedAge = [&] {
        sqlite3* db = nullptr;
        sqlite3_open(dbPath_.c_str(), &db);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "select Age from info", -1, &stmt, nullptr);
        std::string age;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            age = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return age;
    };
    boxes_.AnswerConfirms({1});
    WhenModal<CUserData_DetailsDlg>(boxes_, [&](CUserData_DetailsDlg* d) {
        const records::CustomerForm& f = d->Form();
        EXPECT_EQ(f.age->text(), "41");
        elsewhere("60");
        f.age->setText("50");
        d->OnSave();
        // Refused and taken up as it is now, for another try.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(f.age->text(), "60");
        EXPECT_EQ(storedAge(), "60");
        f.age->setText("61");
        d->OnSave();
        EXPECT_FALSE(d->isVisible());
    });
    window->OnModify();
    EXPECT_EQ(boxes_.Confirms(),
              (std::vector<QString>{GetLangText("IDS_RECORD_CHANGED_ELSEWHERE")}));
    EXPECT_EQ(boxes_.Tips(), (std::vector<QString>{GetLangText("IDS_MOD_SUCCESS")}));
    EXPECT_EQ(storedAge(), "61");

    // The list shows version 2 now; another change makes it stale.
    SelectRow(*window, 0);
    elsewhere("62");
    boxes_.AnswerConfirms({1});
    EXPECT_FALSE(window->DeleteSelected());
    EXPECT_EQ(boxes_.Confirms().back(), GetLangText("IDS_RECORD_IN_USE_ELSEWHERE"));
    EXPECT_EQ(CountRows(dbPath_), 1);
    ASSERT_EQ(window->Records().size(), 1u);
    EXPECT_EQ(window->Records()[0].Age, "62");
}
