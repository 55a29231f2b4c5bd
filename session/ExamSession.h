#pragma once
// One examination: the customer, the customer's picture folder, the
// picture the tools work on, the findings gathered, what the examination
// produced (pictures, measurements, pages), the camera in use with its
// magnification and the scale that follows from them. The examination
// window opens one; every tool, detection and report window receives it
// instead of reading globals.
//
// The session owns all of it. What one examination hands to the next
// (the findings of a registered customer examined again, the picture
// selected last) travels as a CarriedOver that the start page keeps:
// HandOver() when an examination ends, TakeOver() when the next begins.
//
// Each change a store must keep is announced as it happens (pictureAdded,
// recordingAdded, measurementAdded, pageWritten, findingsChanged), so a visit store can
// write the examination as it goes. No widgets; lives on the user-interface
// thread.

#include "optics/Magnification.h"
#include "optics/Scale.h"
#include "records/CustomerRecord.h"
#include "records/VisitRecord.h"
#include "session/ExamFindings.h"
#include "session/Produced.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace optics {
class ScaleBook;
}

namespace session {

// What an examination leaves for the next one.
struct CarriedOver {
    // The registered customer whose findings these are; nullopt for a
    // walk-in customer or before the first examination.
    std::optional<std::string> customerNumber;
    ExamFindings findings;
    // The picture selected last (of that customer, or of the default
    // customer when customerNumber is nullopt).
    std::string selectedPicture;
};

class ExamSession : public QObject {
    Q_OBJECT
public:
    // Opens the examination of `customer` (`chosen`: picked in the register;
    // else the default customer) and makes its folder under `imageRoot`:
    // for a chosen customer "<safe name>_<Number>", so two customers of the
    // same name never share pictures and no name leads out of the root,
    // and the last ".bmp" there becomes the selected picture; "Guest" for
    // the default customer. A folder that cannot be made is logged
    // (FolderReady() false); the snapshot then reports it to the operator.
    ExamSession(const CustomerRecord& customer, bool chosen, const std::string& imageRoot,
                QObject* parent = nullptr);

    const CustomerRecord& Customer() const { return customer_; }
    bool CustomerChosen() const { return chosen_; }

    // The customer's picture folder, and whether it exists.
    const std::string& CustomerFolder() const { return folder_; }
    bool FolderReady() const { return folderReady_; }

    // The full path of the picture the tools work on; empty: none.
    const std::string& SelectedPicture() const { return selected_; }
    void SelectPicture(std::string path);

    // The results the tool and report windows gather. Every change goes
    // through ChangeFindings, which announces it.
    const ExamFindings& Findings() const { return findings_; }
    void ChangeFindings(const std::function<void(ExamFindings&)>& change);

    // Continues from the examination before: its findings when this is the
    // same registered customer again (a walk-in customer always begins with
    // none: two walk-ins are two people), and its selected picture when
    // this session found none in its folder and that picture belongs to the
    // same customer (for the default customer: to no registered customer;
    // the start page clears it before a walk-in examination). Announces the
    // findings it takes.
    void TakeOver(const CarriedOver& earlier);
    // What this examination leaves for the next one.
    CarriedOver HandOver() const;

    // A snapshot was saved at `path`: it is added to the pictures, becomes
    // the selected picture and snapshotTaken is emitted (the comparison
    // window listens). `spot` names where on the scalp it was taken.
    void AddSnapshot(const std::string& path, std::optional<std::string> spot = std::nullopt);

    // Names the spot of the picture at `path` (empty: not named): a picture
    // of this examination gets it (spotNamed), any other picture chosen
    // (an earlier one the tools work on) joins this examination's pictures
    // with it (pictureAdded). The spot of the picture at `path`, or nullopt
    // when it is none of this examination's or has none: SpotOf.
    void NameSpot(const std::string& path, std::optional<std::string> spot);
    std::optional<std::string> SpotOf(const std::string& path) const;

    // Asks the examination window to take a snapshot as its own snapshot
    // button does (the comparison window's snapshot button); the window
    // answers with AddSnapshot, or with its tip when it cannot.
    void RequestSnapshot();

    // A recording was kept in the customer's folder (recordingAdded).
    void AddRecording(const ExamRecording& recording);

    // What this examination produced, in order.
    const std::vector<ExamPicture>& Pictures() const { return pictures_; }
    const std::vector<ExamRecording>& Recordings() const { return recordings_; }
    const std::vector<Measurement>& Measurements() const { return measurements_; }
    const std::vector<WrittenPage>& Pages() const { return pages_; }
    // The measurement's measured picture, when it names none, is the
    // selected picture.
    void AddMeasurement(const Measurement& measurement);
    void AddPage(const WrittenPage& page);

    // The customer's visits before this examination (newest first), as the
    // start page read them from the customer's history; none for a walk-in
    // customer. The overall report says what changed since the last.
    const std::vector<records::Visit>& EarlierVisits() const { return earlierVisits_; }
    void SetEarlierVisits(std::vector<records::Visit> visits);

    // The camera in use as capture/ identifies it ("usb:ab02:ab01:SERIAL",
    // "wifi:127.0.0.1"); empty while none is known.
    const std::string& CameraId() const { return cameraId_; }
    void SetCamera(std::string cameraId);
    optics::Magnification CurrentMagnification() const { return magnification_; }
    void SetMagnification(optics::Magnification m);

    // Where scales come from: the nominal book unless a book of
    // calibrations is given (it must outlive the session; nullptr: nominal).
    void SetScaleBook(const optics::ScaleBook* book);
    // The scale of the camera in use at `m`, and at the current
    // magnification.
    optics::Scale ScaleAt(optics::Magnification m) const;
    optics::Scale CurrentScale() const;

signals:
    void snapshotTaken(const QString& path);
    void snapshotRequested();
    // The index of the new entry in Pictures(), Recordings(),
    // Measurements(), Pages().
    void pictureAdded(int index);
    void recordingAdded(int index);
    // The spot of Pictures()[index] was named again.
    void spotNamed(int index);
    void measurementAdded(int index);
    void pageWritten(int index);
    void findingsChanged();

private:
    CustomerRecord customer_;
    bool chosen_;
    std::string folder_;
    bool folderReady_ = false;
    bool folderHadPicture_ = false;
    std::string selected_;
    ExamFindings findings_;
    std::vector<ExamPicture> pictures_;
    std::vector<ExamRecording> recordings_;
    std::vector<Measurement> measurements_;
    std::vector<WrittenPage> pages_;
    std::vector<records::Visit> earlierVisits_;
    std::string cameraId_;
    optics::Magnification magnification_ = optics::Magnification::X50;
    const optics::ScaleBook* scaleBook_;
};

} // namespace session
