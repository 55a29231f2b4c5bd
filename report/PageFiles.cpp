#include "report/PageFiles.h"

#include "platform/Paths.h"
#include "platform/SafeFileName.h"
#include "platform/Utf8.h"

#include <cstdio>

namespace report {

namespace {

// Customer names up to SafeFileNameComponent's limit; the language text
// gets what is left of 255 bytes after both, the time and a counter suffix.
constexpr size_t kCustomerNameBytes = 180;
constexpr size_t kNameTextBytes = 40;

struct KindFolders {
    const char* saved;      // under the customer folder
    const char* savedImage; // "image" or nullptr
    const char* print;      // under the customer folder, or nullptr for the customer folder
    const char* printTmp;   // "tmp" or nullptr
};

KindFolders FoldersOf(PageKind kind) {
    switch (kind) {
    case PageKind::HairDensity:
        return {"HairDensity", "image", "HaiDensity", "tmp"};
    case PageKind::HairDiameter:
        return {"HairDiameter", "image", "Hairdiameter", nullptr};
    case PageKind::HairLoss:
        return {"Alopecia", "image", "Alopecia", "tmp"};
    case PageKind::Category0:
        return {"mn", "image", "mn", "tmp"};
    case PageKind::Category1:
        return {"tp", "image", "tp", "tmp"};
    case PageKind::Category2:
        return {"fz", "image", "fz", "tmp"};
    case PageKind::Category3:
        return {"pzx", "image", "pzx", "tmp"};
    case PageKind::Category4:
        return {"gmx", "image", "gmx", "tmp"};
    case PageKind::Overall:
        return {"Report", nullptr, nullptr, "tmp"};
    case PageKind::Comparison:
        return {"Comparison", nullptr, "Comparison", "tmp"};
    case PageKind::Progress:
        return {"Progress", nullptr, "Progress", "tmp"};
    }
    return {"Report", nullptr, nullptr, "tmp"};
}

enum class Precision { Hour, Minute, Second };

std::string TimeStamp(const QDateTime& time, Precision precision) {
    const QDate d = time.date();
    const QTime t = time.time();
    char text[64];
    switch (precision) {
    case Precision::Hour:
        std::snprintf(text, sizeof text, "%04d%02d%02d%02d", d.year(), d.month(), d.day(),
                      t.hour());
        break;
    case Precision::Minute:
        std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d", d.year(), d.month(), d.day(),
                      t.hour(), t.minute());
        break;
    case Precision::Second:
        std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", d.year(), d.month(), d.day(),
                      t.hour(), t.minute(), t.second());
        break;
    }
    return text;
}

std::string NamedStem(std::string_view customerName, std::string_view nameText,
                      const QDateTime& time, Precision precision) {
    return FileNamePart(customerName, kCustomerNameBytes) + "_" +
           FileNamePart(nameText, kNameTextBytes) + "_" + TimeStamp(time, precision);
}

} // namespace

std::string_view PageKindName(PageKind kind) {
    // In the order of the enumeration.
    static constexpr std::string_view kNames[] = {
        "HairDensity", "HairDiameter", "HairLoss", "Category0",  "Category1", "Category2",
        "Category3",   "Category4",    "Overall",  "Comparison", "Progress",
    };
    const auto index = static_cast<size_t>(kind);
    return index < std::size(kNames) ? kNames[index] : std::string_view();
}

PageKind CategoryPage(int category) {
    switch (category) {
    case 1:
        return PageKind::Category1;
    case 2:
        return PageKind::Category2;
    case 3:
        return PageKind::Category3;
    case 4:
        return PageKind::Category4;
    default:
        return PageKind::Category0;
    }
}

std::string SavedPagesFolder(const std::string& customerFolder, PageKind kind) {
    const KindFolders f = FoldersOf(kind);
    return platform::JoinPath(customerFolder, f.saved, f.savedImage ? f.savedImage : "");
}

std::string PrintFilesFolder(const std::string& customerFolder, PageKind kind) {
    const KindFolders f = FoldersOf(kind);
    return platform::JoinPath(customerFolder, f.print ? f.print : "", f.printTmp ? f.printTmp : "");
}

bool SavesPictureWithPage(PageKind kind) {
    return FoldersOf(kind).savedImage != nullptr;
}

std::string_view NameTextKey(PageKind kind) {
    switch (kind) {
    case PageKind::HairDensity:
    case PageKind::HairLoss:
    case PageKind::Overall:
        return "IDC_MAIN_TFLX";
    case PageKind::HairDiameter:
        return "IDS_MAIN_ZJCL";
    case PageKind::Comparison:
        return "IDS_MAIN_SGDB";
    case PageKind::Progress:
        return "IDS_PROGRESS_PAGE";
    default:
        return {};
    }
}

std::string PictureFileStem(const QDateTime& time) {
    return TimeStamp(time, Precision::Second);
}

std::string SavedPageStem(PageKind kind, std::string_view customerName, std::string_view nameText,
                          const QDateTime& time) {
    switch (kind) {
    case PageKind::Overall:
        return NamedStem(customerName, nameText, time, Precision::Hour);
    case PageKind::Comparison:
    case PageKind::Progress:
        return NamedStem(customerName, nameText, time, Precision::Second);
    default:
        return "report_" + TimeStamp(time, Precision::Second);
    }
}

std::string PrintFileStem(PageKind kind, std::string_view customerName, std::string_view nameText,
                          const QDateTime& time) {
    switch (kind) {
    case PageKind::Overall:
        return NamedStem(customerName, nameText, time, Precision::Hour);
    case PageKind::Comparison:
    case PageKind::Progress:
        return NamedStem(customerName, nameText, time, Precision::Second);
    default:
        return NamedStem(customerName, nameText, time, Precision::Minute);
    }
}

std::string FileNamePart(std::string_view text, size_t maxBytes) {
    // Cut first, so the safe form's own rules ("." and ".." and an empty
    // name become underscores) apply to what is left.
    return platform::SafeFileNameComponent(platform::Utf8Prefix(text, maxBytes));
}

} // namespace report
