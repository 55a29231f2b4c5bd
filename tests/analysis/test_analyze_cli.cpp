// mirendo-analyze run as a script would run it: one JSON object with the
// documented keys on standard output and exit code 0; 1 with one line on
// standard error for a picture it cannot read or analyse; 2 for wrong
// usage. Diameters take the scale given, the stored calibration, or the
// nominal one.
#include "optics/CalibrationStore.h"
#include "platform/AtomicFile.h"
#include "tests/synthetic/HairPicture.h"
#include "tests/synthetic/MicrometerPicture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

#include <cmath>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string out, err;
    QJsonObject Json() const {
        return QJsonDocument::fromJson(QByteArray::fromStdString(out)).object();
    }
};

class AnalyzeProgram : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mirendo-analyze.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + folder_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    std::string File(const std::string& name) const { return folder_ + "/" + name; }

    ProgramRun Analyze(std::vector<std::string> args) const {
        const std::string program = std::string(MIRENDO_BIN_DIR) + "/mirendo-analyze";
        args.insert(args.begin(), program);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, File("out.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, File("err.txt").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ProgramRun run;
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            return run;
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
            return run;
        run.exitCode = WEXITSTATUS(status);
        EXPECT_TRUE(platform::ReadWholeFile(File("out.txt"), run.out));
        EXPECT_TRUE(platform::ReadWholeFile(File("err.txt"), run.err));
        return run;
    }

    // A slide at 50X, 640 wide, 71.5 px/mm, and a 70 um hair at 200X.
    std::string Slide() const {
        synthetic::MicrometerScene s;
        s.pxPerMm = 71.5;
        s.angleDeg = 9.0;
        s.indexAtCentre = 47.4;
        s.degradation.blurSigmaPx = 0.7;
        s.degradation.noiseSd = 0.01;
        s.degradation.jpegQuality = 85;
        EXPECT_TRUE(cv::imwrite(File("slide.jpg"), synthetic::DrawMicrometer(s)));
        return File("slide.jpg");
    }
    struct HairFile {
        std::string path;
        double widthPx;
        std::string across;
    };
    HairFile Hair() const {
        synthetic::HairScene s;
        s.widthUm = 70.0;
        s.hairAngleDeg = 35.0;
        s.crossing = {300, 250};
        s.dragAngleToHairDeg = 80.0;
        s.degradation.blurSigmaPx = 0.7;
        s.degradation.noiseSd = 0.01;
        s.degradation.jpegQuality = 85;
        const synthetic::HairPicture drawn = synthetic::DrawHair(s);
        EXPECT_TRUE(cv::imwrite(File("hair.jpg"), drawn.picture));
        char across[96];
        std::snprintf(across, sizeof across, "%g,%g,%g,%g", drawn.dragFrom.x, drawn.dragFrom.y,
                      drawn.dragTo.x, drawn.dragTo.y);
        return {File("hair.jpg"), s.WidthPx(), across};
    }

    std::string folder_;
};

void ExpectOneLine(const std::string& text) {
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
}

TEST_F(AnalyzeProgram, CalibrateAnswersWithTheDocumentedKeys) {
    const ProgramRun run = Analyze({"calibrate", Slide(), "--division-mm", "0.1"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectOneLine(run.out);
    const QJsonObject answer = run.Json();
    for (const char* key : {"px_per_mm", "px_per_mm_u", "angle_deg", "lines"})
        EXPECT_TRUE(answer.value(key).isDouble()) << key;
    EXPECT_NEAR(answer["px_per_mm"].toDouble(), 71.5, 0.003 * 71.5);
    EXPECT_GT(answer["px_per_mm_u"].toDouble(), 0.0);
    EXPECT_NEAR(answer["angle_deg"].toDouble(), 9.0, 0.5);
    const double lines = answer["lines"].toDouble();
    EXPECT_EQ(lines, std::floor(lines));
    EXPECT_GE(lines, 8.0);
    EXPECT_NEAR(answer["field_mm"].toDouble(), 640.0 / answer["px_per_mm"].toDouble(), 1e-9);
}

TEST_F(AnalyzeProgram, DiameterWithTheFieldGiven) {
    const HairFile hair = Hair();
    const ProgramRun run =
        Analyze({"diameter", hair.path, "--field-mm", "2.2", "--across", hair.across});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ExpectOneLine(run.out);
    const QJsonObject answer = run.Json();
    for (const char* key : {"diameter_px", "diameter_mm", "diameter_mm_u"})
        EXPECT_TRUE(answer.value(key).isDouble()) << key;
    const double px = answer["diameter_px"].toDouble();
    EXPECT_NEAR(px, hair.widthPx, std::max(0.75, 0.03 * hair.widthPx));
    EXPECT_DOUBLE_EQ(answer["diameter_mm"].toDouble(), px * 2.2 / 640);
    EXPECT_GT(answer["diameter_mm_u"].toDouble(), 0.0);
    EXPECT_EQ(answer["scale"].toString(), "given");
    EXPECT_EQ(answer["edge_a"].toArray().size(), 2);
}

TEST_F(AnalyzeProgram, DiameterByMagnificationTakesTheStoredCalibrationOrTheNominal) {
    const HairFile hair = Hair();
    const std::string data = File("data");
    optics::CalibrationStore store(data);
    ASSERT_TRUE(store.Load());
    optics::Calibration c;
    c.cameraId = "usb:1b3f:2247:0001";
    c.magnification = optics::Magnification::X200;
    c.date = "2027-01-03";
    c.pictureWidth = 640;
    c.pictureHeight = 480;
    c.pxPerMm = 320.0; // a field of 2.0 mm
    c.pxPerMmU = 0.32;
    c.divisionMm = 0.01;
    c.lines = 90;
    ASSERT_TRUE(store.Save(c, "picture"));

    const std::vector<std::string> common{"diameter",   hair.path, "--magnification", "200X",
                                          "--data-dir", data,      "--across",        hair.across};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> args = common;
        args.insert(args.end(), more.begin(), more.end());
        return Analyze(args);
    };
    const ProgramRun calibrated = with({"--camera", "usb:1b3f:2247:0001"});
    ASSERT_EQ(calibrated.exitCode, 0) << calibrated.err;
    QJsonObject answer = calibrated.Json();
    EXPECT_EQ(answer["scale"].toString(), "calibrated");
    EXPECT_EQ(answer["calibration_date"].toString(), "2027-01-03");
    EXPECT_DOUBLE_EQ(answer["field_mm"].toDouble(), 2.0);
    const double px = answer["diameter_px"].toDouble();
    EXPECT_NEAR(answer["diameter_mm"].toDouble(), px * 2.0 / 640, 1e-12);
    // The scale's 0.1 % counts in the diameter's uncertainty.
    EXPECT_GE(answer["diameter_mm_u"].toDouble(), answer["diameter_mm"].toDouble() * 0.001);
    // No camera named: the one calibrated last at that magnification.
    EXPECT_EQ(with({}).Json()["scale"].toString(), "calibrated");

    // Another camera, or the calibration deleted: the nominal 2.2 mm.
    EXPECT_EQ(with({"--camera", "wifi:127.0.0.1"}).Json()["scale"].toString(), "nominal");
    ASSERT_TRUE(store.Remove(c.cameraId, c.magnification));
    answer = with({"--camera", "usb:1b3f:2247:0001"}).Json();
    EXPECT_EQ(answer["scale"].toString(), "nominal");
    EXPECT_DOUBLE_EQ(answer["diameter_mm"].toDouble(),
                     answer["diameter_px"].toDouble() * 2.2 / 640);
}

TEST_F(AnalyzeProgram, ExitCodesForPicturesItCannotAnalyseAndForWrongUsage) {
    const HairFile hair = Hair();
    const std::string slide = Slide();
    ASSERT_TRUE(platform::WriteFileAtomically(File("broken.jpg"), "not a picture"));
    const struct {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {"a missing picture", {"calibrate", File("none.jpg"), "--division-mm", "0.1"}, 1},
        {"a broken picture", {"calibrate", File("broken.jpg"), "--division-mm", "0.1"}, 1},
        {"a picture without a scale", {"calibrate", hair.path, "--division-mm", "0.1"}, 1},
        {"a drag that crosses no hair",
         {"diameter", hair.path, "--field-mm", "2.2", "--across", "20,20,60,30"},
         1},
        {"a drag beyond the picture",
         {"diameter", hair.path, "--field-mm", "2.2", "--across", "600,400,700,420"},
         1},
        {"no command", {}, 2},
        {"an unknown command", {"measure", slide}, 2},
        {"no division", {"calibrate", slide}, 2},
        {"a division that is no number", {"calibrate", slide, "--division-mm", "abc"}, 2},
        {"a division of nothing", {"calibrate", slide, "--division-mm", "0"}, 2},
        {"two pictures", {"calibrate", slide, slide, "--division-mm", "0.1"}, 2},
        {"an option it does not know",
         {"calibrate", slide, "--division-mm", "0.1", "--fast", "1"},
         2},
        {"an option without its value", {"calibrate", slide, "--division-mm"}, 2},
        {"both scales",
         {"diameter", slide, "--field-mm", "2", "--magnification", "50X", "--across", "1,2,3,4"},
         2},
        {"no scale", {"diameter", slide, "--across", "1,2,3,4"}, 2},
        {"a magnification it does not have",
         {"diameter", slide, "--magnification", "100X", "--across", "1,2,3,4"},
         2},
        {"three numbers across", {"diameter", slide, "--field-mm", "2", "--across", "1,2,3"}, 2},
        {"no drag", {"diameter", slide, "--field-mm", "2"}, 2},
    };
    for (const auto& c : cases) {
        const ProgramRun run = Analyze(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << c.what;
        ExpectOneLine(run.err);
        EXPECT_EQ(run.err.rfind("mirendo-analyze: ", 0), 0u) << c.what;
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"diameter", "--help"}}) {
        const ProgramRun help = Analyze(args);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_NE(help.out.find("calibrate PICTURE --division-mm D"), std::string::npos);
    }
}

} // namespace
