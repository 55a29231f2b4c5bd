// The hair limits from Setup.ini: the defaults without the file or a key,
// the values set, and a value no hair has replaced by the default.
#include "analysis/HairLimits.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string WriteSetup(const std::string& body) {
    char path[] = "/tmp/mirendo-hair-limits-XXXXXX";
    const int fd = ::mkstemp(path);
    ::close(fd);
    std::ofstream(path) << body;
    return path;
}

TEST(HairLimits, DefaultsValuesAndOutOfRange) {
    const struct {
        const char* name;
        std::string body;
        double vellusMm, thinMm;
    } kCases[] = {
        {"no section", "[setup]\nlanguage=2\n", 0.030, 0.040},
        {"both set", "[analysis]\nvellus_limit_um=25\nthin_hair_limit_um=45\n", 0.025, 0.045},
        {"thin only", "[analysis]\nthin_hair_limit_um=35\n", 0.030, 0.035},
        {"zero and negative", "[analysis]\nvellus_limit_um=0\nthin_hair_limit_um=-4\n", 0.030,
         0.040},
        {"a millimetre", "[analysis]\nthin_hair_limit_um=1000\n", 0.030, 0.040},
        {"no digits", "[analysis]\nthin_hair_limit_um=thin\n", 0.030, 0.040},
    };
    for (const auto& c : kCases) {
        const std::string path = WriteSetup(c.body);
        const analysis::HairLimits limits = analysis::ReadHairLimits(path);
        EXPECT_DOUBLE_EQ(limits.vellusMm, c.vellusMm) << c.name;
        EXPECT_DOUBLE_EQ(limits.thinMm, c.thinMm) << c.name;
        std::remove(path.c_str());
    }
    const analysis::HairLimits missing = analysis::ReadHairLimits("/nonexistent/Setup.ini");
    EXPECT_DOUBLE_EQ(missing.vellusMm, analysis::HairLimits{}.vellusMm);
    EXPECT_DOUBLE_EQ(missing.thinMm, analysis::HairLimits{}.thinMm);
}

} // namespace
