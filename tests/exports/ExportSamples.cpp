#include "tests/exports/ExportSamples.h"

#include "platform/IniProfile.h"
#include "platform/Paths.h"
#include "tests/synthetic/SpotPicture.h"
#include "tests/synthetic/SpotScene.h"

#include <array>
#include <fstream>
#include <opencv2/imgcodecs.hpp>
#include <random>

namespace {

// Pieces a field is made of; each field joins one to three of them.
const std::vector<std::string>& Pieces() {
    static const std::vector<std::string> pieces = {
        "王小明",
        "陳美玲",
        "김민준",
        "이서연",
        "Anna Müller",
        "O'Brien",
        "Smith, John",
        "say \"hello\"",
        "\"quoted\"",
        "line one\nline two",
        "first\r\nsecond",
        "trailing cr\r",
        "=1+1",
        "=HYPERLINK(\"http://127.0.0.1/x\",\"click\")",
        "+8613800138000",
        "-5",
        "-cmd|' /C calc'!A0",
        "@SUM(A1:A9)",
        "\ttabbed",
        "北京市朝阳区建国路88号, 3楼",
        "臺北市信義區, 101",
        "서울특별시 강남구 테헤란로 152",
        "头皮屑多，瘙痒",
        "머리카락이 가늘어짐",
        " leading and trailing spaces ",
        "😀 emoji",
        "1,234.50",
        "0042",
        "'already quoted",
        "",
    };
    return pieces;
}

std::string Field(std::mt19937_64& random) {
    const auto& pieces = Pieces();
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> parts(1, 3);
    std::string out;
    const int n = parts(random);
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            out += random() % 2 ? " " : ",";
        out += pieces[pick(random)];
    }
    return out;
}

} // namespace

std::vector<exports::Customer> GeneratedCustomers(int count, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<exports::Customer> customers;
    customers.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        exports::Customer c;
        c.number = "2027010410" + std::to_string(100000 + i);
        c.name = Field(random);
        c.sex = static_cast<exports::Sex>(random() % 3);
        c.age = random() % 5 == 0 ? Field(random) : std::to_string(18 + random() % 60);
        c.birthDate = random() % 4 == 0 ? "" : "1980-0" + std::to_string(1 + random() % 9) + "-15";
        c.phone = Field(random);
        c.email = Field(random);
        c.address = Field(random);
        c.operatorName = Field(random);
        c.remark = Field(random);
        customers.push_back(std::move(c));
    }
    return customers;
}

exports::TextOf ShippedLanguageTexts(int languageIndex) {
    static const std::array<const char*, 4> files = {"zh-Hans.ini", "zh-Hant.ini", "en.ini",
                                                     "ko.ini"};
    const std::string path =
        platform::JoinPath(MIRENDO_SOURCE_DIR, "resources/lang", files.at(languageIndex));
    return [path](std::string_view key) {
        std::string text = platform::ReadIniString(path, "Setting", key, "Not found", 1000);
        // As the program shows them: "\n" is a line break.
        for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at))
            text.replace(at, 2, "\n");
        return text;
    };
}

exports::Customer SampleCustomer(int languageIndex) {
    static const std::array<const char*, 4> names = {"王小明", "陳美玲", "Anna Müller-O'Brien",
                                                     "김민준"};
    exports::Customer c;
    c.number = "20270104102233451";
    c.name = names.at(languageIndex);
    c.sex = languageIndex % 2 ? exports::Sex::Female : exports::Sex::Male;
    c.age = "42";
    c.birthDate = "1984-07-21";
    c.phone = "+86 138 0013 8000";
    c.email = "customer@example.org";
    c.operatorName = languageIndex == 2 ? "Dr. Lee" : "李医生";
    return c;
}

namespace {

struct LanguageSample {
    const char* crown;
    const char* front;
    const char* densityRating;
    const char* diameterRating;
    const char* lengthRating;
    const char* hairLossTitle;
    const char* hairLossText;
    const char* scalpTitle;
    const char* scalpText;
    const char* product;
    const char* productFunction;
};

const LanguageSample& SampleFor(int languageIndex) {
    static const std::array<LanguageSample, 4> samples = {{
        {"头顶", "前额", "偏低", "正常", "正常", "脱发类型",
         "雄激素性脱发，二级：头顶毛发变细，发际线后移。建议每三个月复查一次，并保持规律作息，"
         "减少熬夜和精神压力，饮食中注意补充蛋白质、铁和锌。文字完整，不应在句子中间截断。",
         "头皮状况",
         "头皮轻度出油，毛囊口周围可见少量角质堆积；未见明显炎症或红斑。建议使用温和的控油洗发"
         "水，每周两到三次，洗后彻底冲净。",
         "生发精华液", "促进毛囊活力"},
        {"頭頂", "前額", "偏低", "正常", "正常", "脫髮類型",
         "雄激素性脫髮，二級：頭頂毛髮變細，髮際線後移。建議每三個月複查一次，並保持規律作息，"
         "減少熬夜和精神壓力，飲食中注意補充蛋白質、鐵和鋅。文字完整，不應在句子中間截斷。",
         "頭皮狀況",
         "頭皮輕度出油，毛囊口周圍可見少量角質堆積；未見明顯炎症或紅斑。建議使用溫和的控油洗髮"
         "水，每週兩到三次，洗後徹底沖淨。",
         "生髮精華液", "促進毛囊活力"},
        {"Crown", "Front", "Low", "Normal", "Normal", "Hair loss type",
         "Androgenetic alopecia, grade II: the hair at the crown is thinning and the hairline "
         "has receded. A check every three months is advised, with regular sleep, less stress "
         "and enough protein, iron and zinc in the diet. This text must never be cut in the "
         "middle of a sentence.",
         "Scalp condition",
         "The scalp is slightly oily, with a little keratin around the follicle openings; no "
         "inflammation or redness is seen. A mild oil-control shampoo two or three times a "
         "week is advised, rinsed out thoroughly.",
         "Growth serum", "Stimulates the follicles"},
        {"정수리", "앞머리", "낮음", "정상", "정상", "탈모 유형",
         "남성형 탈모 2단계: 정수리 모발이 가늘어지고 이마 선이 뒤로 물러났습니다. 3개월마다 "
         "검사를 받고, 규칙적인 수면과 스트레스 관리, 단백질·철분·아연 섭취를 권장합니다. 이 "
         "문장은 중간에서 잘리면 안 됩니다.",
         "두피 상태",
         "두피에 약간의 유분이 있고 모공 주변에 각질이 조금 쌓여 있습니다. 염증이나 홍반은 "
         "보이지 않습니다. 순한 지성 두피용 샴푸를 주 2~3회 사용하고 충분히 헹구십시오.",
         "발모 세럼", "모낭 활력 증진"},
    }};
    return samples.at(languageIndex);
}

// A synthetic scalp picture written as the camera's snapshots are, and the
// roots it shows in its own pixel coordinates.
std::vector<cv::Point2d> WriteScalpPicture(const std::string& path, uint64_t seed, int width,
                                           int height) {
    synthetic::SpotSceneOptions options;
    options.worldSize = cv::Size(width + 200, height + 200);
    options.pxPerMm = width / 9.0;
    const synthetic::SpotScene scene = synthetic::MakeSpotScene(seed, options);
    synthetic::View view;
    view.size = cv::Size(width, height);
    view.pictureToWorld = cv::Matx23d(1, 0, 100, 0, 1, 100);
    view.jpegQuality = 0;
    const cv::Mat picture = synthetic::TakePicture(RenderSpot(scene), view);
    std::vector<uchar> jpeg;
    cv::imencode(".jpg", picture, jpeg);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()),
               static_cast<std::streamsize>(jpeg.size()));
    std::vector<cv::Point2d> roots;
    for (const cv::Point2d& root : synthetic::HairRoots(scene)) {
        const cv::Point2d at(root.x - 100, root.y - 100);
        if (at.x >= 0 && at.y >= 0 && at.x < width && at.y < height)
            roots.push_back(at);
    }
    return roots;
}

} // namespace

exports::Visit SampleVisit(int languageIndex, const std::string& folder, int width, int height) {
    const LanguageSample& words = SampleFor(languageIndex);
    exports::Visit visit;
    visit.key = "visit-7";
    visit.customer = SampleCustomer(languageIndex);
    visit.start = {2027, 1, 4, 10, 22, 5};
    visit.end = {2027, 1, 4, 10, 48, 30};
    visit.cameraId = "usb:ab02:ab01:SN0042";

    const optics::Scale calibrated =
        optics::Scale::Calibrated(optics::Magnification::X50, 8.62, 0.05, "2027-01-02");
    const optics::Scale nominal200 = optics::Scale::Nominal(optics::Magnification::X200);

    exports::Picture crown;
    crown.path = platform::JoinPath(folder, "2027-01-04 10-25-11.jpg");
    crown.spot = words.crown;
    crown.takenAt = {2027, 1, 4, 10, 25, 11};
    crown.scale = calibrated;
    const std::vector<cv::Point2d> roots = WriteScalpPicture(crown.path, 11, width, height);

    exports::Picture front;
    front.path = platform::JoinPath(folder, "2027-01-04 10-31-40.jpg");
    front.spot = words.front;
    front.takenAt = {2027, 1, 4, 10, 31, 40};
    front.scale = nominal200;
    WriteScalpPicture(front.path, 12, width, height);
    visit.pictures = {crown, front};

    exports::Measurement density;
    density.kind = exports::MeasurementKind::Density;
    density.spot = crown.spot;
    density.value = 1.1834;
    density.uncertainty = 0.0612;
    density.calibrated = true;
    density.calibrationDate = "2027-01-02";
    density.rating = words.densityRating;
    // 1.18 ± 1.96 x 0.061 reaches over the boundary of 1.25 per mm².
    density.borderline = true;
    density.picturePath = crown.path;
    for (size_t i = 0; i < roots.size(); ++i)
        density.marks.push_back(
            {i % 5 == 4 ? exports::Mark::Shape::Vellus : exports::Mark::Shape::Root, roots[i].x,
             roots[i].y, roots[i].x, roots[i].y});

    exports::Measurement diameter;
    diameter.kind = exports::MeasurementKind::Diameter;
    diameter.spot = front.spot;
    diameter.value = 0.07315;
    diameter.uncertainty = 0.00412;
    diameter.magnification = optics::Magnification::X200;
    diameter.rating = words.diameterRating;
    diameter.picturePath = front.path;
    diameter.marks.push_back(
        {exports::Mark::Shape::Diameter, width * 0.4, height * 0.5, width * 0.45, height * 0.5});

    exports::Measurement length;
    length.kind = exports::MeasurementKind::Length;
    length.spot = front.spot;
    length.value = 1.7;
    length.uncertainty = 0;
    length.magnification = optics::Magnification::X200;
    length.rating = words.lengthRating;
    length.picturePath = front.path;
    length.marks.push_back(
        {exports::Mark::Shape::Length, width * 0.2, height * 0.3, width * 0.7, height * 0.6});
    visit.measurements = {density, diameter, length};

    visit.findings = {{words.hairLossTitle, words.hairLossText, crown.path},
                      {words.scalpTitle, words.scalpText, ""}};
    visit.products = {{"P-001", "", words.product, "GS-50", "298", words.productFunction, "90"},
                      {"P-002", "", "Shampoo, mild \"care\"", "MS-200", "88", "", ""}};

    exports::Progress change;
    change.spot = crown.spot;
    change.kind = exports::MeasurementKind::Density;
    change.earlierVisit = {2026, 10, 2, 15, 0, 0};
    change.earlier = 0.9521;
    change.earlierU = 0.0577;
    change.later = density.value;
    change.laterU = density.uncertainty;
    change.change = density.value - change.earlier;
    change.changeU = 0.0841;
    change.exceedsUncertainty = true;
    visit.progress = {change};
    return visit;
}
