#pragma once
// Data-file templates the program carries: written to disk only when the
// target is missing, never over an existing file, and atomically.

#include <string>

enum TemplateId : int {
    kTemplateCustomerDb = 270,  // "UserData.db"
    kTemplateProductDb = 332,   // "Product.db"
    kTemplatePresets = 338,     // "PreSetting/Alopecia.dll"
    kTemplateKnowledgeDb = 360, // "detectsetup.db"
};

// Writes template `id` to `path` when no file exists there. True when the
// file was written; false when it already existed, the id is unknown or the
// write failed (the caller's following open reports that).
[[nodiscard]] bool WriteTemplateFile(const std::string& path, int id);

// Writes template `id` over the file at `path` only while that file holds
// no bytes (platform::ReplaceEmptyFileWith); a file with any content is
// never touched. True when the file was replaced.
[[nodiscard]] bool WriteTemplateOverEmptyFile(const std::string& path, int id);

// Whether the program carries a template with this id.
bool HasTemplate(int id);

// The template's own text (a database template's SQL script, which a
// database server runs too); empty for an unknown id.
std::string TemplateText(int id);
