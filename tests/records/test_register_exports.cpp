// The registers' tables leaving the program: the customer register writes
// the customers its list shows (all, or the ones found) and the catalogue
// its products as CSV files in the exports folder, read back here as a
// spreadsheet reads them; a folder that cannot be written is a tip and a
// line in error.log.
#include "exports/Csv.h"
#include "platform/Paths.h"
#include "records/ProductDlg.h"
#include "records/RecordExports.h"
#include "records/RecordFiles.h"
#include "records/UserDataDlg.h"
#include "shell/DialogKit.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "tests/exports/CsvRead.h"
#include "tests/records/RecordsTestSupport.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

CustomerRecord Customer(const std::string& number, const std::string& name) {
    return {number,
            name,
            "1",
            "41",
            "1983/02/11",
            "138 0013 8000",
            "a@example.com",
            "12 Garden Road, Flat \"B\"",
            "Chen",
            "line one\nline two",
            ""};
}

class RegisterExportTest : public DataFolderTest {
protected:
    // Clicks `id` of `window` and returns the rows of the file its tip names.
    CsvRows ExportedRows(QWidget& window, int id) {
        const size_t before = boxes_.Tips().size();
        Control<QPushButton>(&window, id)->click();
        EXPECT_TRUE(WaitFor([&] { return boxes_.Tips().size() == before + 1; }));
        if (boxes_.Tips().size() <= before)
            return {};
        const QString tip = boxes_.Tips().back();
        const QString saved = GetLangText("IDS_EXPORT_CSV_SAVED");
        EXPECT_TRUE(tip.startsWith(saved)) << tip.toStdString();
        const std::string path = tip.mid(saved.size()).toStdString();
        EXPECT_EQ(platform::ParentOf(path), records::ExportsFolder());
        paths_.push_back(path);
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        const std::optional<CsvRows> rows = ReadCsv(file.readAll().toStdString());
        EXPECT_TRUE(rows.has_value()) << path;
        return rows.value_or(CsvRows{});
    }

    ModalDriver boxes_;
    std::vector<std::string> paths_;
};

std::vector<std::string> Column(const CsvRows& rows, size_t column) {
    std::vector<std::string> cells;
    for (size_t r = 1; r < rows.size(); ++r)
        cells.push_back(rows[r].at(column));
    return cells;
}

} // namespace

TEST_F(RegisterExportTest, TheCustomersTheListShowsBecomeOneCsvFile) {
    const std::string db = records::EnsureDatabaseFile(records::DatabaseFile::Customers);
    const std::vector<std::string> names = {"Zhang, Wei", "=HYPERLINK(\"x\")", "张伟", "Zhang"};
    for (size_t i = 0; i < names.size(); ++i)
        InsertCustomerRow(db, Customer("2401010000000" + std::to_string(i), names[i]));
    CustomerRecord current;
    int flag = 0;
    CUserDataDlg window(&current, &flag);
    window.show();

    const CsvRows all = ExportedRows(window, CUserDataDlg::IDC_EXPORT);
    ASSERT_EQ(all.size(), 1 + names.size());
    EXPECT_EQ(all[0][0], GetLangTextUtf8("IDS_EXPORT_CUSTOMER_NUMBER"));
    std::vector<std::string> expected;
    for (const std::string& name : names)
        expected.push_back(exports::NeutralisedText(name));
    EXPECT_EQ(Column(all, 1), expected);
    EXPECT_NE(expected[1], names[1]); // the formula is neutralised
    EXPECT_EQ(all[1][2], GetLangTextUtf8("IDS_MEMBER_SEX_WOMEN"));
    EXPECT_EQ(all[1][4], "1983-02-11");
    EXPECT_EQ(all[1][7], "12 Garden Road, Flat \"B\"");
    EXPECT_EQ(WithLineFeeds(all[1][9]), "line one\nline two");

    // The ones found, in a file of their own.
    Control<QLineEdit>(&window, CUserDataDlg::IDC_SEARCH_TEXT)->setText("Zhang");
    window.SearchCustomers();
    const CsvRows found = ExportedRows(window, CUserDataDlg::IDC_EXPORT);
    EXPECT_EQ(Column(found, 1), (std::vector<std::string>{"Zhang"}));
    ASSERT_EQ(paths_.size(), 2u);
    EXPECT_NE(paths_[0], paths_[1]);
    EXPECT_TRUE(platform::IsRegularFile(paths_[0]));
}

TEST_F(RegisterExportTest, TheCatalogueBecomesOneCsvFileAndAnUnwritableFolderATip) {
    const std::string db = records::EnsureDatabaseFile(records::DatabaseFile::Products);
    InsertProductRow(db, {"P1", "Shampoo", "Mild, \"care\"", "MS-200", "88", "Calms", "90", ""});
    InsertProductRow(db, {"P2", "Tonic", "+Growth", "GT-50", "298", "", "", ""});
    CProductDlg window;
    window.show();
    const CsvRows rows = ExportedRows(window, CProductDlg::IDC_EXPORT);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Column(rows, 2),
              (std::vector<std::string>{"Mild, \"care\"", exports::NeutralisedText("+Growth")}));
    EXPECT_EQ(Column(rows, 3), (std::vector<std::string>{"MS-200", "GT-50"}));

    // The exports folder's name taken by a file: nothing written, the tip
    // names the folder.
    ASSERT_EQ(::unlink(paths_[0].c_str()), 0);
    ASSERT_EQ(::rmdir(records::ExportsFolder().c_str()), 0);
    std::ofstream(records::ExportsFolder()) << "in the way";
    const size_t before = boxes_.Tips().size();
    Control<QPushButton>(&window, CProductDlg::IDC_EXPORT)->click();
    ASSERT_TRUE(WaitFor([&] { return boxes_.Tips().size() == before + 1; }));
    EXPECT_EQ(boxes_.Tips().back(),
              GetLangText("IDS_EXPORT_FAILED") + QString::fromStdString(records::ExportsFolder()));
    std::ifstream log(platform::JoinPath(theApp.ProgramFolder, "error.log"));
    const std::string logText((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(logText.find(records::ExportsFolder() + " cannot be written"), std::string::npos)
        << logText;
}

TEST_F(RegisterExportTest, AVisitsProductsGetTheirParticularsFromTheCatalogue) {
    const std::string db = records::EnsureDatabaseFile(records::DatabaseFile::Products);
    InsertProductRow(db, {"P1", "Shampoo", "Mild care", "MS-200", "88", "Calms", "90 days", ""});
    std::vector<exports::Product> products = {{{}, {}, "Mild care", {}, {}, {}, {}},
                                              {{}, {}, "Not in the catalogue", {}, {}, {}, {}}};
    records::AddCatalogueDetails(products);
    EXPECT_EQ(products[0].model, "MS-200");
    EXPECT_EQ(products[0].price, "88");
    EXPECT_EQ(products[0].course, "90 days");
    EXPECT_EQ(products[1].name, "Not in the catalogue");
    EXPECT_TRUE(products[1].model.empty());
}
