// A visit's PDF in each of the four languages: a sound file (qpdf), every
// figure, every finding text whole and the customer's name found by a text
// extractor (pdftotext), every font embedded (pdffonts), title, author
// and subject set and the paper as asked (pdfinfo), each picture at its
// full resolution (pdfimages). With MIRENDO_SCREENSHOT_DIR set, the pages
// are rendered there (pdftoppm) to be looked at.

#include "exports/Figures.h"
#include "exports/PdfFinish.h"
#include "exports/PdfReport.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "tests/exports/ExportSamples.h"
#include "tests/exports/ToolRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <iostream>
#include <regex>
#include <sstream>

namespace {

const char* const kLanguageNames[] = {"zh-Hans", "zh-Hant", "en", "ko"};

// Whitespace and the line breaks of the layout out of the way: a finding
// found here is found in one piece, in its order.
std::string WithoutSpaces(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f')
            continue;
        out += c;
    }
    return out;
}

std::vector<std::string> Figures(const exports::Visit& visit) {
    std::vector<std::string> figures;
    for (const exports::Measurement& m : visit.measurements) {
        const exports::FigureText t = exports::FormatFigure(m.value, m.uncertainty);
        figures.push_back(t.uncertainty.empty() ? t.value + " " : t.value + " ± " + t.uncertainty);
    }
    for (const exports::Progress& p : visit.progress) {
        for (const auto& [v, u] : {std::pair{p.earlier, p.earlierU}, std::pair{p.later, p.laterU},
                                   std::pair{p.change, p.changeU}}) {
            const exports::FigureText t = exports::FormatFigure(v, u);
            figures.push_back(t.uncertainty.empty() ? t.value + " "
                                                    : t.value + " ± " + t.uncertainty);
        }
    }
    return figures;
}

class VisitPdf : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        for (const char* tool : {"qpdf", "pdftotext", "pdffonts", "pdfinfo", "pdfimages"})
            ASSERT_TRUE(HaveTool(tool)) << tool << " is not installed";
    }
    std::string Root() const { return dir_.path().toStdString(); }
    QTemporaryDir dir_;
};

} // namespace

TEST_P(VisitPdf, IsSoundAndHoldsEveryFigureFindingAndTheName) {
    const int language = GetParam();
    const exports::Visit visit = SampleVisit(language, Root());
    exports::PdfOptions options;
    options.clinicName = language == 2 ? "Harbour Hair Clinic" : "海港毛发健康中心";
    options.languageIndex = language;
    options.paper = language == 2 ? exports::Paper::Letter : exports::Paper::A4;
    options.creator = "Mirendo 0.1.0";
    const exports::PdfOutcome outcome = exports::WriteVisitPdf(
        visit, ShippedLanguageTexts(language), options, platform::JoinPath(Root(), "Report"),
        "visit " + exports::IsoDate(visit.start));
    ASSERT_EQ(outcome.kind, exports::PdfOutcome::Kind::Written) << outcome.detail;
    EXPECT_EQ(exports::TipKey(outcome), "IDS_EXPORT_PDF_SAVED");
    EXPECT_GE(outcome.pages, 2);
    const QString pdf = QString::fromStdString(outcome.path);
    std::cout << kLanguageNames[language] << ": " << outcome.pages << " pages\n";

    const ToolResult check = RunTool("qpdf", {"--check", pdf});
    std::cout << "qpdf --check:\n" << check.output;
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors found"), std::string::npos);

    const ToolResult text = RunTool("pdftotext", {"-enc", "UTF-8", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0) << text.output;
    const std::string flat = WithoutSpaces(text.output);
    for (const std::string& figure : Figures(visit))
        EXPECT_NE(flat.find(WithoutSpaces(figure)), std::string::npos) << "no figure " << figure;
    // A calibrated scale with its date.
    EXPECT_NE(flat.find(WithoutSpaces(ShippedLanguageTexts(language)("IDS_EXPORT_CALIBRATED") +
                                      " 2027-01-02")),
              std::string::npos);
    // What its ± are, said once.
    const std::string plusMinus =
        WithoutSpaces(ShippedLanguageTexts(language)("IDS_EXPORT_PLUSMINUS"));
    const size_t said = flat.find(plusMinus);
    EXPECT_NE(said, std::string::npos) << "what ± means is not said";
    EXPECT_EQ(flat.find(plusMinus, said + 1), std::string::npos) << "said twice";
    for (const exports::Finding& finding : visit.findings) {
        EXPECT_NE(flat.find(WithoutSpaces(finding.text)), std::string::npos)
            << "the finding is not there whole: " << finding.text << "\n---\n"
            << text.output;
        EXPECT_NE(flat.find(WithoutSpaces(finding.title)), std::string::npos) << finding.title;
    }
    // A borderline rating says so, and only that one.
    const QString borderline =
        QString::fromStdString(ShippedLanguageTexts(language)("IDS_RATING_BORDERLINE"));
    for (const exports::Measurement& m : visit.measurements) {
        const std::string worded = borderline.arg(QString::fromStdString(m.rating)).toStdString();
        EXPECT_EQ(flat.find(WithoutSpaces(worded)) != std::string::npos, m.borderline) << worded;
    }
    EXPECT_NE(flat.find(WithoutSpaces(visit.customer.name)), std::string::npos)
        << visit.customer.name;
    for (const exports::Product& product : visit.products)
        EXPECT_NE(flat.find(WithoutSpaces(product.name)), std::string::npos) << product.name;
    EXPECT_NE(flat.find(WithoutSpaces(options.clinicName)), std::string::npos);
    std::cout << "pdftotext (first lines):\n" << text.output.substr(0, 600) << "\n";

    const ToolResult fonts = RunTool("pdffonts", {pdf});
    std::cout << "pdffonts:\n" << fonts.output;
    ASSERT_EQ(fonts.exitCode, 0);
    std::istringstream lines(fonts.output);
    std::string line;
    std::getline(lines, line); // the column names
    std::getline(lines, line); // the rule under them
    int fontCount = 0;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        ++fontCount;
        // Columns: name, type (two words), encoding, emb, sub, uni, object.
        EXPECT_NE(line.find(" yes "), std::string::npos) << "not embedded: " << line;
        EXPECT_TRUE(std::regex_search(line, std::regex(R"(Identity-H\s+yes)"))) << line;
    }
    EXPECT_GE(fontCount, 1);

    const ToolResult info = RunTool("pdfinfo", {pdf});
    std::cout << "pdfinfo:\n" << info.output;
    EXPECT_NE(info.output.find("Author:          " + options.clinicName), std::string::npos);
    EXPECT_NE(info.output.find("Subject:         " + visit.customer.name + " 2027-01-04"),
              std::string::npos);
    EXPECT_NE(info.output.find("Title:           "), std::string::npos);
    EXPECT_NE(info.output.find(visit.customer.name), std::string::npos);
    EXPECT_NE(info.output.find(language == 2 ? "(letter)" : "(A4)"), std::string::npos);

    const ToolResult images = RunTool("pdfimages", {"-list", pdf});
    std::cout << "pdfimages -list:\n" << images.output;
    // Every picture at its own resolution: 640 x 480, nothing scaled down.
    std::istringstream imageLines(images.output);
    int pictures = 0;
    for (std::string l; std::getline(imageLines, l);) {
        std::istringstream fields(l);
        std::string page, number, type;
        int width = 0, height = 0;
        if (fields >> page >> number >> type >> width >> height && type == "image") {
            ++pictures;
            EXPECT_EQ(width, 640) << l;
            EXPECT_EQ(height, 480) << l;
        }
    }
    EXPECT_GE(pictures, 2);

    if (const QString album = qEnvironmentVariable("MIRENDO_SCREENSHOT_DIR"); !album.isEmpty()) {
        QDir().mkpath(album);
        QFile::remove(album + "/visit_" + kLanguageNames[language] + ".pdf");
        QFile::copy(pdf, album + "/visit_" + kLanguageNames[language] + ".pdf");
        RunTool("pdftoppm",
                {"-png", "-r", "60", pdf, album + "/visit_pdf_" + kLanguageNames[language]});
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, VisitPdf, ::testing::Values(0, 1, 2, 3), [](const auto& info) {
    return std::string(kLanguageNames[info.param]) == "zh-Hans"   ? "ZhHans"
           : std::string(kLanguageNames[info.param]) == "zh-Hant" ? "ZhHant"
           : info.param == 2                                      ? "En"
                                                                  : "Ko";
});

TEST(PdfFinish, RadicalsBecomeTheirIdeographs) {
    EXPECT_EQ(exports::IdeographOfRadical(0x2F42), 0x6587); // ⽂ -> 文
    EXPECT_EQ(exports::IdeographOfRadical(0x2F00), 0x4E00); // ⼀ -> 一
    EXPECT_EQ(exports::IdeographOfRadical(0x2E9F), 0x6BCD); // ⺟ -> 母
    EXPECT_EQ(exports::IdeographOfRadical(0x2EC5), 0x89C1); // ⻅ -> 见
    EXPECT_EQ(exports::IdeographOfRadical(0x31D0), 0x4E00); // ㇐ -> 一
    EXPECT_EQ(exports::IdeographOfRadical(0x6587), 0x6587);
    EXPECT_EQ(exports::IdeographOfRadical(u'A'), u'A');

    std::string cmap = "2 beginbfrange\n<0000> <0000> <0000>\n"
                       "<0003> <0006> [<0031> <2F42> <5B57> <2F00> ]\n"
                       "<0007> <0007> <2F08>\n"
                       "<0010> <0019> <2F00>\n"
                       "endbfrange\n";
    int left = 0;
    EXPECT_EQ(exports::MendRadicalMappings(cmap, &left), 3);
    EXPECT_EQ(cmap, "2 beginbfrange\n<0000> <0000> <0000>\n"
                    "<0003> <0006> [<0031> <6587> <5B57> <4E00> ]\n"
                    "<0007> <0007> <4EBA>\n"
                    "<0010> <0019> <2F00>\n"
                    "endbfrange\n");
    EXPECT_EQ(left, 10);
}

TEST(PdfFinish, InformationGoesInAnUpdateThatPointsBack) {
    std::string pdf = "%PDF-1.4\n1 0 obj\n<<\n/Type /Catalog\n>>\nendobj\nxref\n0 2\n"
                      "0000000000 65535 f \n0000000009 00000 n \ntrailer\n<<\n/Size 2 \n"
                      "/Root 1 0 R\n>>\nstartxref\n52 \n%%EOF\n";
    const std::string before = pdf;
    ASSERT_TRUE(exports::AppendInformation(pdf, {"T", "A", "S", "C", "P", ""}));
    EXPECT_EQ(pdf.substr(0, before.size()), before); // nothing Qt wrote changes
    const std::string update = pdf.substr(before.size());
    EXPECT_EQ(update.find("2 0 obj\n"), 0u) << update;
    EXPECT_NE(update.find("/Author <FEFF0041>"), std::string::npos) << update;
    EXPECT_NE(update.find("/Root 1 0 R\n/Info 2 0 R\n/Prev 52\n"), std::string::npos) << update;
    EXPECT_NE(update.find("/Size 3\n"), std::string::npos) << update;

    std::string broken = "%PDF-1.4 and nothing else";
    EXPECT_FALSE(exports::AppendInformation(broken, {}));
    EXPECT_EQ(broken, "%PDF-1.4 and nothing else");
}

TEST(PdfFinish, TextCopiesAsWrittenWhereQtWouldGiveRadicals) {
    // Without the mending the extractor reads 文 as ⽂ and 一 as ⼀.
    QTemporaryDir dir;
    exports::Visit visit;
    visit.customer.name = "文一人日月水火";
    visit.findings = {{"文字", "一人一日，文字完整。见角食页。", ""}};
    const std::string path = dir.filePath("radicals.pdf").toStdString();
    ASSERT_GT(exports::RenderVisitPdf(visit, ShippedLanguageTexts(0), {}, path), 0);
    const ToolResult text =
        RunTool("pdftotext", {"-enc", "UTF-8", QString::fromStdString(path), "-"});
    const std::string flat = WithoutSpaces(text.output);
    EXPECT_NE(flat.find("文一人日月水火"), std::string::npos) << text.output;
    EXPECT_NE(flat.find("一人一日，文字完整。见角食页。"), std::string::npos) << text.output;
    EXPECT_EQ(flat.find("\u2F42"), std::string::npos) << text.output;
}

TEST(PdfReport, AFolderThatCannotBeWrittenIsTheFailedOutcome) {
    QTemporaryDir dir;
    const std::string file = dir.filePath("a-file").toStdString();
    ASSERT_TRUE(platform::WriteFileAtomically(file, "x"));
    const exports::PdfOutcome outcome = exports::WriteVisitPdf(
        exports::Visit{}, ShippedLanguageTexts(2), {}, platform::JoinPath(file, "Report"), "v");
    EXPECT_EQ(outcome.kind, exports::PdfOutcome::Kind::Failed);
    EXPECT_EQ(exports::TipKey(outcome), "IDS_EXPORT_FAILED");
    EXPECT_EQ(outcome.detail, platform::JoinPath(file, "Report"));
}
