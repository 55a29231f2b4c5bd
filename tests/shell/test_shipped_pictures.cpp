// The pictures the program copies into its data folder: every one arrives
// where the windows look for it, as a picture, and none replaces a file an
// operator already has there.
#include "platform/Paths.h"
#include "shell/ShippedPictures.h"
#include "shell/VelarixApp.h"
#include "tests/support/TestDataFolder.h"

#include <QImageReader>
#include <gtest/gtest.h>

namespace {

QSize PictureSize(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    return reader.read().size();
}

} // namespace

class ShippedPicturesTest : public DataFolderTest {};

TEST_F(ShippedPicturesTest, EveryPictureLandsInItsFolder) {
    const std::string root = theApp.ProgramFolder;
    const int written = shell::InstallShippedPictures(root);
    // One problem picture per English type name, "nopicture.bmp", the two
    // default photos and the stand-in photo.
    EXPECT_EQ(written, 20 + 1 + 3);
    const auto problems =
        platform::ListFiles(platform::JoinPath(root, "PreSetting", "image"), ".bmp");
    EXPECT_EQ(problems.size(), 21u);
    for (const std::string& path : problems)
        EXPECT_EQ(PictureSize(path), QSize(320, 240)) << path;

    const char* const photos[] = {"PreSetting/member_image/default.bmp",
                                  "PreSetting/product_image/nopicture.bmp",
                                  "standard/photo/women.bmp"};
    for (const char* photo : photos)
        EXPECT_FALSE(PictureSize(platform::JoinPath(root, photo)).isEmpty()) << photo;
}

TEST_F(ShippedPicturesTest, AFileAlreadyThereIsKept) {
    data_.WriteFile("PreSetting/image/Dry hair.bmp", "the operator's own picture");
    data_.WriteFile("standard/photo/women.bmp", "own photo");
    EXPECT_EQ(shell::InstallShippedPictures(theApp.ProgramFolder), 24 - 2);
    EXPECT_EQ(data_.ReadFile("PreSetting/image/Dry hair.bmp"), "the operator's own picture");
    EXPECT_EQ(data_.ReadFile("standard/photo/women.bmp"), "own photo");
    // A second start finds everything in place.
    EXPECT_EQ(shell::InstallShippedPictures(theApp.ProgramFolder), 0);
}

TEST_F(ShippedPicturesTest, UnwritableFolderWritesNothingAndDoesNotStop) {
    // A file where the folder should be: that folder fails, the others fill.
    data_.WriteFile("PreSetting/image", "not a folder");
    EXPECT_EQ(shell::InstallShippedPictures(theApp.ProgramFolder), 3);
    EXPECT_TRUE(platform::IsRegularFile(data_.File("standard/photo/women.bmp")));
}
