#pragma once
// Where report pages, their pictures and their print files go under the
// current customer's folder, and how they are named. Every name is built
// from the local time taken once per save or print; the files themselves
// are created under fresh names (a "-2", "-3", ... suffix within the same
// second, minute or hour), so nothing is ever replaced or skipped.
//
//   page kind        saved pages and pictures   print files
//   hair density     HairDensity/image          HaiDensity/tmp
//   diameter/length  HairDiameter/image         Hairdiameter
//   hair-loss type   Alopecia/image             Alopecia/tmp
//   category c       mn|tp|fz|pzx|gmx/image     <category folder>/tmp
//   overall report   Report                     tmp
//   comparison       Comparison                 Comparison/tmp
//   progress         Progress                   Progress/tmp
//
// In the "image" folders a save writes the examined picture
// "<yyyymmddhhmmss>.bmp" and the page "report_<yyyymmddhhmmss>.bmp". The
// overall report and the comparison name their pages, and every kind names
// its print files, "<customer>_<text>_<time>.bmp", with the time to the
// hour (overall report), to the second (comparison) or to the minute
// (all others); <text> is a language text given by the caller, see
// NameTextKey.

#include <QDateTime>
#include <string>
#include <string_view>

namespace report {

enum class PageKind {
    HairDensity,
    HairDiameter, // diameter and length
    HairLoss,
    Category0, // hair follicles ("mn")
    Category1, // scalp toxins ("tp")
    Category2, // hair quality ("fz")
    Category3, // sebaceous glands ("pzx")
    Category4, // allergic scalp ("gmx")
    Overall,
    Comparison,
    Progress, // the customer's figures over the visits
};

inline constexpr int kCategoryCount = 5;

// The single-category report page of detection category 0..4.
PageKind CategoryPage(int category);

// The kind's name as the examination's list of pages keeps it:
// "HairDensity", "HairDiameter", "HairLoss", "Category0" .. "Category4",
// "Overall", "Comparison", "Progress".
std::string_view PageKindName(PageKind kind);

// The folder of saved pages (and their pictures) of `kind` under
// `customerFolder`, e.g. "<customer>/HairDensity/image".
std::string SavedPagesFolder(const std::string& customerFolder, PageKind kind);

// The folder of print files of `kind`, e.g. "<customer>/HaiDensity/tmp".
std::string PrintFilesFolder(const std::string& customerFolder, PageKind kind);

// Whether a save of `kind` writes the examined picture beside the page
// (the tools and the single-category reports; not the overall report and
// not the comparison).
bool SavesPictureWithPage(PageKind kind);

// The language key whose text stands in the middle of the kind's named
// files: "IDC_MAIN_TFLX" (density, hair loss, overall), "IDS_MAIN_ZJCL"
// (diameter and length), "IDS_MAIN_SGDB" (comparison), "IDS_PROGRESS_PAGE"
// (progress); empty for the
// category reports, whose files carry the shown entry's type name instead.
std::string_view NameTextKey(PageKind kind);

// "20240315143005": the examined picture saved at `time` (without ".bmp").
std::string PictureFileStem(const QDateTime& time);

// The stem of a saved page of `kind` at `time`: "report_20240315143005" in
// the "image" folders; "<customer>_<text>_2024031514" for the overall
// report; "<customer>_<text>_20240315143005" for the comparison and the
// progress page.
std::string SavedPageStem(PageKind kind, std::string_view customerName, std::string_view nameText,
                          const QDateTime& time);

// The stem of a print file of `kind` at `time`:
// "<customer>_<text>_202403151430" (to the minute; overall report to the
// hour, comparison to the second).
std::string PrintFileStem(PageKind kind, std::string_view customerName, std::string_view nameText,
                          const QDateTime& time);

// One name part typed by an operator or taken from a language text, made
// safe for a file name: no separators or control characters, never "." or
// "..", and short enough that the whole name stays within 255 bytes.
std::string FileNamePart(std::string_view text, size_t maxBytes);

} // namespace report
