// The result texts of the tools in every shipped language fit their
// findings item whole, so the overall report never shows a cut rating or
// a cut figure.
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "report/Findings.h"
#include "tools/FigureTexts.h"
#include "tools/HairDensity.h"
#include "tools/HairLoss.h"
#include "tools/HairMeasure.h"

#include <gtest/gtest.h>

using namespace tools;

TEST(ResultTexts, EveryLanguageFitsTheFindingsItems) {
    for (const char* language : {"zh-Hans.ini", "zh-Hant.ini", "en.ini", "ko.ini"}) {
        SCOPED_TRACE(language);
        const std::string file = platform::JoinPath(MIRENDO_SOURCE_DIR, "resources/lang", language);
        ASSERT_TRUE(platform::IsRegularFile(file));
        const TextLookup text = [&](std::string_view key) {
            return platform::ReadIniString(file, "Setting", key, "Not found", 4096);
        };
        const auto fits = [](const std::string& s) { EXPECT_EQ(report::FindingText(s), s) << s; };

        // The longest numbers a window shows: density up to 99.99 per mm²
        // (5 characters), averages up to 9.99 mm.
        for (int roots : {1, 1000, 6000}) {
            DensityCount count({640, 480});
            for (int i = 0; i < roots; ++i)
                count.AddMark(DensityMark::Root);
            fits(DensitySave(count, text)->resultText);
        }
        // Averages from 0.01 to 9.99 mm, with the widest intervals.
        for (double mm : {0.0042, 0.0099, 0.072, 0.1499, 0.155, 2.5, 9.99}) {
            for (double u : {0.0, 0.0004, 0.004, 0.04, 0.4}) {
                const analysis::Measured figure{mm, u};
                for (MeasureKind kind : {MeasureKind::Diameter, MeasureKind::Length}) {
                    const std::string key(MeasureRatingKey(kind, RateMeasure(mm)));
                    for (bool borderline : {false, true})
                        fits(FindingFigureText(key, borderline,
                                               analysis::FormatWithUncertainty(figure, 2), "mm",
                                               text));
                }
            }
        }
        // Typical figures keep their rating and unit in every language.
        for (bool borderline : {false, true}) {
            const std::string typical =
                FindingFigureText("IDS_ZJCL_FINE", borderline, "0.072 ± 0.004", "mm", text);
            EXPECT_NE(typical.find("(0.072 ± 0.004 mm)"), std::string::npos) << typical;
            const std::string density =
                FindingFigureText("IDS_TFMD_NORMAL", borderline, "1.32 ± 0.29", "/mm²", text);
            EXPECT_NE(density.find("(1.32 ± 0.29 /mm²)"), std::string::npos) << density;
        }
        for (int type = 1; type <= kHairLossTypeCount; ++type)
            fits(HairLossSave(type, 30000, text)->resultText);
    }
}
