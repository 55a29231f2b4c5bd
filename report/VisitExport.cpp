/*
 * Converts a stored or running visit into the form the exporters take, then writes it as a PDF,
 * writes it as DICOM files or sends those files to an archive. The conversion resolves names,
 * ratings, scales and progress up front, so the writers get finished texts and values. A page
 * export filters the converted visit down to one page's results before it takes the same PDF path
 * as the whole visit. Every export reports its outcome to the operator in a tip, and callers learn
 * of failure from an empty path, an empty list or false.
 */
#include "report/VisitExport.h"

#include "exports/DicomSender.h"
#include "exports/DicomWriter.h"
#include "exports/PdfReport.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/SafeFileName.h"
#include "records/KnowledgeBase.h"
#include "records/RecordExports.h"
#include "report/FigureRating.h"
#include "report/HairLimitsSetting.h"
#include "report/PresetsFile.h"
#include "report/VisitChanges.h"
#include "report/VisitFigures.h"
#include "report/VisitTexts.h"
#include "session/ExamSession.h"
#include "session/VisitValues.h"
#include "shell/Boxes.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPageSize>
#include <QPrinterInfo>
#include <algorithm>
#include <thread>

namespace report {

namespace {

// A kind that is neither diameter nor length is exported as density, so a new stored kind needs
// its own branch here.
exports::MeasurementKind KindOf(const std::string& kind) {
    if (kind == records::kDiameterKind)
        return exports::MeasurementKind::Diameter;
    if (kind == records::kLengthKind)
        return exports::MeasurementKind::Length;
    return exports::MeasurementKind::Density;
}

optics::Scale ScaleOf(const records::VisitScale& scale) {
    // A calibrated scale needs a positive fieldMm as well as the origin; without it the
    // magnification's nominal scale is used.
    if (scale.origin == optics::ScaleOrigin::Calibrated && scale.fieldMm > 0)
        return optics::Scale::Calibrated(scale.magnification, scale.fieldMm, scale.fieldMmU,
                                         scale.date);
    return optics::Scale::Nominal(scale.magnification);
}

// The scale of the visit's camera at `m`: its calibration, else nominal.
optics::Scale PictureScale(const records::Visit& visit, optics::Magnification m) {
    // The first entry for the magnification decides, and ScaleOf may still turn it into the
    // nominal scale.
    for (const records::VisitScale& scale : visit.opening.calibration)
        if (scale.magnification == m)
            return ScaleOf(scale);
    return optics::Scale::Nominal(m);
}

std::string Spot(const std::string& stored) {
    return SpotName(stored).toStdString();
}

exports::Measurement MeasurementOf(const records::Visit& visit,
                                   const records::VisitMeasurement& m) {
    exports::Measurement out;
    out.kind = KindOf(m.kind);
    out.spot = Spot(SpotOfMeasurement(visit, m));
    const analysis::Figure figure = FigureOf(m);
    out.value = figure.value;
    out.uncertainty = figure.u;
    // The store keeps no rating: the value is rated again by the bands the
    // window rated it by when it was saved.
    if (const std::optional<FigureRating> rating = RateFigure(m.kind, figure)) {
        out.rating = GetLangTextUtf8(rating->key);
        out.borderline = rating->borderline;
    }
    out.magnification = m.scale.magnification;
    out.calibrated = m.scale.origin == optics::ScaleOrigin::Calibrated;
    if (out.calibrated)
        out.calibrationDate = m.scale.date;
    // A count's roots go on the measured picture at its full size; the
    // lines of a diameter or length are only on the picture saved with
    // the result.
    if (m.kind == records::kDensityKind && !m.picture.empty()) {
        out.picturePath = m.picture;
        // A mark is a single point, so it fills both ends of the exported shape: a mark at (120,
        // 80) goes out as 120, 80, 120, 80. Any kind other than "vellus" is drawn as a root.
        for (const records::VisitMark& mark : m.marks)
            out.marks.push_back(
                {mark.kind == "vellus" ? exports::Mark::Shape::Vellus : exports::Mark::Shape::Root,
                 mark.x, mark.y, mark.x, mark.y});
    } else {
        // A density without a measured picture also ends here and falls back to its result
        // picture, without marks.
        out.picturePath = m.resultPicture.empty() ? m.picture : m.resultPicture;
    }
    return out;
}

// The results in the order of the overall report.
std::vector<std::string> FindingNames() {
    // These names are the keys looked up in the stored findings and the ones FindingTitle
    // translates; a name added here needs a title there, or it is shown as it stands.
    std::vector<std::string> names = {"hair_loss", "density", "diameter", "length"};
    for (int i = 1; i <= 5; ++i)
        names.push_back("symptom_" + std::to_string(i));
    return names;
}

exports::Progress ProgressOf(const std::string& spot, exports::MeasurementKind kind,
                             const records::Visit& earlier, const FigureChange& change) {
    exports::Progress out;
    out.spot = Spot(spot);
    out.kind = kind;
    out.earlierVisit = MomentOf(earlier.opening.started);
    out.earlier = change.earlier.value;
    out.earlierU = change.earlier.u;
    out.later = change.later.value;
    out.laterU = change.later.u;
    out.change = change.change.delta;
    out.changeU = change.change.u;
    // UnknownSpread goes out as false just like Within; the flag alone does not tell the two
    // apart, but the uncertainties are passed along with it.
    out.exceedsUncertainty = change.verdict == ChangeVerdict::Exceeds;
    return out;
}

exports::PdfOptions ProgramPdfOptions() {
    exports::PdfOptions options;
    options.clinicName = PresetsFile::Prepared(theApp.ProgramFolder).OrganizationName();
    options.languageIndex = theApp.LanguageIndex;
    const QPageSize size = QPrinterInfo::defaultPrinter().defaultPageSize();
    // Every default paper other than Letter gives A4.
    options.paper = size.id() == QPageSize::Letter ? exports::Paper::Letter : exports::Paper::A4;
    return options;
}

std::string ExportStem(const exports::Visit& visit) {
    std::string stem = platform::RecordFileStem(visit.customer.name, visit.customer.number);
    // The date is padded so that file names sort by day: 5 March 2027 adds "_2027-03-05". A visit
    // without a known start keeps the customer part alone.
    if (visit.start.Known())
        stem += QStringLiteral("_%1-%2-%3")
                    .arg(visit.start.year, 4, 10, QLatin1Char('0'))
                    .arg(visit.start.month, 2, 10, QLatin1Char('0'))
                    .arg(visit.start.day, 2, 10, QLatin1Char('0'))
                    .toStdString();
    // Runs over the finished stem, so the customer's name and number are covered too.
    return platform::SafeFileNameComponent(stem);
}

void TipWith(std::string_view key, const std::string& detail) {
    ShowTip(GetLangText(key) + QString::fromStdString(detail));
}

} // namespace

exports::Moment MomentOf(records::VisitTime time) {
    // A time of 0 or less counts as not known and gives a default Moment instead of a date in
    // 1970. Other times are milliseconds since the epoch, broken down in local time.
    if (time <= 0)
        return {};
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(time);
    return {t.date().year(), t.date().month(),  t.date().day(),
            t.time().hour(), t.time().minute(), t.time().second()};
}

std::string FindingTitle(const std::string& name) {
    if (name == "hair_loss")
        return GetLangTextUtf8("IDC_MAIN_TFLX");
    if (name == "density")
        return GetLangTextUtf8("IDS_MAIN_TFMD");
    if (name == "diameter")
        return GetLangTextUtf8("IDS_MAIN_ZJCL");
    if (name == "length")
        return GetLangTextUtf8("IDS_ZJCL_CAL_LENGTH");
    // The stored names count from 1 and the title keys from 0: "symptom_3" leaves "3" after the
    // eight characters of the prefix and asks for index 2. What follows the prefix must start with
    // a number, since std::stoi throws otherwise.
    if (name.rfind("symptom_", 0) == 0)
        return GetLangTextUtf8(records::KnowledgeTitleKey(std::stoi(name.substr(8)) - 1));
    return name;
}

exports::Visit ExportVisitOf(const records::Visit& visit, const CustomerRecord& customer,
                             const std::vector<records::Visit>& visits, double thinHairMm) {
    exports::Visit out;
    out.key = visit.number;
    out.customer = records::ExportCustomerOf(customer);
    out.start = MomentOf(visit.opening.started);
    out.end = MomentOf(visit.ended);
    out.cameraId = visit.opening.camera;
    for (const records::VisitPicture& p : visit.pictures)
        out.pictures.push_back(
            {p.path, Spot(p.spot), MomentOf(p.taken), PictureScale(visit, p.magnification)});
    for (const records::VisitMeasurement& m : visit.measurements)
        out.measurements.push_back(MeasurementOf(visit, m));

    const auto& texts = visit.findings.texts;
    const auto& pictures = visit.findings.pictures;
    // Walking the fixed list rather than the stored texts sets the order of the findings. A result
    // without a text is skipped, even if a picture is stored for it.
    for (const std::string& name : FindingNames()) {
        const auto text = texts.find(name);
        if (text == texts.end())
            continue;
        exports::Finding finding{FindingTitle(name), text->second, {}};
        if (const auto picture = pictures.find(name); picture != pictures.end())
            finding.picturePath = picture->second;
        // The count's spread of diameters belongs with its density.
        if (name == "density")
            if (const auto spread = texts.find("diameter_spread"); spread != texts.end())
                finding.text += "\n" + spread->second;
        out.findings.push_back(std::move(finding));
    }
    // Only the stored product string is filled in here; ExportVisitPdf adds the catalogue details
    // just before writing.
    for (const std::string& product : visit.findings.products)
        out.products.push_back({{}, {}, product, {}, {}, {}, {}});

    // A first visit has no earlier one and so gets no progress. Only density and mean diameter are
    // passed on; a spot whose sole change is its thin share adds nothing.
    if (const records::Visit* earlier = EarlierVisit(visits, visit))
        for (const SpotChange& c : ChangesBetween(*earlier, visit, thinHairMm)) {
            if (c.density)
                out.progress.push_back(
                    ProgressOf(c.spot, exports::MeasurementKind::Density, *earlier, *c.density));
            if (c.meanDiameter)
                out.progress.push_back(ProgressOf(c.spot, exports::MeasurementKind::Diameter,
                                                  *earlier, *c.meanDiameter));
        }
    return out;
}

// Works on its own copy and keeps what matches `kinds` and `findingNames`; an empty `kinds`
// removes all measurements and all progress. The pictures must be filtered last, because which of
// them stay depends on the measurements and findings that are left.
exports::Visit OnlyResults(exports::Visit visit, const std::vector<std::string>& kinds,
                           const std::vector<std::string>& findingNames) {
    // An exported finding is matched here by its title, so the names are translated the same way
    // as in ExportVisitOf. The language must not change between the two calls, or no title would
    // match.
    std::vector<std::string> findingTitles;
    for (const std::string& name : findingNames)
        findingTitles.push_back(FindingTitle(name));
    const auto keepKind = [&](exports::MeasurementKind kind) {
        return std::any_of(kinds.begin(), kinds.end(),
                           [&](const std::string& k) { return KindOf(k) == kind; });
    };
    std::erase_if(visit.measurements,
                  [&](const exports::Measurement& m) { return !keepKind(m.kind); });
    std::erase_if(visit.findings, [&](const exports::Finding& f) {
        return std::find(findingTitles.begin(), findingTitles.end(), f.title) ==
               findingTitles.end();
    });
    std::erase_if(visit.progress, [&](const exports::Progress& p) { return !keepKind(p.kind); });
    // The pictures the kept results were made on.
    std::erase_if(visit.pictures, [&](const exports::Picture& p) {
        // A picture goes only when neither a measurement nor a finding names exactly the same
        // path.
        return std::none_of(
                   visit.measurements.begin(), visit.measurements.end(),
                   [&](const exports::Measurement& m) { return m.picturePath == p.path; }) &&
               std::none_of(visit.findings.begin(), visit.findings.end(),
                            [&](const exports::Finding& f) { return f.picturePath == p.path; });
    });
    return visit;
}

// The visit is taken by value because the catalogue details are written into its products. Returns
// the path of the PDF, or an empty string when none was written; the tip then shows the outcome's
// detail instead of the path.
std::string ExportVisitPdf(exports::Visit visit, const std::string& folder) {
    records::AddCatalogueDetails(visit.products);
    const exports::PdfOutcome outcome = exports::WriteVisitPdf(
        visit, records::ProgramTexts(), ProgramPdfOptions(), folder, ExportStem(visit));
    TipWith(exports::TipKey(outcome),
            outcome.kind == exports::PdfOutcome::Kind::Written ? outcome.path : outcome.detail);
    if (outcome.kind == exports::PdfOutcome::Kind::Written)
        platform::Log(platform::LogLevel::Info, "pdf",
                      "wrote " + outcome.path + " (" + std::to_string(outcome.pages) + " pages)");
    return outcome.kind == exports::PdfOutcome::Kind::Written ? outcome.path : std::string();
}

namespace {

exports::DicomWriteOutcome WriteDicom(const exports::Visit& visit, const std::string& folder,
                                      const exports::DicomSettings& settings) {
    exports::QuietDicomLibrary();
    exports::DicomWriteOptions options;
    options.sopClass = settings.sopClass;
    options.institution = PresetsFile::Prepared(theApp.ProgramFolder).OrganizationName();
    options.studyDescription = GetLangTextUtf8("IDS_EXPORT_STUDY");
    options.softwareVersion = "Mirendo " + QCoreApplication::applicationVersion().toStdString();
    return exports::WriteVisitDicom(visit, platform::JoinPath(folder, "DICOM"), options);
}

// "2 of 5 pictures are not camera JPEGs and were not written: a.png,
// b.bmp"; empty when every picture was written.
QString UnwrittenPictures(const exports::DicomWriteOutcome& outcome) {
    // An empty text tells TipWithUnwritten to leave out the extra line.
    if (outcome.unusable.empty())
        return {};
    QStringList names;
    for (const std::string& path : outcome.unusable)
        names << QString::fromStdString(platform::FileNameOf(path));
    // The total is the files written plus the unusable pictures: 3 files and 2 unusable ones read
    // as 2 of 5.
    const auto total = static_cast<qsizetype>(outcome.files.size() + outcome.unusable.size());
    // The names are appended after both arg() calls, so a file name containing "%1" is not taken
    // for a placeholder.
    return GetLangText("IDS_EXPORT_DICOM_SKIPPED")
               .arg(static_cast<qsizetype>(outcome.unusable.size()))
               .arg(total) +
           names.join(QStringLiteral(", "));
}

// `tip`, and on a line of its own the pictures that were not written.
void TipWithUnwritten(QString tip, const exports::DicomWriteOutcome& written) {
    if (const QString unwritten = UnwrittenPictures(written); !unwritten.isEmpty())
        tip += QStringLiteral("\n") + unwritten;
    ShowTip(tip);
}

// The folder shown is joined with "DICOM" just as WriteDicom does it; the two must stay the same
// for the tip to name the right place.
void DicomTip(const exports::DicomWriteOutcome& outcome, const std::string& folder) {
    switch (outcome.kind) {
    case exports::DicomWriteOutcome::Kind::PictureUnusable:
        // PictureUnusable covers two cases: with no file written the list of pictures is the whole
        // message, otherwise the tip also says where the rest went.
        if (outcome.files.empty()) {
            ShowTip(UnwrittenPictures(outcome));
            return;
        }
        // The others were written: where, and which were not.
        TipWithUnwritten(GetLangText("IDS_EXPORT_DICOM_WRITTEN") +
                             QString::fromStdString(platform::JoinPath(folder, "DICOM")),
                         outcome);
        return;
    case exports::DicomWriteOutcome::Kind::Written:
        TipWith(exports::TipKey(outcome), platform::JoinPath(folder, "DICOM"));
        return;
    default:
        TipWith(exports::TipKey(outcome), outcome.detail);
        return;
    }
}

} // namespace

std::vector<std::string> ExportVisitDicom(const exports::Visit& visit, const std::string& folder) {
    const exports::DicomWriteOutcome outcome =
        WriteDicom(visit, folder, exports::ReadDicomSettings(theApp.SetupIniPath()));
    DicomTip(outcome, folder);
    // The list can hold files even when some pictures were unusable, so a non-empty list does not
    // mean that every picture was written.
    return outcome.files;
}

// Checks the archive setting, writes the files, then sends them from a second thread while this
// one keeps the window alive. Each stage that fails shows its own tip and ends the call, so
// nothing is written without a usable setting and nothing is sent without a file.
bool SendVisitDicom(const exports::Visit& visit, const std::string& folder) {
    const exports::DicomSettings settings = exports::ReadDicomSettings(theApp.SetupIniPath());
    // Tested before writing, so a missing or wrong setting leaves no files behind in the
    // customer's folder.
    if (settings.archive != exports::DicomSettings::Archive::Set) {
        // The sender names what is wrong with the setting, and logs it.
        const exports::SendOutcome outcome = exports::SendToArchive({}, settings);
        TipWith(exports::TipKey(outcome), outcome.detail);
        return false;
    }
    const exports::DicomWriteOutcome written = WriteDicom(visit, folder, settings);
    // Unusable pictures alone do not stop the sending; it goes on with whatever was written.
    if (written.files.empty()) {
        DicomTip(written, folder);
        return false;
    }
    exports::SendOptions options;
    options.ownAeTitle = settings.ownAeTitle;
    exports::SendOutcome outcome;
    QEventLoop wait;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The thread uses this function's locals by reference, so the function must not return before
    // the join below. `outcome` is written by the thread and read here only after that join, which
    // is why it needs no lock.
    std::thread sender([&] {
        outcome = exports::SendToArchive(written.files, settings, options);
        // Queued, so quit runs in the thread that owns `wait`. If sending ends before exec() has
        // started, the call waits in the queue and still ends the loop; a direct quit() at that
        // point would be lost and the loop would never return.
        QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The window goes on repainting during the transfer, while clicks and keys are held back, so
    // the operator cannot start a second export meanwhile.
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop ends when quit is delivered, which may be shortly before the thread itself has
    // finished. Destroying a std::thread that was not joined would end the program.
    sender.join();
    QGuiApplication::restoreOverrideCursor();
    // A send without a detail text names the archive's address instead, and pictures left out of
    // the files are listed below it.
    TipWithUnwritten(GetLangText(exports::TipKey(outcome)) +
                         QString::fromStdString(outcome.detail.empty()
                                                    ? exports::ArchiveAddressText(settings.address)
                                                    : outcome.detail),
                     written);
    // Stricter than the send alone: with 3 files sent and 1 picture unusable the result is false,
    // although the archive took the 3.
    return outcome.kind == exports::SendOutcome::Kind::Sent && written.unusable.empty();
}

namespace {

// Builds the running visit from the session as it stands now. Adding it to the earlier visits does
// not make it its own predecessor, since EarlierVisit accepts only strictly earlier starts.
exports::Visit SessionVisit(const session::ExamSession& session) {
    const records::Visit soFar = session::VisitSoFar(session);
    std::vector<records::Visit> visits = session.EarlierVisits();
    visits.push_back(soFar);
    return ExportVisitOf(soFar, session.Customer(), visits, ProgramHairLimits().thinMm);
}

} // namespace

std::string ExportSessionPdf(const session::ExamSession& session) {
    return ExportVisitPdf(SessionVisit(session), session.CustomerFolder());
}

// Maps the page to the measurement kinds and finding names it shows, then exports only those.
// Returns the PDF's path, or an empty string when nothing was written.
std::string ExportPagePdf(const session::ExamSession& session, PageKind kind) {
    std::vector<std::string> kinds, names;
    switch (kind) {
    case PageKind::HairDensity:
        kinds = {records::kDensityKind};
        names = {"density"};
        break;
    case PageKind::HairDiameter:
        kinds = {records::kDiameterKind, records::kLengthKind};
        names = {"diameter", "length"};
        break;
    case PageKind::HairLoss:
        // No measurement kind belongs to this page, so `kinds` stays empty and only the finding is
        // kept.
        names = {"hair_loss"};
        break;
    case PageKind::Category0:
    case PageKind::Category1:
    case PageKind::Category2:
    case PageKind::Category3:
    case PageKind::Category4:
        // Relies on the category enumerators being consecutive: Category2 lies 2 after Category0
        // and gives "symptom_3".
        names = {"symptom_" + std::to_string(static_cast<int>(kind) -
                                             static_cast<int>(PageKind::Category0) + 1)};
        break;
    default:
        // Every other page kind exports the whole visit, unfiltered.
        return ExportSessionPdf(session);
    }
    const exports::Visit visit = OnlyResults(SessionVisit(session), kinds, names);
    // Progress or products alone do not make a page worth exporting: without a measurement or
    // finding of this page, the operator is told to save first.
    if (visit.measurements.empty() && visit.findings.empty()) {
        ShowTip(GetLangText("IDS_EXPORT_PDF_SAVE_FIRST"));
        return {};
    }
    return ExportVisitPdf(visit, session.CustomerFolder());
}

} // namespace report
