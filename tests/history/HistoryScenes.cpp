/*
 * Fills the visit store and the customer's picture folder with three finished visits and hands
 * them back as read from the store. Each visit is begun, given its pictures with a density count
 * on each, then a page, and ended; these calls all need the identifier Begin returned. A failed
 * picture write, Begin, Add or End throws instead of returning half a scene.
 */
#include "tests/history/HistoryScenes.h"

#include "platform/Paths.h"
#include "records/RecordFiles.h"
#include "session/ExamSession.h"
#include "shell/Language.h"
#include "shell/VelarixApp.h"
#include "tests/synthetic/SpotPairs.h"

#include <opencv2/imgcodecs.hpp>
#include <stdexcept>

namespace history_scenes {

namespace {

constexpr records::VisitTime kFirst = 1796112000000; // 2026-12-01 UTC
constexpr records::VisitTime kDay = 86400000;
constexpr double kAreaMm2 = 9.0 * 6.75; // a 640 x 480 picture at 50X

// Keeps the roots' order and drops those outside; the far edge is exclusive, so in a 640-wide
// picture x 639.5 stays and 640 goes.
std::vector<records::VisitMark> MarksOf(const std::vector<cv::Point2d>& roots, cv::Size size) {
    std::vector<records::VisitMark> marks;
    for (const cv::Point2d& r : roots)
        if (r.x >= 0 && r.y >= 0 && r.x < size.width && r.y < size.height)
            marks.push_back({r.x, r.y, "terminal"});
    return marks;
}

// `n` diameters of which `thin` below 0.03 mm.
std::vector<double> Diameters(int n, int thin, double mean) {
    // The first `thin` values cycle from 0.022 to 0.026; the rest spread 0.012 either side of
    // `mean`, which must stay above 0.042 or some of them would count as thin too.
    std::vector<double> d;
    for (int i = 0; i < n; ++i)
        d.push_back(i < thin ? 0.022 + 0.001 * (i % 5) : mean + 0.004 * ((i % 7) - 3));
    return d;
}

std::string Save(const cv::Mat& picture, const std::string& folder, const std::string& name) {
    const std::string path = platform::JoinPath(folder, name);
    if (!cv::imwrite(path, picture))
        throw std::runtime_error("cannot write " + path);
    return path;
}

} // namespace

Scene StoreThreeVisits(const std::string& name) {
    Scene scene;
    scene.customer.Number = "24120110300001";
    scene.customer.Name = name;
    scene.customer.Sex = GetLangTextUtf8("IDS_MEMBER_SEX_WOMEN"); // as the register shows it
    scene.customer.Age = "41";
    // Built only to ask it for the customer's folder, after the fields it is given are filled in.
    const session::ExamSession folderOwner(scene.customer, true, theApp.GuestImageRoot);
    scene.folder = folderOwner.CustomerFolder();
    scene.store = records::OpenVisitStore();
    if (!scene.store)
        throw std::runtime_error("no visit store");

    const synthetic::SpotPair crown = synthetic::MakeSameSpotPair(3, 0);
    const synthetic::SpotPair front = synthetic::MakeSameSpotPair(3, 1);
    const synthetic::SpotPair third = synthetic::MakeSameSpotPair(3, 2);
    // Points into the pairs above, which must outlive the list of visits.
    struct Shot {
        const cv::Mat* picture;
        const std::vector<cv::Point2d>* roots;
        const char* spot;
    };
    // The third visit has just a crown picture, from a pair of its own, so the front ends at the
    // second visit.
    const std::vector<std::vector<Shot>> visits = {
        {{&crown.a, &crown.rootsA, "crown"}, {&front.a, &front.rootsA, "front"}},
        {{&crown.b, &crown.rootsB, "crown"}, {&front.b, &front.rootsB, "front"}},
        {{&third.b, &third.rootsB, "crown"}},
    };
    // Indexed by visit, so a fourth visit needs an entry in both arrays.
    const double means[] = {0.058, 0.062, 0.066};
    const int thins[] = {12, 9, 6};
    for (size_t v = 0; v < visits.size(); ++v) {
        records::VisitOpening opening;
        opening.customer = scene.customer.Number;
        opening.customerName = scene.customer.Name;
        opening.folder = scene.folder;
        opening.started = kFirst + static_cast<records::VisitTime>(v) * 45 * kDay + 10 * 3600000;
        opening.camera = "usb:ab02:ab01:DEMO";
        opening.calibration = {
            {optics::Magnification::X50, optics::ScaleOrigin::Calibrated, 9.0, 0.045, "2026-11-20"},
            {optics::Magnification::X200, optics::ScaleOrigin::Nominal, 2.2, 0, ""}};
        const records::StoreValue<std::string> visit = scene.store->Begin(opening);
        if (!visit.Ok())
            throw std::runtime_error(visit.outcome.message);
        int shot = 0;
        for (const Shot& s : visits[v]) {
            const std::string path = Save(*s.picture, scene.folder,
                                          "visit" + std::to_string(v + 1) + "-" + s.spot + ".jpg");
            // `shot` goes up here, so the first picture is one minute into the visit and the
            // diameters below already see 1: the first visit's crown gets 13 thin hairs and the
            // rest around 0.062.
            const records::VisitTime taken = opening.started + 60000 * ++shot;
            if (!scene.store
                     ->AddPicture(visit.value, {path, s.spot, optics::Magnification::X50, taken})
                     .Ok())
                throw std::runtime_error("picture not stored");
            records::VisitMeasurement density;
            density.kind = records::kDensityKind;
            density.marks = MarksOf(*s.roots, s.picture->size());
            density.value = static_cast<double>(density.marks.size()) / kAreaMm2;
            // 0.005 is the 50X scale's 0.045 / 9.0, doubled because the area goes with its square;
            // 81 marks give about 1.333 ± 0.013.
            density.uncertainty = density.value * 2 * 0.005;
            // Entry 0 must stay the 50X scale, the magnification the pictures are stored with.
            density.scale = opening.calibration[0];
            density.picture = path;
            density.spot = s.spot;
            density.diameters = Diameters(60, thins[v] + shot, means[v] + 0.004 * shot);
            density.made = taken + 30000;
            if (!scene.store->AddMeasurement(visit.value, density).Ok())
                throw std::runtime_error("measurement not stored");
        }
        const std::string page = Save(visits[v][0].picture->clone(), scene.folder,
                                      "report_visit" + std::to_string(v + 1) + ".bmp");
        if (!scene.store->AddPage(visit.value, {"HairDensity", page, "", opening.started + 600000})
                 .Ok() ||
            !scene.store->End(visit.value, opening.started + 1800000).Ok())
            throw std::runtime_error("visit not ended");
        // Read only after End, so the copy is of the finished visit.
        scene.visits.push_back(scene.store->Read(visit.value).value);
    }
    return scene;
}

} // namespace history_scenes
