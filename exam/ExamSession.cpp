#include "exam/ExamSession.h"

#include "platform/Paths.h"
#include "platform/SafeFileName.h"
#include "shell/VelarixApp.h"

namespace exam {

ExamSession::ExamSession(const CustomerRecord& customer, bool chosen, CVelarixApp& app,
                         QObject* parent)
    : QObject(parent), customer_(customer), chosen_(chosen), app_(app) {
    if (!chosen_) {
        app_.CustomerFolder = platform::JoinPath(app_.GuestImageRoot, "Guest");
        platform::MakeDirectory(app_.CustomerFolder);
        return;
    }
    app_.CustomerFolder = platform::JoinPath(
        app_.GuestImageRoot, platform::RecordFileStem(customer_.Name, customer_.Number));
    platform::MakeDirectory(app_.CustomerFolder);
    const auto pictures = platform::ListFiles(app_.CustomerFolder, ".bmp");
    if (!pictures.empty())
        app_.SelectedPicture = pictures.back();
}

const std::string& ExamSession::CustomerFolder() const {
    return app_.CustomerFolder;
}

const std::string& ExamSession::SelectedPicture() const {
    return app_.SelectedPicture;
}

void ExamSession::SelectPicture(std::string path) {
    app_.SelectedPicture = std::move(path);
}

ExamFindingsRecord& ExamSession::Findings() {
    return app_.ExamFindings;
}

void ExamSession::AddSnapshot(const std::string& path) {
    app_.SelectedPicture = path;
    emit snapshotTaken(QString::fromStdString(path));
}

void ExamSession::RequestSnapshot() {
    emit snapshotRequested();
}

} // namespace exam
