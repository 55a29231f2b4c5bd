// The image buttons' two colour matrices and the faces made with them.
#include "skin/ButtonFaces.h"
#include "skin/ColourMatrix.h"

#include <gtest/gtest.h>

namespace {

// An input colour with the hover and grey colours expected for it, all with straight alpha.
struct MatrixCase {
    QRgb in;
    QRgb hover;
    QRgb grey;
};

// The grey weights 0.3 + 0.59 + 0.11 add up to 1, which is why white stays white. For (240, 20,
// 12) they give 72 + 11.8 + 1.32 = 85.12, so 85.
TEST(ColourMatrix, HoverAndGreyOfSampleColours) {
    const MatrixCase cases[] = {
        // 0 × 1.05 + 12.75 rounds to 13; 255 stays 255 (held).
        {qRgba(0, 0, 0, 255), qRgba(13, 13, 13, 255), qRgba(0, 0, 0, 255)},
        {qRgba(255, 255, 255, 255), qRgba(255, 255, 255, 255), qRgba(255, 255, 255, 255)},
        // 100 × 1.05 + 12.75 = 117.75 -> 118; 0.3 × 100 + 0.59 × 150 + 0.11 × 201 = 140.61 -> 141
        {qRgba(100, 150, 201, 255), qRgba(118, 170, 224, 255), qRgba(141, 141, 141, 255)},
        // held at 255: 240 × 1.05 + 12.75 = 264.75
        {qRgba(240, 20, 12, 255), qRgba(255, 34, 25, 255), qRgba(85, 85, 85, 255)},
        // alpha passes through both
        {qRgba(12, 170, 61, 128), qRgba(25, 191, 77, 128), qRgba(111, 111, 111, 128)},
    };
    for (const MatrixCase& c : cases) {
        EXPECT_EQ(skin::HoverColour(c.in), c.hover) << std::hex << c.in;
        EXPECT_EQ(skin::GreyColour(c.in), c.grey) << std::hex << c.in;
    }
}

class ButtonFaces : public ::testing::Test {
protected:
    void SetUp() override {
        background = QImage(10, 6, QImage::Format_ARGB32_Premultiplied);
        background.fill(QColor(20, 40, 60));
        // Opaque in the middle, transparent in the first column and row.
        picture = QImage(10, 6, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so the first row and column are transparent only
        // because of this fill.
        picture.fill(Qt::transparent);
        for (int y = 1; y < 6; ++y)
            for (int x = 1; x < 10; ++x)
                picture.setPixel(x, y, qRgba(10 * x, 200 - 20 * y, 90, 255));
        // Opaque pixels all differ, so a shifted or mirrored face would show: (3, 2), for example,
        // is (30, 160, 90).
        faces = skin::MakeButtonFaces(background, picture);
    }
    // Converts first, so that colours are compared with straight alpha whatever format a face is
    // stored in.
    static QRgb At(const QImage& image, int x, int y) {
        return image.convertToFormat(QImage::Format_ARGB32).pixel(x, y);
    }
    QImage background, picture;
    skin::ButtonFaceSet faces;
};

TEST_F(ButtonFaces, EachFaceFromTheBackgroundAndThePicture) {
    ASSERT_FALSE(faces.IsNull());
    // Where the picture is transparent every face shows the background.
    for (const QImage* face : {&faces.standard, &faces.hover, &faces.grey})
        EXPECT_EQ(At(*face, 0, 0), qRgb(20, 40, 60));
    for (int y = 1; y < 6; ++y)
        for (int x = 1; x < 10; ++x) {
            const QRgb standard = At(faces.standard, x, y);
            // An opaque pixel hides the background completely, so the picture's colour must come
            // through unchanged. The hover and grey faces are then checked against the matrices
            // applied to that colour.
            EXPECT_EQ(standard, picture.pixel(x, y));
            EXPECT_EQ(At(faces.hover, x, y), skin::HoverColour(standard)) << x << "," << y;
            EXPECT_EQ(At(faces.grey, x, y), skin::GreyColour(standard)) << x << "," << y;
        }
    // Pressed: the same picture one pixel right and down.
    for (int y = 0; y + 1 < 6; ++y)
        for (int x = 0; x + 1 < 10; ++x)
            EXPECT_EQ(At(faces.pressed, x + 1, y + 1), At(faces.standard, x, y)) << x << "," << y;
    // This pixel comes from (0, 0) of the standard face, where the picture is transparent.
    EXPECT_EQ(At(faces.pressed, 1, 1), qRgb(20, 40, 60));
}

TEST_F(ButtonFaces, NoPictureNoFaces) {
    // A valid background alone is not enough: a null picture gives a null set.
    EXPECT_TRUE(skin::MakeButtonFaces(background, QImage()).IsNull());
}

} // namespace
