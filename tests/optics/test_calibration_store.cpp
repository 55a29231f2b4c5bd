// The stored calibrations: per camera and magnification, read back as
// written, the scale book's answers, a deleted or unreadable calibration
// falling back to the nominal scale, and a writer killed at random points
// of its writes leaving a whole table.
#include "optics/CalibrationStore.h"
#include "platform/AtomicFile.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using optics::Calibration;
using optics::CalibrationStore;
using optics::Magnification;

class CalibrationStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/mirendo-calibrations.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        const std::string command = "rm -rf '" + folder_ + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    std::string folder_;
};

Calibration Sample(const std::string& camera, Magnification m, double pxPerMm) {
    Calibration c;
    c.cameraId = camera;
    c.magnification = m;
    c.date = "2027-01-03";
    c.pictureWidth = 640;
    c.pictureHeight = 480;
    c.pxPerMm = pxPerMm;
    c.pxPerMmU = pxPerMm / 2000.0;
    c.divisionMm = 0.1;
    c.lines = 42;
    c.angleDeg = -7.25;
    return c;
}

TEST_F(CalibrationStoreTest, KeepsOnePerCameraAndMagnificationAcrossReloads) {
    CalibrationStore store(folder_);
    ASSERT_TRUE(store.Load());
    EXPECT_TRUE(store.All().empty());
    ASSERT_TRUE(store.Save(Sample("usb:1b3f:2247:0001", Magnification::X50, 71.0), "first"));
    ASSERT_TRUE(store.Save(Sample("usb:1b3f:2247:0001", Magnification::X200, 290.0), "second"));
    ASSERT_TRUE(store.Save(Sample("wifi:127.0.0.1", Magnification::X50, 69.5), "third"));
    // A new calibration of the same camera and magnification replaces the
    // old one, and its picture.
    const std::string oldPicture =
        store.PicturePath(*store.Find("usb:1b3f:2247:0001", Magnification::X50));
    ASSERT_TRUE(store.Save(Sample("usb:1b3f:2247:0001", Magnification::X50, 72.5), "fourth"));
    EXPECT_FALSE(platform::FileExists(oldPicture));

    CalibrationStore again(folder_);
    ASSERT_TRUE(again.Load());
    ASSERT_EQ(again.All().size(), 3u);
    const auto c = again.Find("usb:1b3f:2247:0001", Magnification::X50);
    ASSERT_TRUE(c);
    EXPECT_DOUBLE_EQ(c->pxPerMm, 72.5);
    EXPECT_DOUBLE_EQ(c->pxPerMmU, 72.5 / 2000.0);
    EXPECT_EQ(c->lines, 42);
    EXPECT_DOUBLE_EQ(c->angleDeg, -7.25);
    EXPECT_EQ(c->date, "2027-01-03");
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(again.PicturePath(*c), bytes));
    EXPECT_EQ(bytes, "fourth");
    // The last one made at 50X is the Wi-Fi camera's... until the USB one
    // was made again after it.
    EXPECT_EQ(again.Latest(Magnification::X50)->cameraId, "usb:1b3f:2247:0001");
    EXPECT_EQ(again.Latest(Magnification::X200)->cameraId, "usb:1b3f:2247:0001");
}

TEST_F(CalibrationStoreTest, AnswersWithTheCalibratedScaleOrTheNominal) {
    CalibrationStore store(folder_);
    ASSERT_TRUE(store.Load());
    ASSERT_TRUE(store.Save(Sample("http:127.0.0.2", Magnification::X200, 320.0), "p"));
    const optics::ScaleBook& book = store;
    const optics::Scale calibrated = book.ScaleFor("http:127.0.0.2", Magnification::X200);
    EXPECT_TRUE(calibrated.IsCalibrated());
    EXPECT_EQ(calibrated.CalibrationDate(), "2027-01-03");
    EXPECT_DOUBLE_EQ(calibrated.FieldWidthMm(), 640.0 / 320.0);
    EXPECT_DOUBLE_EQ(calibrated.RelativeU(), 1.0 / 2000.0);
    EXPECT_DOUBLE_EQ(calibrated.MmPerPixel(1280), 2.0 / 1280);
    // Another magnification, another camera, no camera: nominal.
    EXPECT_FALSE(book.ScaleFor("http:127.0.0.2", Magnification::X50).IsCalibrated());
    EXPECT_FALSE(book.ScaleFor("wifi:127.0.0.1", Magnification::X200).IsCalibrated());
    EXPECT_FALSE(book.ScaleFor("", Magnification::X200).IsCalibrated());

    // Deleted: nominal again, the picture gone, and so after a reload.
    const std::string picture =
        store.PicturePath(*store.Find("http:127.0.0.2", Magnification::X200));
    ASSERT_TRUE(store.Remove("http:127.0.0.2", Magnification::X200));
    EXPECT_FALSE(book.ScaleFor("http:127.0.0.2", Magnification::X200).IsCalibrated());
    EXPECT_FALSE(platform::FileExists(picture));
    CalibrationStore again(folder_);
    ASSERT_TRUE(again.Load());
    EXPECT_DOUBLE_EQ(again.ScaleFor("http:127.0.0.2", Magnification::X200).FieldWidthMm(),
                     optics::NominalFieldWidthMm(Magnification::X200));
}

TEST_F(CalibrationStoreTest, RefusesWhatCannotBeStored) {
    CalibrationStore store(folder_);
    ASSERT_TRUE(store.Load());
    struct Case {
        const char* what;
        Calibration calibration;
    };
    Calibration noCamera = Sample("", Magnification::X50, 70.0);
    Calibration badDate = Sample("wifi:127.0.0.1", Magnification::X50, 70.0);
    badDate.date = "3 Jan 2027";
    Calibration noScale = Sample("wifi:127.0.0.1", Magnification::X50, 0.0);
    Calibration vanishing = Sample("wifi:127.0.0.1", Magnification::X50, 1e-300);
    Calibration unsure = Sample("wifi:127.0.0.1", Magnification::X50, 70.0);
    unsure.pxPerMmU = 80.0;
    for (const Case& c :
         {Case{"no camera", noCamera}, Case{"bad date", badDate}, Case{"no scale", noScale},
          Case{"a vanishing scale", vanishing}, Case{"an uncertainty beyond the scale", unsure}})
        EXPECT_FALSE(store.Save(c.calibration, "p")) << c.what;
    EXPECT_TRUE(store.All().empty());
}

TEST(CalibrationTable, CameraNamesWithTabsAndLineEndsSurviveTheTable) {
    std::vector<Calibration> written{Sample("usb:0c45:6366:A\tB\nC\\D", Magnification::X50, 70.0)};
    written[0].pictureFile = "p.jpg";
    const auto read = optics::ParseCalibrationTable(optics::CalibrationTableText(written));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0].cameraId, written[0].cameraId);
    EXPECT_EQ((*read)[0].pictureFile, "p.jpg");
}

TEST(CalibrationTable, RejectsTablesThatAreNotWhole) {
    std::vector<Calibration> one{Sample("wifi:127.0.0.1", Magnification::X200, 300.0)};
    one[0].pictureFile = "p.jpg";
    const std::string good = optics::CalibrationTableText(one);
    ASSERT_TRUE(optics::ParseCalibrationTable(good));
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another file", "[setup]\nlanguage=2\n"},
        {"cut in its row", good.substr(0, good.size() - 9)},
        {"a picture outside the folder", good.substr(0, good.find("p.jpg")) + "../../etc/passwd\n"},
        {"a negative scale",
         good.substr(0, good.find("\t300")) + "\t-300" + good.substr(good.find("\t300") + 4)},
        {"a vanishing scale",
         good.substr(0, good.find("\t300")) + "\t1e-320" + good.substr(good.find("\t300") + 4)},
        {"an unknown magnification",
         good.substr(0, good.find("200X")) + "400X" + good.substr(good.find("200X") + 4)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(optics::ParseCalibrationTable(c.text)) << c.what;
}

TEST_F(CalibrationStoreTest, AnUnreadableTableLeavesTheNominalScale) {
    ASSERT_TRUE(platform::MakeDirectories(platform::JoinPath(folder_, "Calibrations")));
    CalibrationStore store(folder_);
    ASSERT_TRUE(platform::WriteFileAtomically(store.TablePath(), "not a table\n"));
    EXPECT_FALSE(store.Load());
    EXPECT_TRUE(store.All().empty());
    EXPECT_FALSE(store.ScaleFor("wifi:127.0.0.1", Magnification::X50).IsCalibrated());
}

// The writer prints "saved N" after each calibration it stored.
int LastSaved(const std::string& output) {
    int last = -1;
    size_t at = 0;
    while ((at = output.find("saved ", at)) != std::string::npos) {
        last = std::atoi(output.c_str() + at + 6);
        at += 6;
    }
    return last;
}

TEST_F(CalibrationStoreTest, AWriterKilledAtRandomPointsLeavesAWholeCalibration) {
    const std::string writer = std::string(MIRENDO_BIN_DIR) + "/optics_calibration_writer";
    std::mt19937 random(20270103);
    int first = 0;
    for (int round = 0; round < 12; ++round) {
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string from = std::to_string(first);
        char* argv[] = {const_cast<char*>(writer.c_str()), const_cast<char*>(folder_.c_str()),
                        const_cast<char*>(from.c_str()), const_cast<char*>("100000"), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, writer.c_str(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        // Let it confirm a few, then kill it somewhere within a later write.
        const int confirmations = std::uniform_int_distribution<int>(1, 6)(random);
        std::string output;
        char buffer[256];
        while (LastSaved(output) < first + confirmations - 1) {
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            ASSERT_GT(n, 0) << "the writer ended early";
            output.append(buffer, static_cast<size_t>(n));
        }
        ::usleep(std::uniform_int_distribution<int>(0, 4000)(random));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ssize_t n;
        while ((n = ::read(out[0], buffer, sizeof buffer)) > 0)
            output.append(buffer, static_cast<size_t>(n));
        ::close(out[0]);
        const int confirmed = LastSaved(output);

        CalibrationStore store(folder_);
        ASSERT_TRUE(store.Load()) << "round " << round;
        ASSERT_EQ(store.All().size(), 1u);
        const Calibration c = store.All().front();
        // One whole row: every figure from the same calibration, the one
        // confirmed last or the one being written when killed.
        const int number = c.lines;
        EXPECT_DOUBLE_EQ(c.pxPerMm, 500.0 + number) << "round " << round;
        EXPECT_DOUBLE_EQ(c.pxPerMmU, number / 1000.0) << "round " << round;
        EXPECT_GE(number, confirmed) << "round " << round;
        EXPECT_LE(number, confirmed + 1) << "round " << round;
        std::string picture;
        ASSERT_TRUE(platform::ReadWholeFile(store.PicturePath(c), picture)) << "round " << round;
        EXPECT_EQ(picture.substr(0, picture.find('x')), "picture " + std::to_string(number));
        first = confirmed + 2;
    }
}

} // namespace
