// The result texts of the tools in every shipped language fit their
// findings item whole, so the overall report never shows a cut rating.
#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "report/Findings.h"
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
        for (int pixels : {1, 2, 10, 14, 100, 600}) {
            for (MeasureKind kind : {MeasureKind::Diameter, MeasureKind::Length}) {
                HairMeasureSession session(FrameMapping(QRect(0, 0, 640, 480), QSize(640, 480)));
                session.SetKind(kind);
                session.Press({10, 10});
                session.Move({10 + pixels, 10}, optics::Scale::Nominal(optics::Magnification::X50));
                session.Release();
                const auto save = MeasureSave(session, text);
                fits(save->diameterText.value_or(""));
                fits(save->lengthText.value_or(""));
            }
        }
        for (int type = 1; type <= kHairLossTypeCount; ++type)
            fits(HairLossSave(type, 30000, text)->resultText);
    }
}
