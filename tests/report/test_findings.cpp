#include "platform/AtomicFile.h"
#include "report/Findings.h"
#include "report/PageHeader.h"
#include "report/PresetsFile.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

using namespace report;

namespace {
std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}
} // namespace

TEST(Findings, ResultTextsKeepThirtyOneBytesAndWholeCharacters) {
    const std::string hair = "头";   // three bytes
    const std::string korean = "모"; // three bytes
    struct Case {
        const char* name;
        std::string text;
        std::string want;
    } cases[] = {
        {"short", "Normal(1.50 /mm²)", "Normal(1.50 /mm²)"},
        {"exactly 31", std::string(31, 'a'), std::string(31, 'a')},
        {"32 ASCII", std::string(32, 'a'), std::string(31, 'a')},
        {"40 ASCII", std::string(40, 'b'), std::string(31, 'b')},
        {"Chinese 11 x 3 bytes", Repeat(hair, 11), Repeat(hair, 10)},
        {"30 ASCII then a character", std::string(30, 'c') + hair, std::string(30, 'c')},
        {"29 ASCII then a character", std::string(29, 'c') + korean, std::string(29, 'c')},
        {"28 ASCII then a character", std::string(28, 'c') + korean + "x",
         std::string(28, 'c') + korean},
        {"superscript two at the edge", std::string(30, 'd') + "²", std::string(30, 'd')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindingText(c.text), c.want);
        std::string item = "earlier";
        StoreFindingText(item, c.text);
        EXPECT_EQ(item, c.want);
    }
}

TEST(Findings, PicturePathsAreNeverCutAndStoredOnlyWhenWritten) {
    std::string item = "/old/picture.bmp";
    StoreFindingPicture(item, std::nullopt);
    EXPECT_EQ(item, "/old/picture.bmp");
    const std::string longPath = "/" + std::string(300, 'p') + "/20240315143005.bmp";
    StoreFindingPicture(item, longPath);
    EXPECT_EQ(item, longPath);
}

// A result's text and its picture go together: a save that wrote no
// picture (none to write, or a failed write) leaves no earlier picture
// beside the new text.
TEST(Findings, AResultTextNeverStandsBesideAnEarlierPicture) {
    std::string text = "Low(1.10 /mm²)", picture = "/exam/HairDensity/image/earlier.bmp";
    StoreFindingResult(text, picture, "Normal(1.50 /mm²)", "/exam/HairDensity/image/now.bmp");
    EXPECT_EQ(text, "Normal(1.50 /mm²)");
    EXPECT_EQ(picture, "/exam/HairDensity/image/now.bmp");
    StoreFindingResult(text, picture, "High(1.80 /mm²)", std::nullopt);
    EXPECT_EQ(text, "High(1.80 /mm²)");
    EXPECT_EQ(picture, "");
    StoreFindingResult(text, picture, std::string(40, 'x'), "/p.bmp");
    EXPECT_EQ(text, std::string(31, 'x'));
}

TEST(Findings, TheWholeTextStandsBesideTheCutItem) {
    const std::string longText = "Normal(1.50 /mm²), thin hairs (below 40 µm) 12 %";
    std::string text, whole, picture;
    StoreFindingResult(text, whole, picture, longText, "/now.bmp");
    EXPECT_EQ(text, FindingText(longText));
    EXPECT_EQ(whole, longText);
    EXPECT_EQ(picture, "/now.bmp");
    StoreFindingText(text, whole, "短");
    EXPECT_EQ(text, "短");
    EXPECT_EQ(whole, "短");
}

TEST(PageHeader, ParticularsOfAChosenOrTheDefaultCustomer) {
    const HeaderParticulars chosen = PageHeaderParticulars(true, "李娜", "女", "34", "散客");
    EXPECT_EQ(chosen.name, "李娜");
    EXPECT_EQ(chosen.sex, "女");
    EXPECT_EQ(chosen.age, "34");
    // The default customer is the language's walk-in text, as in the file
    // names of the same page.
    const HeaderParticulars none = PageHeaderParticulars(false, "Guest", "x", "y", "일반 고객");
    EXPECT_EQ(none.name, "일반 고객");
    EXPECT_EQ(PageCustomerName(false, "Guest", "일반 고객"), none.name);
    EXPECT_EQ(PageCustomerName(true, "李娜", "散客"), "李娜");
    EXPECT_EQ(PageCustomerName(true, "", "散客"), "散客");
    EXPECT_EQ(none.sex, "-");
    EXPECT_EQ(none.age, "-");
}

TEST_F(DataFolderTest, OrganizationNameFromThePresetsFile) {
    const std::string path = PresetsFilePath(data_.Path());
    EXPECT_EQ(path, data_.Path() + "/PreSetting/Alopecia.dll");
    EXPECT_EQ(PresetsFolder(data_.Path()), data_.Path() + "/PreSetting");
    const PresetsFile presets(path);
    EXPECT_EQ(presets.OrganizationName(), ""); // no file

    data_.WriteFile("PreSetting/Alopecia.dll",
                    "[MAN1]\r\nNEED_HAIRS=500\r\n[Organization]\r\nName=\r\n");
    EXPECT_EQ(presets.OrganizationName(), "");

    data_.WriteFile("PreSetting/Alopecia.dll",
                    "[MAN1]\r\nNEED_HAIRS=500\r\n[Organization]\r\nName=青丝养发馆\r\n");
    EXPECT_EQ(presets.OrganizationName(), "青丝养发馆");

    // At most 999 bytes, never half a character: 400 three-byte characters
    // keep 333 of them.
    const std::string longName = Repeat("馆", 400);
    data_.WriteFile("PreSetting/Alopecia.dll", "[Organization]\r\nName=" + longName + "\r\n");
    EXPECT_EQ(presets.OrganizationName(), longName.substr(0, 999));
}
