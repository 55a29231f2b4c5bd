#include "platform/Paths.h"
#include "report/PageFiles.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace report;

namespace {
const QDateTime kAt(QDate(2024, 3, 15), QTime(14, 30, 5));
const std::string kCustomer = "/guests/Anna_7";
} // namespace

TEST(PageFiles, FoldersOfEveryKind) {
    struct Case {
        PageKind kind;
        const char* saved;
        const char* print;
        bool picture;
        const char* nameKey;
    } cases[] = {
        {PageKind::HairDensity, "HairDensity/image", "HaiDensity/tmp", true, "IDC_MAIN_TFLX"},
        {PageKind::HairDiameter, "HairDiameter/image", "Hairdiameter", true, "IDS_MAIN_ZJCL"},
        {PageKind::HairLoss, "Alopecia/image", "Alopecia/tmp", true, "IDC_MAIN_TFLX"},
        {PageKind::Category0, "mn/image", "mn/tmp", true, ""},
        {PageKind::Category1, "tp/image", "tp/tmp", true, ""},
        {PageKind::Category2, "fz/image", "fz/tmp", true, ""},
        {PageKind::Category3, "pzx/image", "pzx/tmp", true, ""},
        {PageKind::Category4, "gmx/image", "gmx/tmp", true, ""},
        {PageKind::Overall, "Report", "tmp", false, "IDC_MAIN_TFLX"},
        {PageKind::Comparison, "Comparison", "Comparison/tmp", false, "IDS_MAIN_SGDB"},
        {PageKind::Progress, "Progress", "Progress/tmp", false, "IDS_PROGRESS_PAGE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        EXPECT_EQ(SavedPagesFolder(kCustomer, c.kind), kCustomer + "/" + c.saved);
        EXPECT_EQ(PrintFilesFolder(kCustomer, c.kind), kCustomer + "/" + c.print);
        EXPECT_EQ(SavesPictureWithPage(c.kind), c.picture);
        EXPECT_EQ(NameTextKey(c.kind), c.nameKey);
    }
    for (int category = 0; category < kCategoryCount; ++category)
        EXPECT_EQ(CategoryPage(category),
                  static_cast<PageKind>(static_cast<int>(PageKind::Category0) + category));
}

TEST(PageFiles, NamesFromTheLocalTime) {
    EXPECT_EQ(PictureFileStem(kAt), "20240315143005");
    struct Case {
        PageKind kind;
        const char* saved;
        const char* print;
    } cases[] = {
        {PageKind::HairDensity, "report_20240315143005", "Anna_Type_202403151430"},
        {PageKind::HairDiameter, "report_20240315143005", "Anna_Type_202403151430"},
        {PageKind::HairLoss, "report_20240315143005", "Anna_Type_202403151430"},
        {PageKind::Category2, "report_20240315143005", "Anna_Type_202403151430"},
        {PageKind::Overall, "Anna_Type_2024031514", "Anna_Type_2024031514"},
        {PageKind::Comparison, "Anna_Type_20240315143005", "Anna_Type_20240315143005"},
        {PageKind::Progress, "Anna_Type_20240315143005", "Anna_Type_20240315143005"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        EXPECT_EQ(SavedPageStem(c.kind, "Anna", "Type", kAt), c.saved);
        EXPECT_EQ(PrintFileStem(c.kind, "Anna", "Type", kAt), c.print);
    }
    // Two-digit fields stay two digits early in the year and the day.
    const QDateTime early(QDate(2025, 1, 2), QTime(3, 4, 5));
    EXPECT_EQ(PictureFileStem(early), "20250102030405");
    EXPECT_EQ(PrintFileStem(PageKind::HairLoss, "A", "B", early), "A_B_202501020304");
}

TEST(PageFiles, TypedNamesStayInsideTheirFolder) {
    struct Case {
        const char* name;
        const char* want;
    } cases[] = {
        {"Anna", "Anna"},
        {"李娜", "李娜"},
        {"a/b", "a_b"},
        {"..", "__"},
        {".", "_"},
        {"", "_"},
        {"x\\y", "x_y"},
        {"tab\there", "tab_here"},
        {"../../etc", ".._.._etc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stem = PrintFileStem(PageKind::HairDensity, c.name, "T", kAt);
        EXPECT_EQ(stem, std::string(c.want) + "_T_202403151430");
        EXPECT_EQ(stem.find('/'), std::string::npos);
    }
    // A language text in the middle is made safe the same way.
    EXPECT_EQ(PrintFileStem(PageKind::HairDiameter, "A", "Diameter/Length", kAt),
              "A_Diameter_Length_202403151430");
}

TEST(PageFiles, LongNamesLeaveRoomForTheCounterWithin255Bytes) {
    const std::string longName(400, 'n');
    std::string longText;
    for (int i = 0; i < 100; ++i)
        longText += "长"; // three bytes each
    for (PageKind kind : {PageKind::HairDensity, PageKind::Overall, PageKind::Comparison}) {
        const std::string printName = PrintFileStem(kind, longName, longText, kAt) + "-10000.bmp";
        const std::string savedName = SavedPageStem(kind, longName, longText, kAt) + "-10000.bmp";
        EXPECT_LE(printName.size(), 255u);
        EXPECT_LE(savedName.size(), 255u);
    }
    // Never half a character.
    const std::string part = FileNamePart(longText, 40);
    EXPECT_EQ(part.size(), 39u);
    EXPECT_EQ(part.size() % 3, 0u);
}

TEST(PageFiles, EveryKindHasTheNameTheExaminationsPagesKeep) {
    const std::pair<PageKind, const char*> cases[] = {
        {PageKind::HairDensity, "HairDensity"}, {PageKind::HairDiameter, "HairDiameter"},
        {PageKind::HairLoss, "HairLoss"},       {PageKind::Category0, "Category0"},
        {PageKind::Category4, "Category4"},     {PageKind::Overall, "Overall"},
        {PageKind::Comparison, "Comparison"},   {PageKind::Progress, "Progress"},
    };
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(PageKindName(kind), name);
}
