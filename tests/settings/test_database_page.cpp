// The database page of the settings window: what it saves to Setup.ini,
// the addresses it refuses (a password never goes there), and a
// connection test that runs aside and says why it failed.
#include "platform/AtomicFile.h"
#include "records/StoreSettings.h"
#include "settings/Setup_DatabaseDlg.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DatabasePageTest : public DataFolderTest {
protected:
    ModalDriver boxes_;
};

} // namespace

TEST_F(DatabasePageTest, SavesWhereTheRecordsAreKeptAndRefusesPasswords) {
    CSetup_DatabaseDlg page;
    EXPECT_TRUE(page.ServerField()->text().isEmpty()) << "records on this computer by default";

    struct Case {
        const char* server;
        const char* tip; // nullptr: saved
    };
    const Case cases[] = {
        {"postgresql://mirendo:secret@clinic-server/mirendo", "IDS_DB_PASSWORD_REFUSED"},
        {"host=clinic-server dbname=mirendo password='a b'", "IDS_DB_PASSWORD_REFUSED"},
        {"postgresql://clinic-server/mirendo?password=x", "IDS_DB_PASSWORD_REFUSED"},
        {"host=clinic-server dbname", "IDS_DB_NOT_ADDRESS"},
        {"host=clinic-server dbname=mirendo user=mirendo sslmode=require", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server);
        const size_t before = boxes_.Tips().size();
        page.ServerField()->setText(c.server);
        page.StationField()->setText("Room 2");
        page.OnSave();
        ASSERT_EQ(boxes_.Tips().size(), before + 1);
        EXPECT_EQ(boxes_.Tips().back(), GetLangText(c.tip ? c.tip : "IDS_DB_SAVED"));
        std::string ini;
        ASSERT_TRUE(platform::ReadWholeFile(theApp.SetupIniPath(), ini));
        EXPECT_EQ(ini.find("secret"), std::string::npos);
        EXPECT_EQ(ini.find("password"), std::string::npos);
    }
    const records::StoreSettings saved = records::LoadStoreSettings(theApp.SetupIniPath());
    EXPECT_EQ(saved.server, "host=clinic-server dbname=mirendo user=mirendo sslmode=require");
    EXPECT_EQ(saved.station, "Room-2");

    // Empty again: the records go back to this computer's files.
    page.ServerField()->clear();
    page.OnSave();
    EXPECT_FALSE(records::LoadStoreSettings(theApp.SetupIniPath()).UsesServer());
}

TEST_F(DatabasePageTest, AFailedTestSaysWhyWithoutHoldingTheWindow) {
    CSetup_DatabaseDlg page;
    page.ServerField()->setText("host=/nonexistent/socket dbname=mirendo connect_timeout=2");
    bool ended = false, ok = true;
    QObject::connect(&page, &CSetup_DatabaseDlg::finished, [&](bool success, QString) {
        ended = true;
        ok = success;
    });
    page.OnTest();
    EXPECT_TRUE(page.Busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 20000));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(page.Busy());
    EXPECT_TRUE(page.Status()->text().startsWith(GetLangText("IDS_DB_TEST_FAILED")))
        << page.Status()->text().toStdString();
    EXPECT_TRUE(boxes_.Tips().empty());
}
