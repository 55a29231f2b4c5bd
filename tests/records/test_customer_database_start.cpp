// The customer database as the program finds it at start-up, driven
// through the record windows: a file of today's program is upgraded and
// its register shows every customer; a newer program's file is refused
// with its tip and stays as it was, also when the register is opened; an
// upgrade that cannot be made says so with its own tip.
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "records/RecordFiles.h"
#include "records/UserDataDlg.h"
#include "shell/Language.h"
#include "tests/records/DatabaseDump.h"
#include "tests/support/ModalHelpers.h"
#include "tests/support/TestDataFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class CustomerDatabaseStart : public DataFolderTest {
protected:
    std::string Path() const { return records::DatabaseFilePath(records::DatabaseFile::Customers); }

    size_t RegisterShows() {
        CustomerRecord current;
        int chosen = 0;
        CUserDataDlg window(&current, &chosen);
        return window.Records().size();
    }

    ModalDriver boxes_;
};

} // namespace

TEST_F(CustomerDatabaseStart, AFileOfTodaysProgramIsUpgradedAndListsEveryCustomer) {
    db_dump::FixtureCopy("UserData-register.db", data_.Path());
    const auto upgraded = records::PrepareCustomerDatabase();
    ASSERT_EQ(upgraded.status, records::UpgradeStatus::Upgraded) << upgraded.message;
    EXPECT_TRUE(platform::IsRegularFile(Path() + ".v0.backup"));
    records::ShowUpgradeFailure(upgraded);
    EXPECT_EQ(RegisterShows(), 5u);
    EXPECT_TRUE(boxes_.Tips().empty());
    // A new data folder gets today's file at once, with nothing to copy.
    std::filesystem::remove(Path());
    std::filesystem::remove(Path() + ".v0.backup");
    const auto fresh = records::PrepareCustomerDatabase();
    EXPECT_EQ(fresh.status, records::UpgradeStatus::Upgraded);
    EXPECT_TRUE(fresh.backup.empty());
    EXPECT_EQ(db_dump::Read(Path()).version, 1);
}

TEST_F(CustomerDatabaseStart, ANewerProgramsFileIsRefusedWithItsTipAndStaysAsItWas) {
    db_dump::FixtureCopy("UserData-register.db", data_.Path());
    ASSERT_TRUE(db_dump::Exec(Path(), "pragma journal_mode = delete; pragma user_version = 3"));
    const auto before = db_dump::FolderBytes(data_.Path());
    const auto refused = records::PrepareCustomerDatabase();
    EXPECT_EQ(refused.status, records::UpgradeStatus::Newer);
    records::ShowUpgradeFailure(refused);
    ASSERT_EQ(boxes_.Tips().size(), 1u);
    EXPECT_EQ(boxes_.Tips()[0], GetLangText("IDS_DB_NEWER"));
    // The register cannot read it either, and says so.
    EXPECT_EQ(RegisterShows(), 0u);
    ASSERT_GE(boxes_.Tips().size(), 2u);
    EXPECT_TRUE(boxes_.Tips()[1].contains("newer program")) << boxes_.Tips()[1].toStdString();
    auto after = db_dump::FolderBytes(data_.Path());
    EXPECT_EQ(after.at("UserData.db"), before.at("UserData.db"));
    EXPECT_FALSE(after.count("UserData.db-wal"));
}

TEST_F(CustomerDatabaseStart, AnUpgradeThatCannotBeMadeHasItsTipAndTheRegisterStillWorks) {
    db_dump::FixtureCopy("UserData-cursor.db", data_.Path());
    ASSERT_TRUE(platform::MakeDirectory(Path() + ".v0.backup"));
    ASSERT_TRUE(platform::WriteFileAtomically(Path() + ".v0.backup/in-the-way", "x"));
    const auto failed = records::PrepareCustomerDatabase();
    EXPECT_EQ(failed.status, records::UpgradeStatus::Failed);
    records::ShowUpgradeFailure(failed);
    ASSERT_EQ(boxes_.Tips().size(), 1u);
    EXPECT_EQ(boxes_.Tips()[0], GetLangText("IDS_DB_UPGRADE_FAILED"));
    EXPECT_EQ(RegisterShows(), 6u);
    EXPECT_EQ(db_dump::Read(Path()).version, 0);
}
