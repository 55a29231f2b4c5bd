// Decoding the camera's MJPEG frames, and refusing pictures too large to be
// a camera's before anything is allocated for them.

#include "capture/JpegDecoder.h"
#include "tests/usb/UsbJpegSamples.h"

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

namespace {

TEST(JpegDecoder, DecodesLikeTheImageLibrary) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(QuarteredPicture(640, 480));
    capture::JpegDecoder decoder;
    ASSERT_TRUE(decoder.Usable());
    cv::Mat picture;
    ASSERT_EQ(decoder.Decode(jpeg.data(), jpeg.size(), picture),
              capture::JpegDecodeResult::Decoded);
    const cv::Mat expected = cv::imdecode(jpeg, cv::IMREAD_COLOR);
    ASSERT_EQ(picture.size(), expected.size());
    ASSERT_EQ(picture.type(), CV_8UC3);
    EXPECT_LE(cv::norm(picture, expected, cv::NORM_INF), 1.0);
}

TEST(JpegDecoder, FramesWithoutHuffmanTablesDecode) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(QuarteredPicture(320, 240));
    const std::vector<uint8_t> bare = WithoutHuffmanTables(jpeg);
    ASSERT_LT(bare.size(), jpeg.size());
    capture::JpegDecoder decoder;
    cv::Mat picture;
    ASSERT_EQ(decoder.Decode(bare.data(), bare.size(), picture),
              capture::JpegDecodeResult::Decoded);
    EXPECT_LE(cv::norm(picture, cv::imdecode(jpeg, cv::IMREAD_COLOR), cv::NORM_INF), 1.0);
}

TEST(JpegDecoder, HugeClaimedSizesAreRefusedBeforeAllocating) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(QuarteredPicture(64, 48));
    capture::JpegDecoder decoder;
    for (auto [width, height] : {std::pair{30000, 30000},
                                 {capture::kMaxPictureSide + 1, 16},
                                 {16, capture::kMaxPictureSide + 1},
                                 {65500, 65500}}) {
        const std::vector<uint8_t> hostile = WithClaimedSize(jpeg, width, height);
        cv::Mat picture;
        EXPECT_EQ(decoder.Decode(hostile.data(), hostile.size(), picture),
                  capture::JpegDecodeResult::TooLarge)
            << width << " x " << height;
        EXPECT_TRUE(picture.empty());
        EXPECT_EQ(picture.data, nullptr);
    }
    // The limit itself is a size a camera may have.
    const std::vector<uint8_t> widest =
        EncodeJpeg(cv::Mat(8, capture::kMaxPictureSide, CV_8UC3, cv::Scalar(10, 20, 30)));
    cv::Mat picture;
    EXPECT_EQ(decoder.Decode(widest.data(), widest.size(), picture),
              capture::JpegDecodeResult::Decoded);
    EXPECT_EQ(picture.cols, capture::kMaxPictureSide);
}

TEST(JpegDecoder, DamagedFramesAreToldApart) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(QuarteredPicture(320, 240));
    capture::JpegDecoder decoder;
    cv::Mat picture;
    const std::vector<uint8_t> garbage(1000, 0x5A);
    EXPECT_EQ(decoder.Decode(garbage.data(), garbage.size(), picture),
              capture::JpegDecodeResult::Invalid);
    EXPECT_EQ(decoder.Decode(jpeg.data(), 0, picture), capture::JpegDecodeResult::Invalid);
    EXPECT_EQ(decoder.Decode(jpeg.data(), 40, picture), capture::JpegDecodeResult::Invalid);
    // A frame cut short still gives a picture (its lower part grey), as a
    // camera's dropped USB packets do.
    EXPECT_EQ(decoder.Decode(jpeg.data(), jpeg.size() * 2 / 3, picture),
              capture::JpegDecodeResult::Decoded);
    EXPECT_EQ(picture.size(), cv::Size(320, 240));
}

TEST(JpegDecoder, ABadFrameDoesNotSpoilTheNextOnes) {
    const std::vector<uint8_t> jpeg = EncodeJpeg(QuarteredPicture(320, 240));
    const std::vector<uint8_t> garbage(1000, 0x5A);
    const std::vector<uint8_t> impossible = WithClaimedSize(jpeg, 65535, 65535);
    const std::vector<uint8_t> zeroWidth = WithClaimedSize(jpeg, 0, 240);
    capture::JpegDecoder decoder;
    for (const std::vector<uint8_t>* bad : {&garbage, &impossible, &zeroWidth}) {
        cv::Mat picture;
        EXPECT_NE(decoder.Decode(bad->data(), bad->size(), picture),
                  capture::JpegDecodeResult::Decoded);
        EXPECT_NE(decoder.Decode(jpeg.data(), jpeg.size() / 3, picture),
                  capture::JpegDecodeResult::TooLarge);
        ASSERT_EQ(decoder.Decode(jpeg.data(), jpeg.size(), picture),
                  capture::JpegDecodeResult::Decoded);
        EXPECT_EQ(picture.size(), cv::Size(320, 240));
    }
}

} // namespace
