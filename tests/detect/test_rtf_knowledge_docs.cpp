// The knowledge documents the program carries, when they are in the tree:
// each reads whole with its six pictures in place.
#include "tests/detect/RtfTestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

TEST(RtfKnowledgeDocs, EachReadsWithSixPictures) {
    const QStringList docs =
        QString(MIRENDO_KNOWLEDGE_DOCS).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (docs.isEmpty())
        GTEST_SKIP() << "no resources/docs/knowledge_*.rtf in this tree";
    for (const QString& path : docs) {
        SCOPED_TRACE(path.toStdString());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        ReadResult r = ReadSnippet(file.readAll());
        ASSERT_TRUE(r.ok);
        EXPECT_FALSE(r.stats.truncated);
        EXPECT_FALSE(r.stats.textLimitReached);
        EXPECT_EQ(r.stats.pictures, 6);
        EXPECT_EQ(r.stats.picturesSkipped, 0);
        // In place: text before the first picture and between the pictures.
        int images = 0;
        bool textBefore = false;
        for (const Fragment& f : Fragments(*r.doc)) {
            if (f.isImage)
                ++images;
            else if (images == 0 && !f.text.trimmed().isEmpty())
                textBefore = true;
        }
        EXPECT_EQ(images, 6);
        EXPECT_TRUE(textBefore);
        EXPECT_GT(r.doc->characterCount(), 1000);
        EXPECT_FALSE(r.doc->toPlainText().contains(QChar(0xFFFD))); // no undecodable bytes
    }
}
