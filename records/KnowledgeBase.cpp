#include "records/KnowledgeBase.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/Utf8.h"
#include "records/KnowledgeTextLimits.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace records {

namespace {

constexpr int kEnglishColumns = 2;
constexpr int kColumnLanguages = 4;

// The fields of one language, in the order of the table spec's columns.
constexpr std::string KnowledgeRecord::*kFields[] = {
    &KnowledgeRecord::type, &KnowledgeRecord::jielun, &KnowledgeRecord::yuanyin,
    &KnowledgeRecord::jianyi, &KnowledgeRecord::wentitu};

void CutTo(std::string& text, int characters) {
    const size_t kept = platform::Utf8CharacterPrefix(text, static_cast<size_t>(characters)).size();
    if (kept < text.size())
        text.resize(kept);
}

// A file that does not enforce its CHECK limits may hold a text of any
// length; the windows never get more than the column holds (a conclusion
// of a million characters would keep the window busy for a minute).
void CutToColumns(KnowledgeRecord& record, int category, int languageIndex) {
    const KnowledgeTextLimits limits = KnowledgeTextLimitsFor(category, languageIndex);
    CutTo(record.type, limits.type);
    CutTo(record.jielun, limits.jielun);
    CutTo(record.yuanyin, limits.yuanyin);
    CutTo(record.jianyi, limits.jianyi);
    CutTo(record.wentitu, kKnowledgePicturePathLength);
}

StoreOutcome UnknownCategory(int category) {
    return LoggedStoreFailure(StoreStatus::Failed,
                              "no knowledge base table for detection category " +
                                  std::to_string(category));
}

// The row an entry of the language is known by: its type, case for case.
std::vector<Match> RowOfType(std::string_view type, int languageIndex) {
    return {{KnowledgeTypeColumn(languageIndex), std::string(type), true}};
}

std::vector<std::string> ValuesOf(const KnowledgeRecord& record) {
    std::vector<std::string> values;
    for (auto field : kFields)
        values.push_back(record.*field);
    return values;
}

} // namespace

bool IsKnowledgeCategory(int category) {
    return category >= 0 && category < kKnowledgeCategoryCount;
}

const char* KnowledgeTable(int category) {
    return IsKnowledgeCategory(category) ? kKnowledgeCategories[category].table : nullptr;
}

const char* KnowledgeTitleKey(int category) {
    return kKnowledgeCategories[IsKnowledgeCategory(category) ? category : 0].titleKey;
}

int KnowledgeColumnLanguage(int languageIndex) {
    return languageIndex >= 0 && languageIndex < kColumnLanguages ? languageIndex : kEnglishColumns;
}

std::string KnowledgeTypeColumn(int languageIndex) {
    return "type" + std::to_string(KnowledgeColumnLanguage(languageIndex));
}

TableSpec KnowledgeTableSpec(int category, int languageIndex) {
    const std::string suffix = std::to_string(KnowledgeColumnLanguage(languageIndex));
    return {IsKnowledgeCategory(category) ? KnowledgeTable(category) : "",
            {"type" + suffix, "jielun" + suffix, "yuanyin" + suffix, "jianyi" + suffix, "wentitu"},
            {}};
}

KnowledgeStore::KnowledgeStore(int languageIndex, MakeTable make)
    : languageIndex_(languageIndex), make_(std::move(make)) {}

StoreOutcome KnowledgeStore::Open() {
    Close();
    for (int category = 0; category < kKnowledgeCategoryCount; ++category) {
        std::unique_ptr<RecordBackend> table = make_(KnowledgeTableSpec(category, languageIndex_));
        StoreOutcome opened = table ? table->Open()
                                    : LoggedStoreFailure(StoreStatus::Unavailable,
                                                         "the knowledge base cannot be opened");
        if (!opened.Ok()) {
            Close();
            return opened;
        }
        tables_[static_cast<size_t>(category)] = std::move(table);
    }
    return {};
}

void KnowledgeStore::Close() {
    for (auto& table : tables_)
        table.reset();
}

bool KnowledgeStore::IsOpen() const {
    return tables_[0] && tables_[0]->IsOpen();
}

bool KnowledgeStore::IsReadOnly() const {
    return IsOpen() && tables_[0]->IsReadOnly();
}

RecordBackend* KnowledgeStore::Table(int category) const {
    return IsKnowledgeCategory(category) ? tables_[static_cast<size_t>(category)].get() : nullptr;
}

KnowledgeRecord KnowledgeStore::RecordOf(int category, const StoredRow& row) const {
    KnowledgeRecord record;
    record.category = category;
    for (size_t i = 0; i < std::size(kFields) && i < row.values.size(); ++i)
        record.*kFields[i] = row.values[i];
    record.key = row.key;
    record.version = row.version;
    return record;
}

StoreValue<std::vector<KnowledgeRecord>> KnowledgeStore::Load(int category) {
    RecordBackend* table = Table(category);
    if (!IsKnowledgeCategory(category))
        return {UnknownCategory(category)};
    if (!table)
        return {LoggedStoreFailure(StoreStatus::Unavailable, "no database is open")};
    StoreValue<std::size_t> count = table->Count({});
    if (!count.Ok())
        return {count.outcome};
    StoreValue<std::vector<StoredRow>> rows = table->Rows({}, 0, count.value);
    if (!rows.Ok())
        return {rows.outcome};
    StoreValue<std::vector<KnowledgeRecord>> entries;
    for (const StoredRow& row : rows.value) {
        KnowledgeRecord record = RecordOf(category, row);
        // A row without a name in this language is not shown in it.
        if (record.type.empty())
            continue;
        CutToColumns(record, category, languageIndex_);
        entries.value.push_back(std::move(record));
    }
    return entries;
}

StoreValue<KnowledgeRecord> KnowledgeStore::Insert(const KnowledgeRecord& record) {
    RecordBackend* table = Table(record.category);
    if (!IsKnowledgeCategory(record.category))
        return {UnknownCategory(record.category)};
    if (!table)
        return {LoggedStoreFailure(StoreStatus::Unavailable, "no database is open")};
    StoreValue<StoredRow> added = table->Insert(ValuesOf(record));
    if (!added.Ok())
        return {added.outcome};
    return {{}, RecordOf(record.category, added.value)};
}

StoreValue<StoredRow> KnowledgeStore::FirstOfType(int category, std::string_view type) {
    RecordBackend* table = Table(category);
    StoreValue<std::vector<StoredRow>> rows = table->Rows(RowOfType(type, languageIndex_), 0, 1);
    if (!rows.Ok())
        return {rows.outcome};
    if (rows.value.empty())
        return {LoggedStoreFailure(StoreStatus::NotFound, "no entry \"" + std::string(type) +
                                                              "\" in " + table->Spec().table)};
    return {{}, rows.value.front()};
}

StoreValue<KnowledgeRecord> KnowledgeStore::Update(const KnowledgeRecord& record) {
    RecordBackend* table = Table(record.category);
    if (!IsKnowledgeCategory(record.category))
        return {UnknownCategory(record.category)};
    if (!table)
        return {LoggedStoreFailure(StoreStatus::Unavailable, "no database is open")};
    RowKey key = record.key;
    RowVersion version = record.version;
    if (key == 0) {
        StoreValue<StoredRow> first = FirstOfType(record.category, record.type);
        if (!first.Ok())
            return {first.outcome};
        key = first.value.key;
        version = first.value.version;
    }
    if (StoreOutcome changed = table->Update(key, version, ValuesOf(record)); !changed.Ok())
        return {changed};
    StoreValue<StoredRow> now = table->Read(key);
    if (!now.Ok())
        return {now.outcome};
    return {{}, RecordOf(record.category, now.value)};
}

StoreOutcome KnowledgeStore::Delete(int category, std::string_view type) {
    RecordBackend* table = Table(category);
    if (!IsKnowledgeCategory(category))
        return UnknownCategory(category);
    if (!table)
        return LoggedStoreFailure(StoreStatus::Unavailable, "no database is open");
    StoreValue<StoredRow> first = FirstOfType(category, type);
    if (!first.Ok())
        return first.outcome;
    return table->Remove(first.value.key, first.value.version);
}

std::string KnowledgePicturePath(const std::string& programFolder, std::string_view wentitu) {
    if (wentitu.empty())
        return {};
    std::string path;
    path.reserve(wentitu.size());
    for (char c : wentitu) {
        const char separator = c == '\\' ? '/' : c;
        // Doubled separators name no step of their own.
        if (separator == '/' && !path.empty() && path.back() == '/')
            continue;
        path.push_back(separator);
    }
    // The file comes from a folder an operator may have copied from
    // anywhere: its paths never lead out of the data folder.
    const auto refuse = [&](const char* why) {
        platform::Log(platform::LogLevel::Warning, "database",
                      "knowledge picture " + path + " not shown: " + why);
        return std::string();
    };
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        if (std::string_view(path).substr(start, end - start) == "..")
            return refuse("it names a parent folder");
        start = end + 1;
    }
    if (path.front() != '/')
        return platform::JoinPath(programFolder, path);
    // An absolute path is one the entry editor wrote: kept only when it
    // lies inside the data folder.
    std::string folder = programFolder;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
        path[folder.size()] == '/')
        return path;
    return refuse("it lies outside the data folder");
}

bool KnowledgePictureNamed(KnowledgeStore& knowledge, const std::string& programFolder,
                           const std::string& path) {
    std::error_code error;
    for (int category = 0; category < kKnowledgeCategoryCount; ++category) {
        // Every row, whatever languages it has a name in.
        RecordBackend* table = knowledge.Table(category);
        StoreValue<std::size_t> count = table ? table->Count({}) : StoreValue<std::size_t>{};
        StoreValue<std::vector<StoredRow>> rows =
            table && count.Ok() ? table->Rows({}, 0, count.value)
                                : StoreValue<std::vector<StoredRow>>{count.outcome};
        if (!table || !rows.Ok())
            return true;
        const int picture = table->ColumnIndex("wentitu");
        for (const StoredRow& row : rows.value) {
            const std::string named =
                KnowledgePicturePath(programFolder, row.values[static_cast<size_t>(picture)]);
            if (named == path ||
                (!named.empty() && std::filesystem::equivalent(named, path, error)))
                return true;
        }
    }
    return false;
}

} // namespace records
