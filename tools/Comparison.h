#pragma once
// The four-picture comparison: four slots, two rows of two, filled with the
// customer's four most recent pictures. Pictures are the files of the
// customer's folder (not its sub-folders) ending in ".bmp" or ".jpg" in
// any letter case, taken in name order; the last four in that order fill
// slots 0 to 3, oldest first, so the newest snapshot lands top left.
//
// Name order compares the names without their extension first: a
// same-second snapshot "<time>-2.jpg" then follows "<time>.jpg", as it
// was taken after it (plain byte order would put it first, '-' < '.').

#include <QPoint>
#include <QRect>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

inline constexpr int kComparisonSlotCount = 4;
using ComparisonPaths = std::array<std::string, kComparisonSlotCount>;

struct ComparisonSlot {
    int slot;           // 0..3
    int frameControlId; // 1114, 1113, 1112, 1111
    int hintControlId;  // 1122, 1121, 1120, 1119
    QRect frameDlu;     // 204 x 127 dialog units
};

// Slot 0 bottom right, 1 bottom left, 2 top right, 3 top left.
const std::array<ComparisonSlot, kComparisonSlotCount>& ComparisonSlots();

// The name has an extension (text after its last dot) "bmp" or "jpg" in any
// letter case ("scan.JPG" yes; "photo.jpeg", "notes.txt" and a bare "jpg"
// no).
bool IsComparisonPicture(std::string_view fileName);

// The comparison's name order: by name without extension, then by the
// whole name.
bool ComparisonNameLess(std::string_view a, std::string_view b);

// The last four pictures of `folder` in name order, oldest first, as full
// paths; fewer when the folder holds fewer (none for a missing folder).
std::vector<std::string> NewestComparisonPictures(const std::string& folder);

// Puts NewestComparisonPictures into slots 0, 1, ... in order; with fewer
// than four pictures the remaining slots keep their paths. Returns how
// many slots were replaced. (Not named "slots": Qt defines that word.)
int RefillComparisonSlots(ComparisonPaths& paths, const std::string& folder);

// The slot whose frame contains the window point (`frames` in window
// coordinates, indexed by slot); -1 when none does.
int ComparisonSlotAt(QPoint windowPoint, const std::array<QRect, kComparisonSlotCount>& frames);

// The file filter of the double-click dialog (platform/FileDialogs form).
inline constexpr const char* kComparisonFileFilter = "image files (*.jpg; *.bmp) |*.jpg; *.bmp||";

} // namespace tools
