// Makes the customer databases the upgrade tests start from, the way the
// program writes them: the register's store (folded find keys) and the
// older cursor (none). Run once by hand with the program of the day the
// files stand for; the files are committed and never made again by a later
// program, or they would stop standing for the older one.
//
//     records_fixture_maker <folder>
//
// writes <folder>/UserData-register.db and <folder>/UserData-cursor.db.
#include "platform/Paths.h"
#include "records/DbSession.h"
#include "records/RecordFiles.h"
#include "records/RecordNumber.h"
#include "records/RecordStore.h"
#include "records/SqliteBackend.h"
#include "shell/VelarixApp.h"
#include "tests/records/StoreCases.h"

#include <QApplication>
#include <QDateTime>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

CustomerRecord Customer(int i, const std::string& name) {
    CustomerRecord r = PlainCustomer("2401051030000" + std::to_string(10 + i), name);
    r.Sex = i % 2 ? "1" : "0";
    r.Age = std::to_string(25 + i * 7);
    r.Birthday = "19" + std::to_string(70 + i) + "-0" + std::to_string(1 + i % 9) + "-1" +
                 std::to_string(i % 10);
    r.Phone = "+82 10-1234-56" + std::to_string(10 + i);
    r.Email = "guest" + std::to_string(i) + "@example.org";
    r.Address = "\"Quoted\" street " + std::to_string(i) + ", line\nbreak";
    r.Operator = "Operator " + std::to_string(i);
    r.Remark = i == 0 ? std::string(255, 'r') : "remark ' ; -- " + name;
    r.Photo = i == 3 ? "" : "PreSetting/member_image/" + std::to_string(i) + ".jpg";
    return r;
}

bool MakeWithRegisterStore(const std::string& folder) {
    std::filesystem::create_directories(folder);
    theApp.PrepareProgramFolder(folder);
    const std::string path = records::EnsureDatabaseFile(records::DatabaseFile::Customers);
    records::SqliteBackend backend(records::CustomerTable());
    if (!backend.Open(path).Ok())
        return false;
    records::RecordStore<CustomerRecord> customers(backend, records::kCustomerColumns);
    std::vector<records::RowKey> keys;
    for (size_t i = 0; i < kScriptNames.size(); ++i) {
        auto added = customers.Add(Customer(static_cast<int>(i), kScriptNames[i]));
        if (!added.Ok())
            return false;
        keys.push_back(added.value.key);
    }
    // A gap in the row numbers, and a renamed customer with a new find key.
    if (!backend.Remove(keys[1], records::kNoVersion).Ok())
        return false;
    CustomerRecord renamed = Customer(4, "王芳芳");
    if (!customers.Change(keys[4], records::kNoVersion, renamed).Ok())
        return false;
    backend.Close();
    return std::filesystem::copy_file(path, platform::JoinPath(folder, "UserData-register.db"));
}

bool MakeWithCursor(const std::string& folder) {
    std::filesystem::create_directories(folder);
    theApp.PrepareProgramFolder(folder);
    const std::string path = records::EnsureDatabaseFile(records::DatabaseFile::Customers);
    DbSession db;
    if (!db.Open(path))
        return false;
    for (size_t i = 0; i < kScriptNames.size(); ++i) {
        if (!db.Query("select * from info where 0"))
            return false;
        const CustomerRecord r = Customer(static_cast<int>(i), kScriptNames[i]);
        db.AddNew();
        records::WriteRecordRow<CustomerRecord>(db, r, records::kCustomerColumns,
                                                records::KeyColumn::Include);
        db.Update();
    }
    db.Close();
    return std::filesystem::copy_file(path, platform::JoinPath(folder, "UserData-cursor.db"));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string out = argv[1];
    const std::string work = platform::JoinPath(out, "work");
    std::filesystem::remove_all(work);
    try {
        if (!MakeWithRegisterStore(platform::JoinPath(work, "register")) ||
            !MakeWithCursor(platform::JoinPath(work, "cursor")))
            return 1;
        std::filesystem::rename(platform::JoinPath(work, "register", "UserData-register.db"),
                                platform::JoinPath(out, "UserData-register.db"));
        std::filesystem::rename(platform::JoinPath(work, "cursor", "UserData-cursor.db"),
                                platform::JoinPath(out, "UserData-cursor.db"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    std::filesystem::remove_all(work);
    return 0;
}
