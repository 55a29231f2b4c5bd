// The content the program carries as data-file templates: the hair-loss
// presets file and the knowledge base, checked as a shop receives them
// (written from the program's own resources into a fresh data folder and
// read back through the same INI and SQLite layers the windows use).

#include "shell/Templates.h"
#include "platform/IniFile.h"
#include "platform/IniProfile.h"
#include "tests/support/TestDataFolder.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::string ResourceBytes(const char* name) {
    QFile file(QString::fromUtf8(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The writing system a text is in, by the letters it uses.
enum class Script { Latin, Han, Hangul, Mixed };

Script ScriptOf(const std::string& text) {
    bool latin = false, han = false, hangul = false;
    for (char32_t c : QString::fromStdString(text).toStdU32String()) {
        if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'))
            latin = true;
        else if (c >= 0x4E00 && c <= 0x9FFF)
            han = true;
        else if (c >= 0xAC00 && c <= 0xD7A3)
            hangul = true;
    }
    if (hangul && !han)
        return Script::Hangul;
    if (han && !hangul)
        return Script::Han;
    if (latin && !han && !hangul)
        return Script::Latin;
    return Script::Mixed;
}

bool IsAscii(const std::string& text) {
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

// Language index 0..3 -> the script its texts must be in. Simplified and
// Traditional Chinese are told apart by comparing the two texts.
constexpr Script kScriptOfLanguage[] = {Script::Han, Script::Han, Script::Latin, Script::Hangul};

// ---------------------------------------------------------------------------
// The hair-loss presets file (template 338).

constexpr const char* kPresetsResource = ":/templates/Alopecia.ini";
// The hair-loss window reads each text through a buffer of 2000 bytes.
constexpr size_t kPresetsTextBuffer = 2000;

struct TypeSection {
    const char* name;
    int needHairs;
    int price;
};

constexpr TypeSection kTypeSections[] = {
    {"MAN1", 500, 10000},     {"MAN2", 1000, 20000},     {"MAN3", 2000, 40000},
    {"MAN4", 3000, 60000},    {"MAN5", 5000, 100000},    {"MAN6", 10000, 200000},
    {"MAN7", 20000, 400000},  {"MAN8", 30000, 600000},   {"WOMAN1", 2000, 40000},
    {"WOMAN2", 5000, 100000}, {"WOMAN3", 10000, 200000}, {"WOMAN4", 30000, 600000},
};

const std::vector<std::string> kTypeKeys = {
    "NEED_HAIRS",  "REASON0",     "REASON1",     "REASON2",     "REASON3",
    "SUGGESTION0", "SUGGESTION1", "SUGGESTION2", "SUGGESTION3", "PRICES"};

class PresetsTemplateTest : public DataFolderTest {
protected:
    void SetUp() override {
        bytes_ = ResourceBytes(kPresetsResource);
        ASSERT_FALSE(bytes_.empty()) << "the program carries no presets template";
        path_ = data_.File("Alopecia.dll");
        ASSERT_TRUE(WriteTemplateFile(path_, kTemplatePresets));
        doc_ = platform::IniDocument::Parse(bytes_);
    }

    std::string Text(const char* section, const std::string& key) const {
        return platform::ReadIniString(path_, section, key, "Not found", kPresetsTextBuffer);
    }

    std::string bytes_;
    std::string path_;
    platform::IniDocument doc_;
};

TEST_F(PresetsTemplateTest, IsWrittenByteForByte) {
    EXPECT_EQ(data_.ReadFile("Alopecia.dll"), bytes_);
}

TEST_F(PresetsTemplateTest, PlainUtf8WithCrLfLineEnds) {
    EXPECT_NE(bytes_.substr(0, 3), "\xEF\xBB\xBF") << "no byte-order mark";
    const QString decoded = QString::fromUtf8(bytes_.data(), static_cast<qsizetype>(bytes_.size()));
    EXPECT_EQ(decoded.toStdString(), bytes_) << "not valid UTF-8";
    EXPECT_FALSE(decoded.contains(QChar::ReplacementCharacter));
    ASSERT_GE(bytes_.size(), 2u);
    EXPECT_EQ(bytes_.substr(bytes_.size() - 2), "\r\n") << "the last line ends too";
    for (size_t i = 0; i < bytes_.size(); ++i) {
        if (bytes_[i] == '\n') {
            ASSERT_TRUE(i > 0 && bytes_[i - 1] == '\r') << "bare line feed at byte " << i;
        }
        if (bytes_[i] == '\r') {
            ASSERT_TRUE(i + 1 < bytes_.size() && bytes_[i + 1] == '\n')
                << "bare carriage return at byte " << i;
        }
    }
}

TEST_F(PresetsTemplateTest, TwelveTypeSectionsThenOrganization) {
    std::vector<std::string> expected;
    for (const TypeSection& t : kTypeSections)
        expected.push_back(t.name);
    expected.push_back("Organization");
    EXPECT_EQ(doc_.SectionNames(), expected);
    EXPECT_EQ(doc_.KeyNames("Organization"), std::vector<std::string>{"Name"});
    EXPECT_EQ(doc_.Get("Organization", "Name"), std::optional<std::string>(""));
}

TEST_F(PresetsTemplateTest, TypeSectionsHoldTheirKeysInOrder) {
    for (const TypeSection& t : kTypeSections) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(doc_.KeyNames(t.name), kTypeKeys);
    }
}

TEST_F(PresetsTemplateTest, NeededHairsAndPricesPerType) {
    for (const TypeSection& t : kTypeSections) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(platform::ReadIniInt(path_, t.name, "NEED_HAIRS", -1), t.needHairs);
        EXPECT_EQ(platform::ReadIniInt(path_, t.name, "PRICES", -1), t.price);
        // Plain decimal integers, nothing the reader would have to skip.
        EXPECT_EQ(doc_.Get(t.name, "NEED_HAIRS"), std::to_string(t.needHairs));
        EXPECT_EQ(doc_.Get(t.name, "PRICES"), std::to_string(t.price));
    }
}

TEST_F(PresetsTemplateTest, CausesAndAdviceInFourLanguagesFitTheWindow) {
    for (const TypeSection& t : kTypeSections) {
        for (const char* family : {"REASON", "SUGGESTION"}) {
            std::string texts[4];
            for (int language = 0; language < 4; ++language) {
                const std::string key = family + std::to_string(language);
                SCOPED_TRACE(std::string(t.name) + " " + key);
                const std::optional<std::string> raw = doc_.Get(t.name, key);
                ASSERT_TRUE(raw.has_value());
                texts[language] = *raw;
                EXPECT_FALSE(raw->empty());
                EXPECT_LT(raw->size(), kPresetsTextBuffer - 1) << "cut by the window";
                EXPECT_EQ(raw->find_first_of("\r\n"), std::string::npos);
                // What the window reads is the whole text, not a cut one.
                EXPECT_EQ(Text(t.name, key), *raw);
                EXPECT_EQ(ScriptOf(*raw), kScriptOfLanguage[language]);
            }
            EXPECT_NE(texts[0], texts[1]) << "Traditional Chinese is its own text";
            EXPECT_TRUE(IsAscii(texts[2])) << texts[2];
        }
    }
}

TEST_F(PresetsTemplateTest, AdviceHasFourNumberedPoints) {
    for (int language = 0; language < 4; ++language) {
        const std::string text = Text("MAN1", "SUGGESTION" + std::to_string(language));
        SCOPED_TRACE(text);
        size_t from = 0;
        for (const char* point : {"1. ", "2. ", "3. ", "4. "}) {
            const size_t at = text.find(point, from);
            ASSERT_NE(at, std::string::npos) << point;
            from = at + 3;
        }
        EXPECT_EQ(text.substr(0, 3), "1. ");
    }
}

TEST_F(PresetsTemplateTest, EveryTypeStartsWithTheSameTexts) {
    // The shop edits them per type; the template starts all types alike.
    for (const TypeSection& t : kTypeSections) {
        for (const std::string& key : kTypeKeys) {
            if (key == "NEED_HAIRS" || key == "PRICES")
                continue;
            SCOPED_TRACE(std::string(t.name) + " " + key);
            EXPECT_EQ(doc_.Get(t.name, key), doc_.Get("MAN1", key));
        }
    }
}

// ---------------------------------------------------------------------------
// The knowledge base (template 360).

const char* const kKnowledgeTables[] = {"maonang", "toupidusu", "fazhi", "pizhixian",
                                        "guominxingtoupi"};

const char* const kFamilies[] = {"type", "jielun", "yuanyin", "jianyi"};

std::vector<std::string> KnowledgeColumns() {
    std::vector<std::string> columns;
    for (const char* family : kFamilies)
        for (int language = 0; language < 4; ++language)
            columns.push_back(family + std::to_string(language));
    columns.push_back("wentitu");
    return columns;
}

// The longest text a column takes, in characters.
int ColumnLimit(const std::string& table, const std::string& column) {
    if (column == "yuanyin2" || (column == "jianyi2" && table != "maonang"))
        return 50;
    return 255;
}

struct TypeName {
    const char* simplified;
    const char* english;
};

// Each category's types in the order the template lists them; an empty
// name stands for the row with nothing in it.
const std::map<std::string, std::vector<TypeName>> kTemplateTypes = {
    {"maonang",
     {{"毛囊干瘪", "Shrivelled follicle"},
      {"毛囊坏死", "Follicular necrosis"},
      {"毛囊角化", "Follicular keratinization"},
      {"毛囊炎症", "Hair follicle inflammation"},
      {"毛囊堵塞严重", "Obvious follicle blockage"},
      {"毛囊正常", "Normal hair follicle"}}},
    {"toupidusu",
     {{"正常头皮", "Normal scalp"},
      {"轻微头皮屑", "Minor dandruff"},
      {"头皮湿疹", "Scalp eczema"}}},
    {"fazhi",
     {{"正常毛发", "Normal hair"},
      {"发髓受损", "Damaged hair pulp"},
      {"毛发外力损伤", "External hair injury"},
      {"毛发干枯", "Dry hair"},
      {"毛发断裂", "Hair break"},
      {"", ""}}},
    {"pizhixian",
     {{"正常头皮", "Normal scalp"},
      {"头皮干燥", "Dry scalp"},
      {"油脂过高", "Much fat"},
      {"油性毛囊", "Oily hair follicle"}}},
    {"guominxingtoupi",
     {{"正常头皮", "Normal scalp"},
      {"敏感头皮", "Sensitive scalp"},
      {"头皮炎症", "Scalp inflammation"},
      {"头皮油腻", "Greasy scalp"}}},
};

using Row = std::map<std::string, std::string>;

class KnowledgeTemplateTest : public DataFolderTest {
protected:
    void SetUp() override {
        path_ = data_.File("detectsetup.db");
        // Built the way the program builds it: the carried SQL script run
        // by the project's script loader into a new SQLite file.
        ASSERT_TRUE(HasTemplate(kTemplateKnowledgeDb));
        ASSERT_TRUE(WriteTemplateFile(path_, kTemplateKnowledgeDb));
        ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    void TearDown() override { sqlite3_close(db_); }

    // Every row of a query, NULL read as an empty text; `nulls` gets the
    // columns of each row that were NULL.
    std::vector<Row> Rows(const std::string& sql,
                          std::vector<std::set<std::string>>* nulls = nullptr) {
        std::vector<Row> rows;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            Row row;
            std::set<std::string> nullColumns;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                const char* name = sqlite3_column_name(stmt, i);
                const unsigned char* text = sqlite3_column_text(stmt, i);
                row[name] = text ? reinterpret_cast<const char*>(text) : "";
                if (sqlite3_column_type(stmt, i) == SQLITE_NULL)
                    nullColumns.insert(name);
            }
            rows.push_back(row);
            if (nulls)
                nulls->push_back(nullColumns);
        }
        sqlite3_finalize(stmt);
        return rows;
    }

    // Inserts one text into one column; the SQLite result code.
    int InsertText(const std::string& table, const std::string& column, const std::string& text) {
        const std::string sql = "insert into " + table + " (" + column + ") values (?)";
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK);
        sqlite3_bind_text(stmt, 1, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        return rc == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db_);
    }

    std::string path_;
    sqlite3* db_ = nullptr;
};

TEST_F(KnowledgeTemplateTest, FiveTablesOfSeventeenNullableTextColumns) {
    std::set<std::string> tables;
    for (const Row& r : Rows("select name from sqlite_master where type = 'table'"))
        tables.insert(r.at("name"));
    EXPECT_EQ(tables,
              std::set<std::string>(std::begin(kKnowledgeTables), std::end(kKnowledgeTables)));
    // Nothing else: no index, key or trigger.
    EXPECT_TRUE(Rows("select name from sqlite_master where type <> 'table'").empty());

    const std::vector<std::string> expected = KnowledgeColumns();
    for (const char* table : kKnowledgeTables) {
        SCOPED_TRACE(table);
        std::set<std::string> columns;
        for (const Row& c : Rows(std::string("select * from pragma_table_info('") + table + "')")) {
            columns.insert(c.at("name"));
            EXPECT_EQ(c.at("type"), "TEXT") << c.at("name");
            EXPECT_EQ(c.at("notnull"), "0") << c.at("name");
            EXPECT_EQ(c.at("pk"), "0") << c.at("name");
        }
        EXPECT_EQ(columns.size(), 17u);
        EXPECT_EQ(columns, std::set<std::string>(expected.begin(), expected.end()));
    }
}

TEST_F(KnowledgeTemplateTest, TypesOfEachCategoryInOrder) {
    for (const char* table : kKnowledgeTables) {
        SCOPED_TRACE(table);
        std::vector<std::set<std::string>> nulls;
        const std::vector<Row> rows =
            Rows(std::string("select * from ") + table + " order by rowid", &nulls);
        const std::vector<TypeName>& expected = kTemplateTypes.at(table);
        ASSERT_EQ(rows.size(), expected.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].at("type0"), expected[i].simplified);
            EXPECT_EQ(rows[i].at("type2"), expected[i].english);
            if (*expected[i].simplified == '\0') {
                EXPECT_EQ(nulls[i].size(), 17u) << "the empty row holds nothing at all";
            }
        }
    }
}

TEST_F(KnowledgeTemplateTest, EveryEntrySpeaksFourLanguages) {
    for (const char* table : kKnowledgeTables) {
        for (const Row& row : Rows(std::string("select * from ") + table + " order by rowid")) {
            if (row.at("type0").empty())
                continue; // the empty row
            SCOPED_TRACE(std::string(table) + " " + row.at("type2"));
            for (const char* family : kFamilies) {
                for (int language = 0; language < 4; ++language) {
                    const std::string column = family + std::to_string(language);
                    const std::string& text = row.at(column);
                    EXPECT_FALSE(text.empty()) << column;
                    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << column;
                    EXPECT_EQ(ScriptOf(text), kScriptOfLanguage[language])
                        << column << ": " << text;
                }
                EXPECT_TRUE(IsAscii(row.at(family + std::string("2")))) << family;
            }
            // Traditional Chinese is written out, not the Simplified text
            // copied (some type names are spelt alike in both).
            EXPECT_NE(row.at("jielun0"), row.at("jielun1"));
            EXPECT_NE(row.at("yuanyin0"), row.at("yuanyin1"));
            EXPECT_NE(row.at("jianyi0"), row.at("jianyi1"));
        }
    }
}

TEST_F(KnowledgeTemplateTest, ProblemPicturesAreNamedAfterTheEnglishType) {
    for (const char* table : kKnowledgeTables) {
        for (const Row& row : Rows(std::string("select * from ") + table + " order by rowid")) {
            if (row.at("type0").empty())
                continue;
            SCOPED_TRACE(std::string(table) + " " + row.at("type2"));
            // Stored with doubled backslashes between the steps.
            EXPECT_EQ(row.at("wentitu"), R"(PreSetting\\image\\)" + row.at("type2") + ".bmp");
        }
    }
}

TEST_F(KnowledgeTemplateTest, TextsOverTheirColumnLimitAreRefused) {
    for (const char* table : kKnowledgeTables) {
        for (const std::string& column : KnowledgeColumns()) {
            SCOPED_TRACE(std::string(table) + "." + column);
            const int limit = ColumnLimit(table, column);
            // Limits count characters, so a full column of Chinese fits.
            std::string full;
            for (int i = 0; i < limit; ++i)
                full += "发";
            EXPECT_EQ(InsertText(table, column, full), SQLITE_OK);
            EXPECT_EQ(InsertText(table, column, full + "x"), SQLITE_CONSTRAINT_CHECK);
            EXPECT_EQ(InsertText(table, column, std::string(limit + 1, 'x')),
                      SQLITE_CONSTRAINT_CHECK);
        }
    }
}

} // namespace
