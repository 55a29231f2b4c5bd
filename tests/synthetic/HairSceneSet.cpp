#include "tests/synthetic/HairSceneSet.h"

#include <random>

namespace synthetic {

HairSceneSpec CountingSetSpec(int index) {
    std::mt19937 random(0x5ca1fu + 7919u * static_cast<unsigned>(index));
    auto uniform = [&random](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(random);
    };
    auto integer = [&random](int a, int b) {
        return std::uniform_int_distribution<int>(a, b)(random);
    };
    HairSceneSpec spec;
    spec.seed = 1000u + static_cast<unsigned>(index);
    const bool large = index % 2 == 0;
    spec.width = large ? 1280 : 640;
    spec.height = large ? 960 : 480;
    const bool x200 = index % 4 >= 2;
    spec.fieldMm = (x200 ? 2.2 : 9.0) * uniform(0.95, 1.05);
    if (x200) {
        // A 200X field is a sixteenth of a 50X one: at the densities of a
        // scalp (up to some 300 hairs a square centimetre) it holds ten or so.
        spec.rootedHairs = integer(5, 10);
        spec.enteringHairs = integer(3, 6);
    } else {
        spec.rootedHairs = integer(10, 120);
        spec.enteringHairs = integer(3, 30);
    }
    spec.vellusShare = uniform(0.0, 0.30);
    spec.jpegQuality = integer(65, 92);
    return spec;
}

} // namespace synthetic
