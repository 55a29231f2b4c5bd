#pragma once
// Photo files of customers and products. A record's photo is stored as a
// colour BMP named after the record's safe name and its number, so a name
// can never point outside the photo folder and two records of the same
// name never share (or overwrite) one file.

#include <optional>
#include <string>

// "member_image" and "product_image" in `presetFolder` (the program
// folder's "PreSetting"; the paths, whether or not the folders exist yet).
std::string CustomerPhotoFolder(const std::string& presetFolder);
std::string ProductPhotoFolder(const std::string& presetFolder);

// The photo a record without one gets: "default.bmp" for customers,
// "nopicture.bmp" for products, in their photo folders.
std::string DefaultCustomerPhoto(const std::string& presetFolder);
std::string NoProductPhoto(const std::string& presetFolder);

// "<folder>/<safe name>_<number>.bmp".
std::string RecordPhotoPath(const std::string& folder, const std::string& name,
                            const std::string& number);

// Creates the folder (and the missing folders above it).
void MakePhotoFolder(const std::string& folder);

// Decodes the picture at `chosen` and stores it as a colour BMP at
// RecordPhotoPath (atomically: a half-written file never takes the name).
// Returns that path, or nullopt when `chosen` is missing, is no picture or
// the file could not be written.
std::optional<std::string> StoreRecordPhoto(const std::string& chosen, const std::string& folder,
                                            const std::string& name, const std::string& number);
