/*
 * Tests how the comparison window picks its pictures and how its cache decodes them. The slot
 * tests put files into a guest folder, refill the four slots and compare file names; the cache
 * tests count decodes to tell a hit from a fresh read. Small generated bitmaps keep size and
 * colour under control, so a test can change one property of a file at a time.
 */
#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "tests/support/HugePictures.h"
#include "tests/support/TestDataFolder.h"
#include "tools/Comparison.h"
#include "tools/PictureCache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
#include <sys/stat.h>

using namespace tools;

namespace {

// The size is fixed, so two results with different blue values have the same number of bytes. BMP
// is lossless, which lets tests compare exact pixels.
std::string BmpOf(uchar blue) {
    std::vector<uchar> bytes;
    cv::imencode(".bmp", cv::Mat(4, 6, CV_8UC3, cv::Scalar(blue, 0, 0)), bytes);
    return std::string(bytes.begin(), bytes.end());
}

class ComparisonTest : public DataFolderTest {
protected:
    std::string Folder() const { return data_.File("Guests-Image/Guest"); }
    // The bytes are a BMP whatever the name says; that is enough for the slot tests, which look at
    // names. Tests that decode these files call them .bmp.
    std::string Put(const std::string& name, uchar blue = 0) const {
        data_.WriteFile("Guests-Image/Guest/" + name, BmpOf(blue));
        return platform::JoinPath(Folder(), name);
    }
    std::vector<std::string> Names(const std::vector<std::string>& paths) const {
        std::vector<std::string> names;
        for (const auto& p : paths)
            names.push_back(p.empty() ? "" : platform::FileNameOf(p));
        return names;
    }
    std::vector<std::string> Names(const ComparisonPaths& slotPaths) const {
        return Names(std::vector<std::string>(slotPaths.begin(), slotPaths.end()));
    }
};

// Sets a file's modification time to `seconds` since the epoch.
void SetModified(const std::string& path, time_t seconds) {
    // The first entry is the access time, the second the modification time.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    // ASSERT_EQ leaves just this helper on failure, and it needs a function returning void.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

} // namespace

TEST_F(ComparisonTest, SixSnapshotsShowTheLastFourNewestTopLeft) {
    for (int s = 1; s <= 6; ++s)
        Put("2024-03-15 14-30-0" + std::to_string(s) + ".jpg");
    ComparisonPaths slotPaths;
    // Of 01 to 06 the last four remain, oldest in slot 0 and newest in slot 3, which is the top
    // left frame.
    EXPECT_EQ(RefillComparisonSlots(slotPaths, Folder()), 4);
    EXPECT_EQ(Names(slotPaths),
              (std::vector<std::string>{"2024-03-15 14-30-03.jpg", "2024-03-15 14-30-04.jpg",
                                        "2024-03-15 14-30-05.jpg", "2024-03-15 14-30-06.jpg"}));
    EXPECT_EQ(slotPaths[0], platform::JoinPath(Folder(), "2024-03-15 14-30-03.jpg"));

    // A seventh snapshot moves each picture one slot down and lands in slot 3.
    Put("2024-03-15 14-30-07.jpg");
    RefillComparisonSlots(slotPaths, Folder());
    EXPECT_EQ(Names(slotPaths),
              (std::vector<std::string>{"2024-03-15 14-30-04.jpg", "2024-03-15 14-30-05.jpg",
                                        "2024-03-15 14-30-06.jpg", "2024-03-15 14-30-07.jpg"}));

    // A second snapshot in the same second follows the first.
    Put("2024-03-15 14-30-07-2.jpg");
    // 04 drops out this time, leaving 05, 06, 07 and 07-2.
    RefillComparisonSlots(slotPaths, Folder());
    EXPECT_EQ(Names(slotPaths)[3], "2024-03-15 14-30-07-2.jpg");
    EXPECT_EQ(Names(slotPaths)[2], "2024-03-15 14-30-07.jpg");
}

TEST_F(ComparisonTest, TwoPicturesFillTheBottomRowAndLeaveTheRest) {
    Put("a.jpg");
    Put("b.bmp");
    // Slots 2 and 3 hold earlier choices; two pictures fill slots 0 and 1, and the refill must not
    // clear the others.
    ComparisonPaths slotPaths{"", "", "/chosen/top-right.jpg", "/chosen/top-left.jpg"};
    EXPECT_EQ(RefillComparisonSlots(slotPaths, Folder()), 2);
    EXPECT_EQ(Names(slotPaths),
              (std::vector<std::string>{"a.jpg", "b.bmp", "top-right.jpg", "top-left.jpg"}));
    ComparisonPaths empty;
    // A missing folder counts as one without pictures: the result is 0 and the slots stay empty.
    EXPECT_EQ(RefillComparisonSlots(empty, data_.File("missing")), 0);
    EXPECT_EQ(Names(empty), (std::vector<std::string>{"", "", "", ""}));
}

TEST_F(ComparisonTest, OnlyBmpAndJpgFilesOfTheFolderItself) {
    Put("scan.JPG");
    // The entries from here on are near misses: another extension, a name that is an extension
    // without a dot, a file in a subfolder, and a directory with a picture's name.
    Put("photo.jpeg");
    Put("notes.txt");
    Put("page.Bmp");
    Put("jpg");
    Put("sub/deep.jpg");
    ASSERT_TRUE(platform::MakeDirectory(platform::JoinPath(Folder(), "folder.jpg")));
    EXPECT_EQ(Names(NewestComparisonPictures(Folder())),
              (std::vector<std::string>{"page.Bmp", "scan.JPG"}));
}

TEST(Comparison, PictureNamesAndOrder) {
    struct Case {
        const char* name;
        bool picture;
    } cases[] = {{"a.jpg", true},      {"a.JPG", true},
                 {"a.bmp", true},      {"a.BmP", true},
                 {"a.jpeg", false},    {"a.png", false},
                 {"a.txt", false},     {"jpg", false},
                 {"a.jpg.tmp", false}, {".a.jpg.tmp-1-ff", false},
                 {"x.y.bmp", true}};
    // The last extension decides, in upper or lower case: x.y.bmp is a picture, a.jpg.tmp is not.
    for (const auto& c : cases)
        EXPECT_EQ(IsComparisonPicture(c.name), c.picture) << c.name;

    // A plain character comparison would fail here, since '-' sorts before '.' and would put the
    // -2 file first.
    EXPECT_TRUE(ComparisonNameLess("2024-03-15 14-30-07.jpg", "2024-03-15 14-30-07-2.jpg"));
    EXPECT_TRUE(ComparisonNameLess("2024-03-15 14-30-07-2.jpg", "2024-03-15 14-30-08.jpg"));
    // With equal stems the extension decides.
    EXPECT_TRUE(ComparisonNameLess("a.bmp", "a.jpg"));
    EXPECT_FALSE(ComparisonNameLess("b.jpg", "a.jpg"));
}

TEST(Comparison, SlotsAndTheirFrames) {
    const auto& all = ComparisonSlots();
    EXPECT_EQ(all[0].frameControlId, 1114);
    EXPECT_EQ(all[0].hintControlId, 1122);
    EXPECT_EQ(all[0].frameDlu, QRect(272, 176, 204, 127)); // bottom right
    EXPECT_EQ(all[1].frameDlu, QRect(23, 176, 204, 127));  // bottom left
    EXPECT_EQ(all[2].frameDlu, QRect(272, 29, 204, 127));  // top right
    EXPECT_EQ(all[3].frameControlId, 1111);
    EXPECT_EQ(all[3].hintControlId, 1119);
    EXPECT_EQ(all[3].frameDlu, QRect(23, 29, 204, 127)); // top left

    std::array<QRect, kComparisonSlotCount> frames;
    for (const auto& s : all)
        frames[static_cast<size_t>(s.slot)] = s.frameDlu;
    EXPECT_EQ(ComparisonSlotAt(QPoint(30, 40), frames), 3);
    EXPECT_EQ(ComparisonSlotAt(QPoint(300, 200), frames), 0);
    // The left frames end at x 226 and the right ones begin at 272, so 250 hits neither.
    EXPECT_EQ(ComparisonSlotAt(QPoint(250, 40), frames), -1); // between the frames
}

TEST_F(ComparisonTest, CacheDecodesAFileOnceUntilItChanges) {
    const std::string path = Put("a.bmp", 10);
    // A fixed time makes the later change certain, even when the test runs within one clock tick.
    SetModified(path, 1700000000);
    PictureCache cache;
    const cv::Mat first = cache.Get(path);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.at<cv::Vec3b>(0, 0), cv::Vec3b(10, 0, 0));
    EXPECT_EQ(cache.Get(path).data, first.data); // a hit: the same pixels
    EXPECT_EQ(cache.Decodes(), 1u);

    // Same file, same size, a new modification time: decoded again.
    SetModified(path, 1700000100);
    cache.Get(path);
    EXPECT_EQ(cache.Decodes(), 2u);
    cache.Get(path);
    EXPECT_EQ(cache.Decodes(), 2u);

    // Replaced by a rename with the same size and time: a new file all the same.
    ASSERT_TRUE(platform::WriteFileAtomically(path, BmpOf(20)));
    // The new file carries the current time, so the old one is put back. Size and modification
    // time now match the cached entry, and the cache must notice the replacement by something
    // else.
    SetModified(path, 1700000100);
    EXPECT_EQ(cache.Get(path).at<cv::Vec3b>(0, 0), cv::Vec3b(20, 0, 0));
    EXPECT_EQ(cache.Decodes(), 3u);
    // The picture handed out earlier is left as it was.
    EXPECT_EQ(first.at<cv::Vec3b>(0, 0), cv::Vec3b(10, 0, 0));
}

TEST_F(ComparisonTest, CacheForgetsMissingFilesAndKeepsFewPictures) {
    PictureCache cache(2);
    EXPECT_TRUE(cache.Get(data_.File("none.jpg")).empty());
    // A file that does not exist must not take up one of the two places.
    EXPECT_EQ(cache.Size(), 0u);

    data_.WriteFile("Guests-Image/Guest/broken.jpg", "not a picture");
    const std::string broken = platform::JoinPath(Folder(), "broken.jpg");
    EXPECT_TRUE(cache.Get(broken).empty());
    EXPECT_TRUE(cache.Get(broken).empty());
    EXPECT_EQ(cache.Decodes(), 1u); // an undecodable file is not read at every repaint

    // Decodes go from 1 to 3 here, one for a and one for b.
    const std::string a = Put("a.bmp"), b = Put("b.bmp");
    cache.Get(a);
    cache.Get(b); // drops the broken file, the least recently asked
    EXPECT_EQ(cache.Size(), 2u);
    // A hit, so the count stays at 3; it also makes b the least recently asked.
    cache.Get(a);
    EXPECT_EQ(cache.Decodes(), 3u);
    // The broken file was dropped, so it is tried again as decode 4. This pushes out b and keeps
    // a.
    cache.Get(broken);
    EXPECT_EQ(cache.Decodes(), 4u);

    ::unlink(a.c_str());
    // The picture was still held, yet a deleted file must give an empty result and not the old
    // pixels.
    EXPECT_TRUE(cache.Get(a).empty());
}

// A tool picture whose header names more pixels than a picture may have is
// not decoded.
TEST_F(ComparisonTest, CacheRefusesPicturesAboveThePixelLimit) {
    // The header claims 9000 x 9000 = 81,000,000 pixels, 243 MB at three bytes each, although the
    // encoded picture is 16 x 16.
    data_.WriteFile("Guests-Image/Guest/huge.jpg", JpegNamingSize(9000, 9000));
    data_.WriteFile("Guests-Image/Guest/fits.jpg", JpegOfSize(320, 240));
    const std::string huge = platform::JoinPath(Folder(), "huge.jpg");
    const std::string fits = platform::JoinPath(Folder(), "fits.jpg");
    PictureCache cache;
    EXPECT_TRUE(cache.Get(huge).empty());
    // An ordinary picture still loads from the same cache, so the refusal comes from the size and
    // not from the JPEG format.
    EXPECT_EQ(cache.Get(fits).size(), cv::Size(320, 240));
}
