// Decoding the camera's MJPEG frames, and refusing pictures too large to be
// a camera's before anything is allocated for them.

#include "capture/usb/MjpegDecoder.h"
#include "tests/usb/UsbJpegSamples.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

namespace {

TEST(MjpegDecoder, DecodesLikeTheImageLibrary) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(QuarteredPicture(640, 480));
    MjpegDecoder decoder;
    ASSERT_TRUE(decoder.Usable());
    cv::Mat picture;
    ASSERT_EQ(decoder.Decode(jpeg.data(), jpeg.size(), picture), JpegDecodeResult::Decoded);
    const cv::Mat expected = cv::imdecode(jpeg, cv::IMREAD_COLOR);
    ASSERT_EQ(picture.size(), expected.size());
    ASSERT_EQ(picture.type(), CV_8UC3);
    EXPECT_LE(cv::norm(picture, expected, cv::NORM_INF), 1.0);
}

TEST(MjpegDecoder, FramesWithoutHuffmanTablesDecode) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(QuarteredPicture(320, 240));
    const std::vector<uint8_t> bare = WithoutHuffmanTables(jpeg);
    ASSERT_LT(bare.size(), jpeg.size());
    MjpegDecoder decoder;
    cv::Mat picture;
    ASSERT_EQ(decoder.Decode(bare.data(), bare.size(), picture), JpegDecodeResult::Decoded);
    EXPECT_LE(cv::norm(picture, cv::imdecode(jpeg, cv::IMREAD_COLOR), cv::NORM_INF), 1.0);
}

TEST(MjpegDecoder, HugeClaimedSizesAreRefusedBeforeAllocating) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(QuarteredPicture(64, 48));
    MjpegDecoder decoder;
    for (auto [width, height] : {std::pair{30000, 30000},
                                 {kMaxUsbPictureSide + 1, 16},
                                 {16, kMaxUsbPictureSide + 1},
                                 {65500, 65500}}) {
        const std::vector<uint8_t> hostile = WithClaimedSize(jpeg, width, height);
        cv::Mat picture;
        EXPECT_EQ(decoder.Decode(hostile.data(), hostile.size(), picture),
                  JpegDecodeResult::TooLarge)
            << width << " x " << height;
        EXPECT_TRUE(picture.empty());
        EXPECT_EQ(picture.data, nullptr);
    }
    // The limit itself is a size a camera may have.
    const std::vector<uint8_t> widest =
        EncodeJpeg(cv::Mat(8, kMaxUsbPictureSide, CV_8UC3, cv::Scalar(10, 20, 30)));
    cv::Mat picture;
    EXPECT_EQ(decoder.Decode(widest.data(), widest.size(), picture), JpegDecodeResult::Decoded);
    EXPECT_EQ(picture.cols, kMaxUsbPictureSide);
}

TEST(MjpegDecoder, DamagedFramesAreToldApart) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(QuarteredPicture(320, 240));
    MjpegDecoder decoder;
    cv::Mat picture;
    const std::vector<uint8_t> garbage(1000, 0x5A);
    EXPECT_EQ(decoder.Decode(garbage.data(), garbage.size(), picture), JpegDecodeResult::Invalid);
    EXPECT_EQ(decoder.Decode(jpeg.data(), 0, picture), JpegDecodeResult::Invalid);
    EXPECT_EQ(decoder.Decode(jpeg.data(), 40, picture), JpegDecodeResult::Invalid);
    // A frame cut short still gives a picture (its lower part grey), as a
    // camera's dropped USB packets do.
    EXPECT_EQ(decoder.Decode(jpeg.data(), jpeg.size() * 2 / 3, picture), JpegDecodeResult::Decoded);
    EXPECT_EQ(picture.size(), cv::Size(320, 240));
}

TEST(MjpegDecoder, ABadFrameDoesNotSpoilTheNextOnes) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(QuarteredPicture(320, 240));
    const std::vector<uint8_t> garbage(1000, 0x5A);
    const std::vector<uint8_t> impossible = WithClaimedSize(jpeg, 65535, 65535);
    const std::vector<uint8_t> zeroWidth = WithClaimedSize(jpeg, 0, 240);
    MjpegDecoder decoder;
    for (const std::vector<uint8_t>* bad : {&garbage, &impossible, &zeroWidth}) {
        cv::Mat picture;
        EXPECT_NE(decoder.Decode(bad->data(), bad->size(), picture), JpegDecodeResult::Decoded);
        EXPECT_NE(decoder.Decode(jpeg.data(), jpeg.size() / 3, picture),
                  JpegDecodeResult::TooLarge);
        ASSERT_EQ(decoder.Decode(jpeg.data(), jpeg.size(), picture), JpegDecodeResult::Decoded);
        EXPECT_EQ(picture.size(), cv::Size(320, 240));
    }
}

} // namespace
