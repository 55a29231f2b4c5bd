#include "platform/AtomicFile.h"
#include "platform/Paths.h"
#include "report/BmpPage.h"
#include "tests/support/TestDataFolder.h"

#include <QImage>
#include <cstdint>
#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>

using namespace report;

namespace {

uint32_t U32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                                 static_cast<unsigned char>(b[at + 1]) << 8);
}
unsigned Byte(const std::string& b, size_t at) {
    return static_cast<unsigned char>(b[at]);
}

// A 3 x 2 page with six distinct colours, so every pixel's place shows.
QImage SmallPage(QImage::Format format = QImage::Format_RGB32) {
    QImage page(3, 2, QImage::Format_RGB32);
    page.setPixel(0, 0, qRgb(10, 20, 30));
    page.setPixel(1, 0, qRgb(40, 50, 60));
    page.setPixel(2, 0, qRgb(70, 80, 90));
    page.setPixel(0, 1, qRgb(110, 120, 130));
    page.setPixel(1, 1, qRgb(140, 150, 160));
    page.setPixel(2, 1, qRgb(170, 180, 190));
    return page.convertToFormat(format);
}

} // namespace

TEST(BmpPage, ThreeByTwoPageByteByByte) {
    const std::string b = EncodeBmpPage(SmallPage());
    ASSERT_EQ(b.size(), 54u + 3 * 4 * 2);
    // File header.
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(U32(b, 2), 78u);  // file size
    EXPECT_EQ(U32(b, 6), 0u);   // reserved
    EXPECT_EQ(U32(b, 10), 54u); // pixel offset: no colour table
    // Info header.
    EXPECT_EQ(U32(b, 14), 40u);
    EXPECT_EQ(U32(b, 18), 3u); // width
    EXPECT_EQ(U32(b, 22), 2u); // height, positive: bottom-up
    EXPECT_EQ(U16(b, 26), 1u); // planes
    EXPECT_EQ(U16(b, 28), 32u);
    for (size_t i = 30; i < 54; ++i)
        EXPECT_EQ(Byte(b, i), 0u) << "info header byte " << i;
    // Rows bottom-up, pixels blue, green, red, 0xFF.
    const unsigned want[] = {
        130, 120, 110, 255, 160, 150, 140, 255, 190, 180, 170, 255, // bottom row (y 1)
        30,  20,  10,  255, 60,  50,  40,  255, 90,  80,  70,  255, // top row (y 0)
    };
    for (size_t i = 0; i < std::size(want); ++i)
        EXPECT_EQ(Byte(b, 54 + i), want[i]) << "pixel byte " << i;
}

TEST(BmpPage, EveryRenderFormatGivesTheSameThirtyTwoBitFile) {
    const std::string reference = EncodeBmpPage(SmallPage());
    for (QImage::Format format : {QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied,
                                  QImage::Format_RGB888, QImage::Format_RGB16}) {
        SCOPED_TRACE(static_cast<int>(format));
        // RGB16 loses low bits; compare the header and the layout only.
        const std::string b = EncodeBmpPage(SmallPage(format));
        ASSERT_EQ(b.size(), reference.size());
        EXPECT_EQ(b.substr(0, 54), reference.substr(0, 54));
        if (format != QImage::Format_RGB16) {
            EXPECT_EQ(b, reference);
        }
    }
}

TEST(BmpPage, FileSizeIsHeaderPlusFourBytesPerPixel) {
    struct Case {
        int width, height;
    } cases[] = {{1, 1}, {3, 2}, {5, 7}, {998, 647}, {1009, 646}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        QImage page(c.width, c.height, QImage::Format_RGB32);
        page.fill(Qt::white);
        const std::string b = EncodeBmpPage(page);
        const size_t want = 54u + static_cast<size_t>(c.width) * 4 * c.height;
        EXPECT_EQ(b.size(), want);
        EXPECT_EQ(U32(b, 2), want);
    }
}

TEST(BmpPage, NullPageWritesNothing) {
    TestDataFolder data;
    EXPECT_TRUE(EncodeBmpPage(QImage()).empty());
    EXPECT_FALSE(WriteBmpPage(QImage(), data.File("a.bmp")));
    EXPECT_FALSE(WriteNewBmpPage(QImage(), data.Path(), "a"));
    EXPECT_TRUE(platform::ListFiles(data.Path(), ".bmp").empty());
}

TEST(BmpPage, WrittenFileReadsBackAsThePageAndLeavesNoTemporaryFile) {
    TestDataFolder data;
    const std::string folder = data.File("pages");
    ASSERT_TRUE(platform::MakeDirectory(folder));
    const std::string path = platform::JoinPath(folder, "page.bmp");
    QImage page(40, 30, QImage::Format_RGB32);
    page.fill(qRgb(200, 100, 50));
    page.setPixel(0, 0, qRgb(1, 2, 3)); // top-left stays top-left
    ASSERT_TRUE(WriteBmpPage(page, path));
    // Replaced atomically by a second write.
    page.setPixel(39, 29, qRgb(9, 8, 7));
    ASSERT_TRUE(WriteBmpPage(page, path));
    EXPECT_EQ(platform::ListFiles(folder, ""), std::vector<std::string>{path});

    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, EncodeBmpPage(page));
    const QImage back(QString::fromStdString(path));
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), page);
    const cv::Mat mat = cv::imread(path, cv::IMREAD_COLOR);
    ASSERT_FALSE(mat.empty());
    EXPECT_EQ(mat.at<cv::Vec3b>(0, 0), cv::Vec3b(3, 2, 1));
    EXPECT_EQ(mat.at<cv::Vec3b>(29, 39), cv::Vec3b(7, 8, 9));
}

TEST(BmpPage, NewPagesNeverReplaceAnEarlierOne) {
    TestDataFolder data;
    QImage first(4, 4, QImage::Format_RGB32);
    first.fill(Qt::red);
    QImage second(4, 4, QImage::Format_RGB32);
    second.fill(Qt::blue);
    const auto a = WriteNewBmpPage(first, data.Path(), "report_20240315143005");
    const auto b = WriteNewBmpPage(second, data.Path(), "report_20240315143005");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(platform::FileNameOf(*a), "report_20240315143005.bmp");
    EXPECT_EQ(platform::FileNameOf(*b), "report_20240315143005-2.bmp");
    std::string bytes;
    ASSERT_TRUE(platform::ReadWholeFile(*a, bytes));
    EXPECT_EQ(bytes, EncodeBmpPage(first));
}
