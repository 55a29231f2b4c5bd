#pragma once
// Pictures the program carries and the windows open by path from its data
// folder: the problem pictures of the knowledge base ("PreSetting/image"),
// the default photos of customers and products
// ("PreSetting/member_image", "PreSetting/product_image") and the customer
// window's stand-in photo ("standard/photo"). Each file is copied there
// when missing, as the language files are, so an operator may replace or
// edit one and keeps the change.

#include <string>

namespace shell {

// Where the carried pictures go below the data folder, each with the Qt
// resource folder they come from.
struct ShippedPictureFolder {
    const char* resourceFolder; // ":/presetting/image"
    const char* dataFolder;     // "PreSetting/image"
};

inline constexpr ShippedPictureFolder kShippedPictureFolders[] = {
    {":/presetting/image", "PreSetting/image"},
    {":/presetting/member_image", "PreSetting/member_image"},
    {":/presetting/product_image", "PreSetting/product_image"},
    {":/standard/photo", "standard/photo"},
};

// Copies every carried picture that is missing below `programFolder`,
// creating the folders; an existing file is never replaced. Failures are
// logged; the window that opens such a picture then shows none. Returns
// the number of files written.
int InstallShippedPictures(const std::string& programFolder);

} // namespace shell
