#include "shell/Templates.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/SqliteScript.h"

#include <QFile>

namespace {

enum class TemplateKind {
    Raw,         // the resource's bytes are the file
    SqliteScript // the resource is SQL that builds the database file
};

struct TemplateEntry {
    int id;
    const char* resource;
    TemplateKind kind;
};

// One row per template the program carries.
constexpr TemplateEntry kTemplates[] = {
    {kTemplateCustomerDb, ":/templates/UserData.sql", TemplateKind::SqliteScript},
    {kTemplateProductDb, ":/templates/Product.sql", TemplateKind::SqliteScript},
    {kTemplatePresets, ":/templates/Alopecia.ini", TemplateKind::Raw},
    {kTemplateKnowledgeDb, ":/templates/detectsetup.sql", TemplateKind::SqliteScript},
};

const TemplateEntry* FindTemplate(int id) {
    for (const auto& t : kTemplates)
        if (t.id == id)
            return &t;
    return nullptr;
}

} // namespace

bool HasTemplate(int id) {
    const TemplateEntry* entry = FindTemplate(id);
    return entry && QFile::exists(QString::fromUtf8(entry->resource));
}

namespace {

enum class Placing { WhereMissing, OverAnEmptyFile };

bool PlaceTemplate(const std::string& path, int id, Placing placing) {
    const TemplateEntry* entry = FindTemplate(id);
    QFile resource(entry ? QString::fromUtf8(entry->resource) : QString());
    if (!entry || !resource.open(QIODevice::ReadOnly)) {
        platform::Log(platform::LogLevel::Error, "file",
                      "cannot write " + path + ": the program carries no template " +
                          std::to_string(id));
        return false;
    }
    const QByteArray bytes = resource.readAll();
    const std::string_view content(bytes.constData(), static_cast<size_t>(bytes.size()));

    auto fill = [&](const std::string& temp) {
        if (entry->kind == TemplateKind::SqliteScript)
            return platform::BuildDatabaseFromScript(temp, content);
        return platform::WriteFileAtomically(temp, content);
    };
    platform::CreateOutcome outcome;
    if (placing == Placing::OverAnEmptyFile)
        outcome = platform::ReplaceEmptyFileWith(path, fill);
    else if (entry->kind == TemplateKind::Raw)
        outcome = platform::CreateFileExclusively(path, content);
    else
        outcome = platform::CreateFileExclusivelyWith(path, fill);
    return outcome == platform::CreateOutcome::Created;
}

} // namespace

bool WriteTemplateFile(const std::string& path, int id) {
    return PlaceTemplate(path, id, Placing::WhereMissing);
}

bool WriteTemplateOverEmptyFile(const std::string& path, int id) {
    return PlaceTemplate(path, id, Placing::OverAnEmptyFile);
}

std::string TemplateText(int id) {
    const TemplateEntry* entry = FindTemplate(id);
    QFile resource(entry ? QString::fromUtf8(entry->resource) : QString());
    if (!entry || !resource.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = resource.readAll();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
