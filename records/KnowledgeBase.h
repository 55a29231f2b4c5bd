#pragma once
// The detection knowledge base ("detectsetup.db", or its tables on the
// database server): for each of the five detection categories one table of
// symptom types, every text in four languages side by side (column suffix
// = language index). The detection window reads it, the knowledge base
// editor changes it; each holds a KnowledgeStore of its language over the
// program's store (records/RecordFiles.h: ProgramKnowledge).
//
// Each operation touches the table of its own category only, and only the
// columns of one language: "type<L>", "jielun<L>", "yuanyin<L>",
// "jianyi<L>" and "wentitu". A language index outside 0..3 (no language
// chosen) works on the English columns, as the language texts do. A type
// text is always a statement parameter and is compared exactly (case
// matters), so an entry is found by precisely the name it shows.
//
// Every operation returns its outcome and shows nothing: the window tells
// the operator (records/StoreTips.h). A text over its column's limit is
// refused by the database: nothing is stored.

#include "records/KnowledgeRecord.h"
#include "records/RecordBackend.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace records {
inline constexpr int kKnowledgeCategoryCount = 5;

// One detection category: its table and the language key of its name.
struct KnowledgeCategory {
    const char* table;
    const char* titleKey;
};

// Index order: 0 hair follicles, 1 scalp toxins, 2 hair quality,
// 3 sebaceous glands, 4 allergic scalp.
inline constexpr KnowledgeCategory kKnowledgeCategories[kKnowledgeCategoryCount] = {
    {"maonang", "IDS_MAIN_MNJC"},
    {"toupidusu", "IDS_MAIN_TPDS"},
    {"fazhi", "IDS_MAIN_FZJC"},
    {"pizhixian", "IDS_MAIN_PZXDX"},
    {"guominxingtoupi", "IDS_MAIN_GMXTP"},
};

bool IsKnowledgeCategory(int category);

// The table of `category`; nullptr outside 0..4.
const char* KnowledgeTable(int category);

// The name key of `category`; "IDS_MAIN_MNJC" outside 0..4.
const char* KnowledgeTitleKey(int category);

// The column suffix the language index works on: 0..3 as they are, any
// other index (-1: none chosen) the English columns, 2.
int KnowledgeColumnLanguage(int languageIndex);

// "type<L>", "jielun<L>", "yuanyin<L>", "jianyi<L>" for the language's
// column suffix.
std::string KnowledgeTypeColumn(int languageIndex);

// The table of one category in one language: its five columns.
TableSpec KnowledgeTableSpec(int category, int languageIndex);

class KnowledgeStore {
public:
    // Makes the (unopened) store of one category's table.
    using MakeTable = std::function<std::unique_ptr<RecordBackend>(TableSpec)>;
    KnowledgeStore(int languageIndex, MakeTable make);

    // Opens every category's table; the first failure ends it (nothing
    // stays open).
    [[nodiscard]] StoreOutcome Open();
    void Close();
    bool IsOpen() const;
    // Open for reading only (records/SqliteFile.h): every change fails.
    bool IsReadOnly() const;
    int LanguageIndex() const { return languageIndex_; }
    // The table of `category` (nullptr outside 0..4), to watch it.
    RecordBackend* Table(int category) const;

    // Every entry of `category` that has a type name in the language, in
    // stored order (rows without one are invisible in that language).
    [[nodiscard]] StoreValue<std::vector<KnowledgeRecord>> Load(int category);

    // Adds `record` as a new row of its category's table, filling only the
    // language's columns and "wentitu"; the other languages' columns stay
    // empty (NULL), so the entry exists only in that language. The entry as
    // stored (with its key and version).
    [[nodiscard]] StoreValue<KnowledgeRecord> Insert(const KnowledgeRecord& record);

    // Changes the language's columns and "wentitu" of the row `record` was
    // read from, made on the version it was read at (Conflict when another
    // station changed it since); a record not read from the store changes
    // the first row whose type is `record.type`. NotFound when there is
    // none. The entry as stored.
    [[nodiscard]] StoreValue<KnowledgeRecord> Update(const KnowledgeRecord& record);

    // Deletes the first row of `category` whose type is `type`. NotFound
    // when there is none.
    [[nodiscard]] StoreOutcome Delete(int category, std::string_view type);

private:
    StoreValue<StoredRow> FirstOfType(int category, std::string_view type);
    KnowledgeRecord RecordOf(int category, const StoredRow& row) const;

    int languageIndex_;
    MakeTable make_;
    std::array<std::unique_ptr<RecordBackend>, kKnowledgeCategoryCount> tables_;
};

// The file a stored `wentitu` names. The template stores paths relative to
// the program folder with doubled backslashes between the steps, kept as
// they are in the value; a backslash reads as a folder separator and
// empty steps are skipped. A relative path is taken from `programFolder`;
// an absolute one (as the entry editor stores) only when it lies inside
// `programFolder`. Empty for an empty value, and (with a line in the log)
// for a path that would lead out of the data folder: an absolute one
// elsewhere, or one with a ".." step.
std::string KnowledgePicturePath(const std::string& programFolder, std::string_view wentitu);

// Whether any row of any category names the file at `path` as its picture
// (in any of the forms KnowledgePicturePath resolves), whatever languages
// the row has a name in. True as well when the tables could not be read: a
// file is then kept.
bool KnowledgePictureNamed(KnowledgeStore& knowledge, const std::string& programFolder,
                           const std::string& path);

} // namespace records
