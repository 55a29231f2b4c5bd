#include "records/RecordPhotos.h"

#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SafeFileName.h"
#include "records/PhotoFile.h"

#include <QImage>
#include <QSaveFile>

std::string CustomerPhotoFolder(const std::string& presetFolder) {
    return platform::JoinPath(presetFolder, "member_image");
}
std::string ProductPhotoFolder(const std::string& presetFolder) {
    return platform::JoinPath(presetFolder, "product_image");
}

std::string DefaultCustomerPhoto(const std::string& presetFolder) {
    return platform::JoinPath(CustomerPhotoFolder(presetFolder), "default.bmp");
}
std::string NoProductPhoto(const std::string& presetFolder) {
    return platform::JoinPath(ProductPhotoFolder(presetFolder), "nopicture.bmp");
}

std::string RecordPhotoPath(const std::string& folder, const std::string& name,
                            const std::string& number) {
    return platform::JoinPath(folder, platform::RecordFileStem(name, number) + ".bmp");
}

void MakePhotoFolder(const std::string& folder) {
    if (!platform::IsDirectory(folder))
        platform::MakeDirectories(folder);
}

std::optional<std::string> StoreRecordPhoto(const std::string& chosen, const std::string& folder,
                                            const std::string& name, const std::string& number) {
    if (chosen.empty() || !platform::IsRegularFile(chosen))
        return std::nullopt;
    // The whole picture is read before anything is written, so storing a
    // photo over its own file (a record changed without a new photo) works.
    QImage picture = records::ReadPhotoFile(chosen);
    if (picture.isNull())
        return std::nullopt;
    picture = picture.convertToFormat(QImage::Format_RGB888);

    MakePhotoFolder(folder);
    const std::string target = RecordPhotoPath(folder, name, number);
    QSaveFile file(QString::fromStdString(target));
    if (!file.open(QIODevice::WriteOnly) || !picture.save(&file, "BMP") || !file.commit()) {
        platform::Log(platform::LogLevel::Error, "file",
                      "cannot write " + target + ": " + file.errorString().toStdString());
        return std::nullopt;
    }
    return target;
}
