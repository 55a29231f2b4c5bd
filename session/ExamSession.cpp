#include "session/ExamSession.h"

#include "optics/ScaleBook.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SafeFileName.h"

#include <utility>

namespace session {

ExamSession::ExamSession(const CustomerRecord& customer, bool chosen, const std::string& imageRoot,
                         QObject* parent)
    : QObject(parent), customer_(customer), chosen_(chosen),
      scaleBook_(&optics::NominalScaleBook()) {
    folder_ = platform::JoinPath(
        imageRoot, chosen_ ? platform::RecordFileStem(customer_.Name, customer_.Number)
                           : std::string("Guest"));
    folderReady_ = platform::MakeDirectory(folder_);
    if (!folderReady_) {
        platform::Log(platform::LogLevel::Error, "file",
                      "cannot create the customer's folder " + folder_);
        return;
    }
    if (!chosen_)
        return;
    const auto pictures = platform::ListFiles(folder_, ".bmp");
    if (!pictures.empty()) {
        selected_ = pictures.back();
        folderHadPicture_ = true;
    }
}

void ExamSession::SelectPicture(std::string path) {
    selected_ = std::move(path);
}

void ExamSession::ChangeFindings(const std::function<void(ExamFindings&)>& change) {
    change(findings_);
    emit findingsChanged();
}

void ExamSession::TakeOver(const CarriedOver& earlier) {
    const bool sameCustomer =
        chosen_ ? earlier.customerNumber == customer_.Number : !earlier.customerNumber.has_value();
    if (!folderHadPicture_ && sameCustomer)
        selected_ = earlier.selectedPicture;
    if (chosen_ && sameCustomer)
        ChangeFindings([&](ExamFindings& findings) { findings = earlier.findings; });
}

CarriedOver ExamSession::HandOver() const {
    CarriedOver next;
    if (chosen_)
        next.customerNumber = customer_.Number;
    next.findings = findings_;
    next.selectedPicture = selected_;
    return next;
}

void ExamSession::AddSnapshot(const std::string& path, std::optional<std::string> spot) {
    selected_ = path;
    pictures_.push_back({path, std::move(spot)});
    emit pictureAdded(static_cast<int>(pictures_.size()) - 1);
    emit snapshotTaken(QString::fromStdString(path));
}

void ExamSession::AddRecording(const ExamRecording& recording) {
    recordings_.push_back(recording);
    emit recordingAdded(static_cast<int>(recordings_.size()) - 1);
}

void ExamSession::NameSpot(const std::string& path, std::optional<std::string> spot) {
    if (spot && spot->empty())
        spot.reset();
    for (size_t i = 0; i < pictures_.size(); ++i)
        if (pictures_[i].path == path) {
            if (pictures_[i].spot == spot)
                return;
            pictures_[i].spot = std::move(spot);
            emit spotNamed(static_cast<int>(i));
            return;
        }
    pictures_.push_back({path, std::move(spot)});
    emit pictureAdded(static_cast<int>(pictures_.size()) - 1);
}

std::optional<std::string> ExamSession::SpotOf(const std::string& path) const {
    for (const ExamPicture& picture : pictures_)
        if (picture.path == path)
            return picture.spot;
    return std::nullopt;
}

void ExamSession::RequestSnapshot() {
    emit snapshotRequested();
}

void ExamSession::AddMeasurement(const Measurement& measurement) {
    measurements_.push_back(measurement);
    if (measurements_.back().measuredPicture.empty())
        measurements_.back().measuredPicture = selected_;
    emit measurementAdded(static_cast<int>(measurements_.size()) - 1);
}

void ExamSession::AddPage(const WrittenPage& page) {
    pages_.push_back(page);
    emit pageWritten(static_cast<int>(pages_.size()) - 1);
}

void ExamSession::SetEarlierVisits(std::vector<records::Visit> visits) {
    earlierVisits_ = std::move(visits);
}

void ExamSession::SetCamera(std::string cameraId) {
    cameraId_ = std::move(cameraId);
}

void ExamSession::SetMagnification(optics::Magnification m) {
    magnification_ = m;
}

void ExamSession::SetScaleBook(const optics::ScaleBook* book) {
    scaleBook_ = book ? book : &optics::NominalScaleBook();
}

optics::Scale ExamSession::ScaleAt(optics::Magnification m) const {
    return scaleBook_->ScaleFor(cameraId_, m);
}

optics::Scale ExamSession::CurrentScale() const {
    return ScaleAt(magnification_);
}

} // namespace session
