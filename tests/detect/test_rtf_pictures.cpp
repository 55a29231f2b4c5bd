// Pictures of RTF documents: placed in order and at their intended size,
// refused when they are not PNG or JPEG or are too large.
#include "tests/detect/RtfTestSupport.h"

#include "detect/rtf/ImageHeader.h"
#include "detect/rtf/RtfPicture.h"

#include <QTextImageFormat>
#include <QUrl>

#include <gtest/gtest.h>

using detect::ImageKind;
using detect::ReadImageHeader;

namespace {

std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<size_t>(bytes.size())};
}

std::string Pict(const QByteArray& bytes, const char* blip, const std::string& props = "") {
    return "{\\pict\\" + std::string(blip) + props + "\r\n" + HexOf(bytes).toStdString() + "}";
}

std::vector<Fragment> Images(const QTextDocument& doc) {
    std::vector<Fragment> images;
    for (const Fragment& f : Fragments(doc))
        if (f.isImage)
            images.push_back(f);
    return images;
}

QImage Resource(const QTextDocument& doc, const Fragment& f) {
    return doc.resource(QTextDocument::ImageResource, QUrl(f.format.toImageFormat().name()))
        .value<QImage>();
}

} // namespace

TEST(RtfPictures, SixPicturesInPlaceAndInOrder) {
    // Alternating PNG and JPEG of distinct sizes and colours, with text and
    // paragraphs between them.
    const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
    std::string rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}\\f0 ";
    for (int i = 0; i < 6; ++i) {
        QImage image = TestPicture(40 + 10 * i, 30 + 5 * i, colors[i]);
        bool png = i % 2 == 0;
        int goalWidth = (40 + 10 * i) * 15 * 2; // twice the pixel size
        int goalHeight = (30 + 5 * i) * 15 * 2;
        rtf += "text" + std::to_string(i) + " ";
        rtf += "{\\*\\shppict" +
               Pict(ImageBytes(image, png ? "png" : "jpeg"), png ? "pngblip" : "jpegblip",
                    "\\picw" + std::to_string(image.width() * 26) + "\\pich1000\\picwgoal" +
                        std::to_string(goalWidth) + "\\pichgoal" + std::to_string(goalHeight)) +
               "}{\\nonshppict{\\pict\\wmetafile8\\picw10\\pich10 0102030405}}";
        rtf += i == 2 ? "\\par\r\n" : " ";
    }
    rtf += "end}";

    ReadResult r = ReadSnippet(rtf);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.stats.pictures, 6);
    EXPECT_EQ(r.stats.picturesSkipped, 0);

    std::vector<Fragment> fragments = Fragments(*r.doc);
    std::vector<QString> order;
    for (const Fragment& f : fragments)
        order.push_back(f.isImage ? QStringLiteral("[%1]").arg(f.format.toImageFormat().name())
                                  : f.text);
    const std::vector<QString> want = {"text0 ",  "[rtf-picture:1]", " text1 ", "[rtf-picture:2]",
                                       " text2 ", "[rtf-picture:3]", "text3 ",  "[rtf-picture:4]",
                                       " text4 ", "[rtf-picture:5]", " text5 ", "[rtf-picture:6]",
                                       " end"};
    EXPECT_EQ(order, want);

    std::vector<Fragment> images = Images(*r.doc);
    ASSERT_EQ(images.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        QTextImageFormat format = images[i].format.toImageFormat();
        EXPECT_DOUBLE_EQ(format.width(), 2.0 * (40 + 10 * i));
        EXPECT_DOUBLE_EQ(format.height(), 2.0 * (30 + 5 * i));
        QImage shown = Resource(*r.doc, images[i]);
        ASSERT_FALSE(shown.isNull());
        EXPECT_EQ(shown.size(), QSize(40 + 10 * i, 30 + 5 * i));
        // The coloured corner, not the white one: the right picture in the right place.
        QColor corner = shown.pixelColor(shown.width() - 2, shown.height() - 2);
        EXPECT_NEAR(corner.red(), colors[i].red(), 40);
        EXPECT_NEAR(corner.green(), colors[i].green(), 40);
        EXPECT_NEAR(corner.blue(), colors[i].blue(), 40);
    }
    EXPECT_EQ(images[2].block, 0);
    EXPECT_EQ(images[3].block, 1);
}

TEST(RtfPictures, ShownSizeFollowsGoalAndScale) {
    const QByteArray png = ImageBytes(TestPicture(80, 40, Qt::blue), "png");
    struct Case {
        std::string props;
        double width, height;
    } cases[] = {
        {"\\picwgoal1500\\pichgoal750", 100, 50},
        {"\\picwgoal1500\\pichgoal750\\picscalex50\\picscaley200", 50, 100},
        {"", 80, 40}, // no goal: the picture's own size
        {"\\picscalex25\\picscaley25", 20, 10},
        {"\\picwgoal600", 40, 20}, // one goal keeps the aspect
        {"\\pichgoal1200", 160, 80},
        {"\\picwgoal999999999\\pichgoal1", 4096, 1}, // hostile goals stay bounded
        {"\\picscalex0\\picscaley-5", 80, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.props);
        ReadResult r = ReadSnippet("{\\rtf1 " + Pict(png, "pngblip", c.props) + "}");
        std::vector<Fragment> images = Images(*r.doc);
        ASSERT_EQ(images.size(), 1u);
        QTextImageFormat f = images[0].format.toImageFormat();
        EXPECT_DOUBLE_EQ(f.width(), c.width);
        EXPECT_DOUBLE_EQ(f.height(), c.height);
    }
}

TEST(RtfPictures, BinaryDataAndFormatsOtherThanTheBlipWord) {
    const QByteArray jpeg = ImageBytes(TestPicture(16, 12, Qt::red), "jpeg");
    // \bin data may hold braces and backslashes; what counts is its length.
    std::string bin = "{\\rtf1 a{\\pict\\jpegblip\\picwgoal240\\pichgoal180\\bin" +
                      std::to_string(jpeg.size()) + " " + jpeg.toStdString() + "}b}";
    ReadResult r = ReadSnippet(bin);
    EXPECT_EQ(r.stats.pictures, 1);
    EXPECT_EQ(r.doc->toPlainText(), QString::fromUtf16(u"a\uFFFCb"));
    ASSERT_EQ(Images(*r.doc).size(), 1u);
    EXPECT_EQ(Resource(*r.doc, Images(*r.doc)[0]).size(), QSize(16, 12));

    // Groups inside a picture hold properties, never its data.
    ReadResult props =
        ReadSnippet("{\\rtf1 {\\pict\\jpegblip{\\*\\picprop{\\sp{\\sn fLine}{\\sv 0}}}"
                    "{\\sp{\\sn abc}}{\\blipuid ffee}" +
                    HexOf(jpeg).toStdString() + "}}");
    EXPECT_EQ(props.stats.pictures, 1);

    // A picture is what its bytes are, whatever the blip word said.
    ReadResult swapped = ReadSnippet("{\\rtf1 " + Pict(jpeg, "pngblip") + "}");
    EXPECT_EQ(swapped.stats.pictures, 1);
}

TEST(RtfPictures, ShapePictureIsPreferredToItsFallback) {
    const QByteArray first = ImageBytes(TestPicture(10, 10, Qt::red), "png");
    const QByteArray second = ImageBytes(TestPicture(20, 20, Qt::blue), "png");
    ReadResult both = ReadSnippet("{\\rtf1 {\\*\\shppict" + Pict(first, "pngblip") +
                                  "}{\\nonshppict" + Pict(second, "pngblip") + "}}");
    ASSERT_EQ(Images(*both.doc).size(), 1u);
    EXPECT_EQ(Resource(*both.doc, Images(*both.doc)[0]).size(), QSize(10, 10));

    // A fallback on its own, or one after text, is shown.
    ReadResult alone = ReadSnippet("{\\rtf1 {\\nonshppict" + Pict(second, "pngblip") + "}}");
    EXPECT_EQ(Images(*alone.doc).size(), 1u);
    ReadResult later = ReadSnippet("{\\rtf1 {\\*\\shppict" + Pict(first, "pngblip") +
                                   "}text{\\nonshppict" + Pict(second, "pngblip") + "}}");
    EXPECT_EQ(Images(*later.doc).size(), 2u);
}

TEST(RtfPictures, PicturesThatCannotBeShownAreSkipped) {
    const QByteArray png = ImageBytes(TestPicture(8, 8, Qt::red), "png");
    QByteArray corrupt = png.left(40) + QByteArray(200, '\x55');
    QByteArray gif = ImageBytes(TestPicture(8, 8, Qt::red), "bmp");
    struct Case {
        const char* name;
        std::string rtf;
    } cases[] = {
        {"metafile",
         "{\\rtf1 a{\\pict\\wmetafile8\\picw100\\pich100 " + HexOf(png).toStdString() + "}b}"},
        {"corrupt png", "{\\rtf1 a" + Pict(corrupt, "pngblip") + "b}"},
        {"bitmap bytes", "{\\rtf1 a" + Pict(gif, "pngblip") + "b}"},
        {"no data", "{\\rtf1 a{\\pict\\pngblip}b}"},
        {"odd digits", "{\\rtf1 a{\\pict\\pngblip 89504}b}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadResult r = ReadSnippet(c.rtf);
        EXPECT_EQ(r.stats.pictures, 0);
        EXPECT_EQ(r.stats.picturesSkipped, 1);
        EXPECT_EQ(r.doc->toPlainText(), "ab");
    }
}

TEST(RtfPictures, LimitsOnPictures) {
    const QByteArray png = ImageBytes(TestPicture(100, 100, Qt::red), "png");
    const std::string three =
        "{\\rtf1 " + Pict(png, "pngblip") + Pict(png, "pngblip") + Pict(png, "pngblip") + "}";
    {
        detect::RtfLimits limits;
        limits.maxPictureBytes = png.size() - 1;
        ReadResult r = ReadSnippet(three, limits);
        EXPECT_EQ(r.stats.pictures, 0);
        EXPECT_EQ(r.stats.picturesSkipped, 3);
    }
    {
        detect::RtfLimits limits;
        limits.maxPicturePixels = 100 * 100 - 1;
        EXPECT_EQ(ReadSnippet(three, limits).stats.pictures, 0);
    }
    {
        detect::RtfLimits limits;
        limits.maxTotalPicturePixels = 2 * 100 * 100;
        ReadResult r = ReadSnippet(three, limits);
        EXPECT_EQ(r.stats.pictures, 2);
        EXPECT_EQ(r.stats.picturesSkipped, 1);
    }
    {
        detect::RtfLimits limits;
        limits.maxPictures = 1;
        EXPECT_EQ(ReadSnippet(three, limits).stats.pictures, 1);
    }
}

TEST(RtfPictures, HugeSizeInTheHeaderIsRefusedBeforeDecoding) {
    // A real PNG header naming 100000 x 100000 pixels: decoding it would
    // take 40 GB. The header check refuses it.
    QByteArray png = ImageBytes(TestPicture(8, 8, Qt::red), "png");
    QByteArray huge = png;
    const char side[4] = {0x00, 0x01, char(0x86), char(0xA0)};
    huge.replace(16, 4, QByteArray(side, 4));
    huge.replace(20, 4, QByteArray(side, 4));
    detect::ImageHeader header = ReadImageHeader(View(huge));
    EXPECT_EQ(header.kind, ImageKind::Png);
    EXPECT_EQ(header.width, 100000u);
    EXPECT_TRUE(detect::DecodeRtfPicture(View(huge), 4096LL * 4096).isNull());
    ReadResult r = ReadSnippet("{\\rtf1 " + Pict(huge, "pngblip") + "}");
    EXPECT_EQ(r.stats.picturesSkipped, 1);

    // The same for a JPEG's frame header.
    QByteArray jpeg = ImageBytes(TestPicture(8, 8, Qt::red), "jpeg");
    qsizetype sof = jpeg.indexOf("\xFF\xC0");
    ASSERT_GT(sof, 0);
    jpeg[sof + 5] = char(0xFF); // height 65535
    jpeg[sof + 6] = char(0xFF);
    jpeg[sof + 7] = char(0xFF); // width 65535
    jpeg[sof + 8] = char(0xFF);
    EXPECT_EQ(ReadImageHeader(View(jpeg)).height, 65535u);
    EXPECT_TRUE(detect::DecodeRtfPicture(View(jpeg), 4096LL * 4096).isNull());
}

TEST(RtfPictures, ImageHeaders) {
    QByteArray png = ImageBytes(TestPicture(33, 17, Qt::red), "png");
    QByteArray jpeg = ImageBytes(TestPicture(31, 19, Qt::red), "jpeg");
    // A JPEG with a long application segment before its frame header.
    QByteArray withExif =
        jpeg.left(2) + QByteArray("\xFF\xE1\x01\x02", 4) + QByteArray(256, 'x') + jpeg.mid(2);
    struct Case {
        const char* name;
        QByteArray bytes;
        ImageKind kind;
        uint32_t width, height;
    } cases[] = {
        {"png", png, ImageKind::Png, 33, 17},
        {"jpeg", jpeg, ImageKind::Jpeg, 31, 19},
        {"jpeg with app segment", withExif, ImageKind::Jpeg, 31, 19},
        {"png cut in the header", png.left(20), ImageKind::Unknown, 0, 0},
        {"jpeg cut before its frame", jpeg.left(30), ImageKind::Unknown, 0, 0},
        {"jpeg with a segment past the end", QByteArray("\xFF\xD8\xFF\xE0\xFF\xFF", 6),
         ImageKind::Unknown, 0, 0},
        {"jpeg with no length", QByteArray("\xFF\xD8\xFF\xE0\x00\x01\x00", 7), ImageKind::Unknown,
         0, 0},
        {"scan before frame", QByteArray("\xFF\xD8\xFF\xDA\x00\x02", 6), ImageKind::Unknown, 0, 0},
        {"empty", QByteArray(), ImageKind::Unknown, 0, 0},
        {"bmp", ImageBytes(TestPicture(4, 4, Qt::red), "bmp"), ImageKind::Unknown, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        detect::ImageHeader header = ReadImageHeader(View(c.bytes));
        EXPECT_EQ(header.kind, c.kind);
        EXPECT_EQ(header.width, c.width);
        EXPECT_EQ(header.height, c.height);
    }
}
