#include "shell/ShippedPictures.h"

#include "platform/AtomicFile.h"
#include "platform/Log.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>

namespace shell {

int InstallShippedPictures(const std::string& programFolder) {
    int written = 0;
    for (const ShippedPictureFolder& folder : kShippedPictureFolders) {
        const QDir shipped(QString::fromUtf8(folder.resourceFolder));
        const QStringList names = shipped.entryList(QDir::Files, QDir::Name);
        if (names.isEmpty())
            continue;
        const std::string target = platform::JoinPath(programFolder, folder.dataFolder);
        if (!platform::MakeDirectories(target)) {
            platform::Log(platform::LogLevel::Error, "file", "cannot create " + target);
            continue;
        }
        for (const QString& name : names) {
            const std::string path = platform::JoinPath(target, name.toStdString());
            if (platform::FileExists(path))
                continue;
            QFile picture(shipped.filePath(name));
            if (!picture.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = picture.readAll();
            const platform::CreateOutcome outcome = platform::CreateFileExclusively(
                path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
            if (outcome == platform::CreateOutcome::Created)
                ++written;
            else if (outcome == platform::CreateOutcome::Failed)
                platform::Log(platform::LogLevel::Error, "file", "cannot write " + path);
        }
    }
    return written;
}

} // namespace shell
