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

bool WriteTemplateFile(const std::string& path, int id) {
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

    platform::CreateOutcome outcome;
    if (entry->kind == TemplateKind::Raw) {
        outcome = platform::CreateFileExclusively(path, content);
    } else {
        outcome = platform::CreateFileExclusivelyWith(path, [&](const std::string& temp) {
            return platform::BuildDatabaseFromScript(temp, content);
        });
    }
    return outcome == platform::CreateOutcome::Created;
}
