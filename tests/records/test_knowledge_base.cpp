// The detection knowledge base against the template file the program
// writes: what the detection window lists, what the editor adds, changes
// and deletes, in which language's columns and in which table, and how a
// stored picture path names its file. The store never turns to the
// operator: a failure is an outcome with the database's words.
#include "platform/OperatorReport.h"
#include "platform/Paths.h"
#include "records/KnowledgeBase.h"
#include "records/RecordFiles.h"
#include "shell/ShippedPictures.h"
#include "shell/VelarixApp.h"
#include "tests/support/TestDataFolder.h"

#include <QImage>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>
#include <vector>

using records::KnowledgePicturePath;
using records::StoreStatus;

namespace {

constexpr int kSimplified = 0;
constexpr int kEnglish = 2;
constexpr int kNoLanguage = -1;

std::vector<std::string> Types(const std::vector<records::KnowledgeRecord>& entries) {
    std::vector<std::string> types;
    for (const records::KnowledgeRecord& e : entries)
        types.push_back(e.type);
    return types;
}

records::KnowledgeRecord Entry(int category, std::string type,
                               std::string conclusion = "A conclusion",
                               std::string causes = "Causes", std::string advice = "Advice") {
    records::KnowledgeRecord r;
    r.category = category;
    r.type = std::move(type);
    r.jielun = std::move(conclusion);
    r.yuanyin = std::move(causes);
    r.jianyi = std::move(advice);
    r.wentitu = "PreSetting\\image\\nopicture.bmp";
    return r;
}

class KnowledgeBaseTest : public DataFolderTest {
protected:
    void SetUp() override {
        platform::SetOperatorReporter([this](std::string_view key, std::string_view detail) {
            reports_.push_back(std::string(key) + "|" + std::string(detail));
        });
        path_ = records::EnsureDatabaseFile(records::DatabaseFile::Knowledge);
        // Opened once, the file holds what every store adds (the row
        // versions) before any case looks at it.
        Store(kEnglish);
    }
    void TearDown() override {
        // The store never reports; its windows do.
        EXPECT_TRUE(reports_.empty());
        platform::SetOperatorReporter({});
    }

    // The knowledge base of one language, as a window holds it.
    records::KnowledgeStore Store(int language) {
        records::KnowledgeStore store = records::ProgramKnowledge(language);
        Note(store.Open());
        return store;
    }
    void Note(const records::StoreOutcome& outcome) {
        if (!outcome.Ok()) {
            EXPECT_FALSE(outcome.message.empty());
            failures_.push_back(outcome.message);
        }
    }
    std::vector<records::KnowledgeRecord> Load(int category, int language) {
        auto loaded = Store(language).Load(category);
        Note(loaded.outcome);
        return loaded.value;
    }
    StoreStatus Insert(const records::KnowledgeRecord& record, int language) {
        auto added = Store(language).Insert(record);
        Note(added.outcome);
        return added.outcome.status;
    }
    StoreStatus Update(const records::KnowledgeRecord& record, int language) {
        auto changed = Store(language).Update(record);
        Note(changed.outcome);
        return changed.outcome.status;
    }
    StoreStatus Delete(int category, const std::string& type, int language) {
        auto deleted = Store(language).Delete(category, type);
        Note(deleted);
        return deleted.status;
    }

    // Every table's rows, every column, NULL shown apart from empty text:
    // what an operation must leave alone.
    std::map<std::string, std::string> Tables() const {
        std::map<std::string, std::string> tables;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        for (const auto& category : records::kKnowledgeCategories) {
            const std::string sql =
                std::string("select * from ") + category.table + " order by rowid";
            sqlite3_stmt* stmt = nullptr;
            EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
            std::string& dump = tables[category.table];
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                    const unsigned char* text = sqlite3_column_text(stmt, i);
                    dump += std::string(sqlite3_column_name(stmt, i)) + "=" +
                            (text ? reinterpret_cast<const char*>(text) : "<null>") + ";";
                }
                dump += "\n";
            }
            sqlite3_finalize(stmt);
        }
        sqlite3_close(db);
        return tables;
    }

    // One column of the rows of a table whose type column `typeColumn`
    // holds `type` ("<null>" for NULL).
    std::vector<std::string> Column(const std::string& table, const std::string& column,
                                    const std::string& typeColumn, const std::string& type) const {
        std::vector<std::string> values;
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        const std::string sql =
            "select " + column + " from " + table + " where " + typeColumn + " = ? order by rowid";
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
        sqlite3_bind_text(stmt, 1, type.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            values.push_back(text ? reinterpret_cast<const char*>(text) : "<null>");
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return values;
    }

    std::string path_;
    std::vector<std::string> reports_;
    std::vector<std::string> failures_; // the store's words of each failure
};

} // namespace

TEST_F(KnowledgeBaseTest, TemplateListsEachCategoryInItsOrder) {
    EXPECT_EQ(Types(Load(0, kSimplified)),
              (std::vector<std::string>{"毛囊干瘪", "毛囊坏死", "毛囊角化", "毛囊炎症",
                                        "毛囊堵塞严重", "毛囊正常"}));
    // The row that is empty in every language is skipped.
    EXPECT_EQ(
        Types(Load(2, kSimplified)),
        (std::vector<std::string>{"正常毛发", "发髓受损", "毛发外力损伤", "毛发干枯", "毛发断裂"}));
    EXPECT_EQ(Types(Load(4, kEnglish)),
              (std::vector<std::string>{"Normal scalp", "Sensitive scalp", "Scalp inflammation",
                                        "Greasy scalp"}));
    const size_t sizes[] = {6, 3, 5, 4, 4};
    for (int category = 0; category < records::kKnowledgeCategoryCount; ++category)
        for (int language = 0; language < 4; ++language) {
            SCOPED_TRACE(std::to_string(category) + "/" + std::to_string(language));
            const auto entries = Load(category, language);
            ASSERT_EQ(entries.size(), sizes[category]);
            for (const records::KnowledgeRecord& e : entries) {
                EXPECT_EQ(e.category, category);
                EXPECT_FALSE(e.jielun.empty());
                EXPECT_FALSE(e.yuanyin.empty());
                EXPECT_FALSE(e.jianyi.empty());
                EXPECT_FALSE(e.wentitu.empty());
            }
        }
    EXPECT_TRUE(reports_.empty());
}

TEST_F(KnowledgeBaseTest, NoLanguageChosenReadsTheEnglishColumns) {
    const auto english = Load(1, kEnglish);
    const auto none = Load(1, kNoLanguage);
    ASSERT_EQ(none.size(), english.size());
    for (size_t i = 0; i < none.size(); ++i) {
        EXPECT_EQ(none[i].type, english[i].type);
        EXPECT_EQ(none[i].jianyi, english[i].jianyi);
    }
    EXPECT_EQ(records::KnowledgeTypeColumn(kNoLanguage), "type2");
    EXPECT_EQ(records::KnowledgeTypeColumn(7), "type2");
    EXPECT_EQ(records::KnowledgeTypeColumn(3), "type3");
}

TEST_F(KnowledgeBaseTest, EntryAddedInOneLanguageIsInvisibleInAnother) {
    ASSERT_EQ(Insert(Entry(3, "Flaky patches"), kEnglish), StoreStatus::Done);
    ASSERT_EQ(Insert(Entry(3, "头皮发红", "结论", "原因", "建议"), kSimplified), StoreStatus::Done);

    const auto english = Types(Load(3, kEnglish));
    EXPECT_EQ(english.back(), "Flaky patches");
    EXPECT_EQ(english.size(), 5u);
    const auto chinese = Types(Load(3, kSimplified));
    EXPECT_EQ(chinese.back(), "头皮发红");
    EXPECT_EQ(chinese.size(), 5u);

    // Only the language's own columns and the picture were written.
    EXPECT_EQ(Column("pizhixian", "type0", "type2", "Flaky patches"),
              std::vector<std::string>{"<null>"});
    EXPECT_EQ(Column("pizhixian", "jianyi3", "type2", "Flaky patches"),
              std::vector<std::string>{"<null>"});
    EXPECT_EQ(Column("pizhixian", "wentitu", "type2", "Flaky patches"),
              std::vector<std::string>{"PreSetting\\image\\nopicture.bmp"});
}

TEST_F(KnowledgeBaseTest, TypeWithASingleQuoteIsAddedChangedAndDeleted) {
    const std::string type = "Men's thinning crown";
    ASSERT_EQ(Insert(Entry(0, type), kEnglish), StoreStatus::Done);
    records::KnowledgeRecord changed = Entry(0, type, "It's the crown's follicles", "Genes' share");
    ASSERT_EQ(Update(changed, kEnglish), StoreStatus::Done);

    auto entries = Load(0, kEnglish);
    ASSERT_EQ(entries.back().type, type);
    EXPECT_EQ(entries.back().jielun, "It's the crown's follicles");
    EXPECT_EQ(entries.back().yuanyin, "Genes' share");

    ASSERT_EQ(Delete(0, type, kEnglish), StoreStatus::Done);
    EXPECT_EQ(Types(Load(0, kEnglish)).size(), 6u);
    EXPECT_TRUE(reports_.empty());
}

TEST_F(KnowledgeBaseTest, EachOperationTouchesItsOwnCategoryOnly) {
    // "Normal scalp" is an entry of categories 1, 3 and 4.
    const auto before = Tables();
    records::KnowledgeRecord normal = Load(1, kEnglish).front();
    ASSERT_EQ(normal.type, "Normal scalp");
    normal.jielun = "Changed in the scalp toxins table";
    ASSERT_EQ(Update(normal, kEnglish), StoreStatus::Done);

    auto after = Tables();
    EXPECT_NE(after["toupidusu"], before.at("toupidusu"));
    for (const char* other : {"maonang", "fazhi", "pizhixian", "guominxingtoupi"})
        EXPECT_EQ(after[other], before.at(other)) << other;
    EXPECT_NE(Load(3, kEnglish).front().jielun, normal.jielun);

    ASSERT_EQ(Delete(4, "Normal scalp", kEnglish), StoreStatus::Done);
    const auto deleted = Tables();
    EXPECT_EQ(deleted.at("toupidusu"), after.at("toupidusu"));
    EXPECT_EQ(deleted.at("pizhixian"), before.at("pizhixian"));
    EXPECT_EQ(Types(Load(3, kEnglish)).front(), "Normal scalp");
    EXPECT_EQ(Types(Load(4, kEnglish)).front(), "Sensitive scalp");

    ASSERT_EQ(Insert(Entry(2, "Split ends"), kEnglish), StoreStatus::Done);
    const auto inserted = Tables();
    for (const char* other : {"maonang", "toupidusu", "pizhixian", "guominxingtoupi"})
        EXPECT_EQ(inserted.at(other), deleted.at(other)) << other;
}

TEST_F(KnowledgeBaseTest, ChangeKeepsTheOtherLanguagesColumns) {
    records::KnowledgeRecord dry = Load(2, kSimplified)[3];
    ASSERT_EQ(dry.type, "毛发干枯");
    const auto english = Column("fazhi", "jielun2", "type0", "毛发干枯");
    dry.jielun = "新的结论";
    ASSERT_EQ(Update(dry, kSimplified), StoreStatus::Done);
    EXPECT_EQ(Column("fazhi", "jielun0", "type0", "毛发干枯"),
              std::vector<std::string>{"新的结论"});
    EXPECT_EQ(Column("fazhi", "jielun2", "type0", "毛发干枯"), english);
}

TEST_F(KnowledgeBaseTest, TypesDifferingInCaseAreDifferentEntries) {
    ASSERT_EQ(Insert(Entry(1, "dry hair", "lower"), kEnglish), StoreStatus::Done);
    ASSERT_EQ(Insert(Entry(1, "Dry hair", "upper"), kEnglish), StoreStatus::Done);
    ASSERT_EQ(Update(Entry(1, "Dry hair", "upper, changed"), kEnglish), StoreStatus::Done);
    EXPECT_EQ(Column("toupidusu", "jielun2", "type2", "dry hair"),
              std::vector<std::string>{"lower"});
    EXPECT_EQ(Column("toupidusu", "jielun2", "type2", "Dry hair"),
              std::vector<std::string>{"upper, changed"});
    ASSERT_EQ(Delete(1, "Dry hair", kEnglish), StoreStatus::Done);
    EXPECT_EQ(Column("toupidusu", "jielun2", "type2", "dry hair"),
              std::vector<std::string>{"lower"});
    EXPECT_TRUE(Column("toupidusu", "jielun2", "type2", "Dry hair").empty());
}

TEST_F(KnowledgeBaseTest, TextOverItsColumnLimitIsRefusedAndReported) {
    const std::string fifty(50, 'x');
    const std::string fiftyOne(51, 'x');
    const auto before = Tables();

    // English causes hold 50 characters everywhere; English advice 50
    // outside the hair follicles' table, 255 in it.
    EXPECT_EQ(Insert(Entry(1, "Too long", "c", fiftyOne), kEnglish), StoreStatus::Failed);
    EXPECT_EQ(Insert(Entry(4, "Too long", "c", "c", fiftyOne), kEnglish), StoreStatus::Failed);
    ASSERT_EQ(failures_.size(), 2u);
    EXPECT_NE(failures_[0].find("CHECK constraint failed"), std::string::npos) << failures_[0];
    EXPECT_EQ(Tables(), before);

    records::KnowledgeRecord normal = Load(3, kEnglish).front();
    normal.yuanyin = fiftyOne;
    EXPECT_EQ(Update(normal, kEnglish), StoreStatus::Failed);
    EXPECT_EQ(failures_.size(), 3u);
    EXPECT_EQ(Tables(), before);

    // Limits are characters, not bytes: 255 Chinese characters fit.
    EXPECT_EQ(Insert(Entry(0, "Long advice", "c", fifty, std::string(255, 'y')), kEnglish),
              StoreStatus::Done);
    std::string chinese;
    for (int i = 0; i < 255; ++i)
        chinese += "发";
    EXPECT_EQ(Insert(Entry(1, "长原因", "结论", chinese, "建议"), kSimplified), StoreStatus::Done);
    EXPECT_EQ(Load(1, kSimplified).back().yuanyin, chinese);
    EXPECT_EQ(Insert(Entry(1, "更长", "结论", chinese + "发", "建议"), kSimplified),
              StoreStatus::Failed);
    EXPECT_EQ(failures_.size(), 4u);
}

TEST_F(KnowledgeBaseTest, UnknownCategoryTouchesNothing) {
    const auto before = Tables();
    EXPECT_TRUE(Load(5, kEnglish).empty());
    EXPECT_TRUE(Load(-1, kEnglish).empty());
    EXPECT_EQ(Insert(Entry(5, "Anything"), kEnglish), StoreStatus::Failed);
    EXPECT_EQ(Delete(-1, "Normal scalp", kEnglish), StoreStatus::Failed);
    EXPECT_EQ(Tables(), before);
    EXPECT_STREQ(records::KnowledgeTitleKey(9), "IDS_MAIN_MNJC");
    EXPECT_STREQ(records::KnowledgeTitleKey(3), "IDS_MAIN_PZXDX");
}

TEST_F(KnowledgeBaseTest, UnreadableFileGivesAnEmptyListAndTheFailures) {
    data_.WriteFile("detectsetup.db", "this is no database");
    records::KnowledgeStore broken = records::ProgramKnowledge(kEnglish);
    const records::StoreOutcome opened = broken.Open();
    EXPECT_EQ(opened.status, StoreStatus::Unavailable);
    EXPECT_NE(opened.message.find("file is not a database"), std::string::npos) << opened.message;
    EXPECT_FALSE(broken.IsOpen());
    const auto loaded = broken.Load(0);
    EXPECT_EQ(loaded.outcome.status, StoreStatus::Unavailable);
    EXPECT_TRUE(loaded.value.empty());
}

TEST_F(KnowledgeBaseTest, TemplatePicturePathsNameFilesOfThePictureFolder) {
    const std::string folder = theApp.ProgramFolder;
    shell::InstallShippedPictures(folder);
    for (int category = 0; category < records::kKnowledgeCategoryCount; ++category)
        for (const records::KnowledgeRecord& e : Load(category, kEnglish)) {
            // Stored as the template has it, doubled backslashes and all.
            EXPECT_EQ(e.wentitu, "PreSetting\\\\image\\\\" + e.type + ".bmp");
            const std::string path = KnowledgePicturePath(folder, e.wentitu);
            EXPECT_EQ(path, platform::JoinPath(folder, "PreSetting", "image", e.type + ".bmp"));
            // The program carries that picture.
            EXPECT_FALSE(QImage(QString::fromStdString(path)).isNull()) << path;
        }
}

TEST(KnowledgePicturePath, BackslashesAreFolderSeparators) {
    struct Case {
        const char* stored;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"PreSetting\\\\image\\\\Dry hair.bmp", "/data/PreSetting/image/Dry hair.bmp"},
        {"PreSetting\\image\\Dry hair.bmp", "/data/PreSetting/image/Dry hair.bmp"},
        {"PreSetting/image/Dry hair.bmp", "/data/PreSetting/image/Dry hair.bmp"},
        {"/data/PreSetting/image/Own.bmp", "/data/PreSetting/image/Own.bmp"},
        {"nopicture.bmp", "/data/nopicture.bmp"},
        {"PreSetting\\image\\..bmp", "/data/PreSetting/image/..bmp"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KnowledgePicturePath("/data", c.stored), c.expected) << c.stored;
}

// The knowledge base comes from a folder an operator may copy from
// anywhere: no stored path leads out of the data folder.
TEST(KnowledgePicturePath, NoPathLeadsOutOfTheDataFolder) {
    for (const char* stored : {
             "\\\\elsewhere\\pictures\\x.bmp",
             "/etc/passwd",
             "/database/x.bmp", // shares the data folder's name as a prefix
             "/data",
             "..\\..\\etc\\passwd",
             "PreSetting\\..\\..\\outside.bmp",
             "PreSetting/image/../../../outside.bmp",
             "/data/../etc/passwd",
             "..",
         }) {
        EXPECT_EQ(KnowledgePicturePath("/data", stored), "") << stored;
        EXPECT_EQ(KnowledgePicturePath("/data/", stored), "") << stored;
    }
}

TEST(KnowledgePicturePath, AFolderWithATrailingSeparatorKeepsItsOwnPictures) {
    const struct {
        const char* stored;
        const char* expected;
    } cases[] = {
        {"/data/PreSetting/image/Own.bmp", "/data/PreSetting/image/Own.bmp"},
        {"PreSetting\\image\\Dry hair.bmp", "/data/PreSetting/image/Dry hair.bmp"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KnowledgePicturePath("/data/", c.stored), c.expected) << c.stored;
}

// A knowledge base file that does not enforce its CHECK limits (written by
// another tool) may hold texts of any length: what is read is cut to the
// column's limit in characters, as the entry editor's boxes are, so no
// window lays out a million characters.
TEST_F(KnowledgeBaseTest, TextsBeyondTheirColumnsAreCutWhenRead) {
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw,
                           "PRAGMA ignore_check_constraints = ON;"
                           "update maonang set jielun0 = printf('%.*c', 1000000, 'x'),"
                           " yuanyin2 = printf('%.*c', 1000, 'y'),"
                           " wentitu = printf('%.*c', 100000, 'w')"
                           " where rowid = 1;"
                           "update maonang set jianyi0 = replace(printf('%.*c', 1000, 'x'), 'x',"
                           " '中') where rowid = 1;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(raw);
    sqlite3_close(raw);
    const QString han = QString::fromUtf8("中");

    const auto chinese = Load(0, kSimplified);
    ASSERT_FALSE(chinese.empty());
    EXPECT_EQ(chinese[0].jielun, std::string(255, 'x'));
    EXPECT_EQ(QString::fromStdString(chinese[0].jianyi), han.repeated(255));
    EXPECT_EQ(chinese[0].wentitu, std::string(255, 'w'));
    const auto english = Load(0, kEnglish);
    ASSERT_FALSE(english.empty());
    EXPECT_EQ(english[0].yuanyin, std::string(50, 'y'));
    // Texts within their limits stay whole.
    EXPECT_EQ(chinese[1].jielun, Column("maonang", "jielun0", "type0", chinese[1].type).at(0));
}
