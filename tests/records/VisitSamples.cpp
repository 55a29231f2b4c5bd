/*
 * Builds a sample examination entirely from a seed, as a list of steps that each pair a store call
 * with the same change to a Visit in memory. RunStep performs one step against a store, and After
 * replays the in-memory changes to give the visit that store should then return. Both build the
 * list afresh from the seed, so separate calls, even in separate processes, agree on every value
 * without sharing state. Step 0 is not in the list: it begins the visit and yields the number that
 * the later steps need.
 */
#include "tests/records/VisitSamples.h"

#include <cmath>
#include <functional>
#include <vector>

namespace visit_samples {

namespace {

using namespace records;

constexpr VisitTime kMonday = 1799000000000; // 2027-01-03, in milliseconds since 1970

// The seed shifts the field by billionths, so a scale stored with rounding no longer compares
// equal. The remainder keeps the day to one digit, 1 to 9: seed 8 gives 2027-01-09 and seed 9
// gives 2027-01-01 again.
VisitScale Calibrated(optics::Magnification m, double field, int seed) {
    return {m, optics::ScaleOrigin::Calibrated, field + seed * 1e-9, field / 3.0,
            "2027-01-0" + std::to_string(1 + seed % 9)};
}

// The path depends on seed and i but not on the spot, so a measurement or a renaming can refer to
// a picture by rebuilding its path.
VisitPicture Picture(int seed, int i, const std::string& spot) {
    return {"/data/Guests-Image/王芳_24010510300010/" + std::to_string(seed) + "-" +
                std::to_string(i) + ".bmp",
            spot, i % 2 ? optics::Magnification::X200 : optics::Magnification::X50,
            kMonday + seed * 86400000LL + i * 1001};
}

VisitMeasurement Density(int seed, int marks) {
    VisitMeasurement m;
    m.kind = kDensityKind;
    m.value = 1.0 / 3.0 + seed;
    m.uncertainty = std::sqrt(2.0) / 10;
    m.scale = Calibrated(optics::Magnification::X50, 9.0, seed);
    m.picture = Picture(seed, 0, "crown").path;
    m.resultPicture = m.picture + ".density.png";
    m.spot = "crown";
    // The remainder wraps the second coordinate below 480: mark 13 gives 484.9, which becomes
    // about 4.9.
    for (int i = 0; i < marks; ++i)
        m.marks.push_back(
            {i * 2.5 + 0.1, std::fmod(i * 37.3, 480.0) + 1e-7, i % 5 ? "terminal" : "vellus"});
    for (int i = 0; i < marks / 2; ++i)
        m.diameters.push_back(0.02 + i * 0.000731 + 1e-12);
    m.made = kMonday + seed * 86400000LL + 60000;
    return m;
}

VisitMeasurement Diameter(int seed) {
    VisitMeasurement m;
    m.kind = kDiameterKind;
    // Doubles near 0.07 lie about 1.4e-17 apart, so the seed touches only the last bits: seed 4
    // moves the value three such steps.
    m.value = 0.07 + seed * 1e-17;
    m.uncertainty = 0.0;
    m.scale = {optics::Magnification::X200, optics::ScaleOrigin::Nominal, 2.2, 0, ""};
    m.picture = Picture(seed, 1, "정수리 왼쪽").path;
    // 0.1 + 0.2 is not the double 0.3 but 0.30000000000000004, which shows up any shortening to
    // fewer digits.
    m.diameters = {0.05, 0.09, 0.1 + 0.2};
    m.made = kMonday + seed * 86400000LL + 120000;
    return m;
}

VisitFindings Findings(int seed, bool withProducts) {
    VisitFindings f;
    f.texts = {{"hair_loss", "雄激素性脱发 II 型"},
               {"density", "1.21 根/mm² \"低\"\n第二行"},
               {"symptom_3", "두피 각질 " + std::to_string(seed)}};
    f.pictures = {{"density", "/data/Guests-Image/x/density.png"}};
    f.problems = {"頭皮屑", "Oily scalp; \\ backslash"};
    if (withProducts)
        f.products = {"Tonic A", "洗发水 B"};
    return f;
}

VisitPage Page(int seed, const std::string& kind, int i) {
    return {kind, "/data/Guests-Image/x/" + kind + std::to_string(seed) + ".bmp",
            i ? "/data/Guests-Image/x/" + kind + ".jpg" : "", kMonday + seed * 86400000LL + i * 7};
}

// The two halves must describe the same change; if one is edited alone, the expected visit no
// longer matches the stored one.
struct Step {
    std::function<StoreOutcome(VisitStore&, const std::string&)> run;
    std::function<void(Visit&)> apply;
};

std::vector<Step> Steps(int seed) {
    std::vector<Step> steps;
    auto add = [&](std::function<StoreOutcome(VisitStore&, const std::string&)> run,
                   std::function<void(Visit&)> apply) {
        steps.push_back({run, apply});
    };
    const VisitPicture crown = Picture(seed, 0, "crown");
    const VisitPicture left = Picture(seed, 1, "정수리 왼쪽");
    const VisitPicture unnamed = Picture(seed, 2, "");
    // The lambdas capture by value because they outlive this loop and the function's locals.
    for (const VisitPicture& p : {crown, left, unnamed})
        add([=](VisitStore& s, const std::string& v) { return s.AddPicture(v, p); },
            [=](Visit& visit) { visit.pictures.push_back(p); });
    // Index 2 is the unnamed picture, the third one added above; reordering the pictures must
    // change this index too.
    add([=](VisitStore& s, const std::string& v) { return s.NameSpot(v, unnamed.path, "front"); },
        [=](Visit& visit) { visit.pictures[2].spot = "front"; });
    const VisitMeasurement density = Density(seed, 300);
    add([=](VisitStore& s, const std::string& v) { return s.AddMeasurement(v, density); },
        [=](Visit& visit) { visit.measurements.push_back(density); });
    const VisitFindings first = Findings(seed, false);
    add([=](VisitStore& s, const std::string& v) { return s.SetFindings(v, first); },
        [=](Visit& visit) { visit.findings = first; });
    const VisitPage densityPage = Page(seed, "HairDensity", 1);
    add([=](VisitStore& s, const std::string& v) { return s.AddPage(v, densityPage); },
        [=](Visit& visit) { visit.pages.push_back(densityPage); });
    const VisitMeasurement diameter = Diameter(seed);
    add([=](VisitStore& s, const std::string& v) { return s.AddMeasurement(v, diameter); },
        [=](Visit& visit) { visit.measurements.push_back(diameter); });
    // Assigned whole, not merged: the second findings replace the first and differ from them by
    // the products.
    const VisitFindings second = Findings(seed, true);
    add([=](VisitStore& s, const std::string& v) { return s.SetFindings(v, second); },
        [=](Visit& visit) { visit.findings = second; });
    const VisitPage overall = Page(seed, "Overall", 0);
    add([=](VisitStore& s, const std::string& v) { return s.AddPage(v, overall); },
        [=](Visit& visit) { visit.pages.push_back(overall); });
    const VisitTime ended = kMonday + seed * 86400000LL + 1800123;
    add([=](VisitStore& s, const std::string& v) { return s.End(v, ended); },
        [=](Visit& visit) { visit.ended = ended; });
    return steps;
}

} // namespace

VisitOpening Opening(int seed) {
    VisitOpening o;
    o.customer = "C" + std::to_string(seed % 3);
    o.customerName = "王芳 Émile " + std::to_string(seed);
    o.folder = "/data/Guests-Image/王芳_24010510300010";
    o.started = kMonday + seed * 86400000LL;
    o.camera = "usb:ab02:ab01:SN" + std::to_string(seed);
    o.calibration = {Calibrated(optics::Magnification::X50, 9.0, seed),
                     {optics::Magnification::X200, optics::ScaleOrigin::Nominal, 2.2, 0, ""}};
    return o;
}

int StepCount() {
    // The added one is the beginning; with the eleven steps listed, that makes 12 for any seed.
    return 1 + static_cast<int>(Steps(0).size());
}

StoreOutcome RunStep(VisitStore& store, std::string& visit, int step, int seed) {
    if (step == 0) {
        StoreValue<std::string> begun = store.Begin(Opening(seed));
        visit = begun.value;
        return begun.outcome;
    }
    // List entry 0 is step 1, hence the shift; a step outside the range makes at() throw.
    return Steps(seed).at(static_cast<size_t>(step - 1)).run(store, visit);
}

Visit After(int steps, int seed, const std::string& number) {
    Visit visit;
    visit.number = number;
    visit.opening = Opening(seed);
    const std::vector<Step> all = Steps(seed);
    // The opening counts as the first step, so steps = 1 applies nothing and steps = 4 adds the
    // three pictures. Counts past the end give the whole visit.
    for (int i = 1; i < steps && i <= static_cast<int>(all.size()); ++i)
        all[static_cast<size_t>(i - 1)].apply(visit);
    return visit;
}

} // namespace visit_samples
