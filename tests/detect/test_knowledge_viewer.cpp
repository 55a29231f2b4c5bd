// The knowledge viewer with the documents the program carries: the
// document of each language, its six pictures in place, read-only text
// that scrolls from its start, and a window that Enter and Escape do not
// close.
#include "detect/KnowLedgeDlg.h"
#include "detect/KnowledgeDocument.h"
#include "resources/ResourceTable.h"
#include "shell/VelarixApp.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestDataFolder.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <gtest/gtest.h>

namespace {

// Text before each picture, in document order: where the pictures stand.
struct PictureWalk {
    int pictures = 0;
    int picturesWithTextBefore = 0;
    int picturesDecoded = 0;
};

PictureWalk WalkPictures(QTextDocument& doc) {
    PictureWalk walk;
    QString textSince;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) {
                textSince += fragment.text();
                continue;
            }
            ++walk.pictures;
            if (!textSince.trimmed().isEmpty())
                ++walk.picturesWithTextBefore;
            const QString name = fragment.charFormat().toImageFormat().name();
            const QVariant image = doc.resource(QTextDocument::ImageResource, QUrl(name));
            if (!image.value<QImage>().isNull())
                ++walk.picturesDecoded;
            textSince.clear();
        }
    return walk;
}

struct LanguageCase {
    int languageIndex;
    int documentId;
    const char* screenshot; // nullptr: none
};

const LanguageCase kLanguages[] = {
    {0, kResKnowledgeHans, "knowledge_viewer_zh_hans"},
    {1, kResKnowledgeHant, "knowledge_viewer_zh_hant"},
    {2, kResKnowledgeEnglish, "knowledge_viewer_en"},
    {3, kResKnowledgeEnglish, nullptr},
};

} // namespace

TEST(KnowledgeViewer, EachLanguageShowsItsDocument) {
    for (const LanguageCase& c : kLanguages) {
        SCOPED_TRACE(c.languageIndex);
        TestDataFolder data(c.languageIndex);
        CKnowLedgeDlg viewer;
        EXPECT_EQ(viewer.DocumentId(), c.documentId);
        EXPECT_GT(viewer.Text()->document()->characterCount(), 1000);
        if (c.screenshot) {
            viewer.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
            EXPECT_TRUE(SaveScreenshot(&viewer, c.screenshot));
        }
    }
    // Korean readers get the English text.
    EXPECT_EQ(detect::KnowledgeDocumentId(3), detect::KnowledgeDocumentId(2));
}

TEST(KnowledgeViewer, NoLanguageChosenLeavesTheViewerEmpty) {
    TestDataFolder data(-1);
    CKnowLedgeDlg viewer;
    EXPECT_EQ(viewer.DocumentId(), 0);
    EXPECT_TRUE(viewer.Text()->toPlainText().isEmpty());
}

TEST(KnowledgeViewer, SixPicturesInPlaceInEachDocument) {
    for (int language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        TestDataFolder data(language);
        CKnowLedgeDlg viewer;
        const PictureWalk walk = WalkPictures(*viewer.Text()->document());
        EXPECT_EQ(walk.pictures, 6);
        EXPECT_EQ(walk.picturesDecoded, 6);
        // Each picture follows the text it illustrates.
        EXPECT_EQ(walk.picturesWithTextBefore, 6);
    }
}

TEST(KnowledgeViewer, TextIsReadOnlySelectableAndScrollsFromTheStart) {
    TestDataFolder data(2);
    CKnowLedgeDlg viewer;
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    QTextBrowser* text = viewer.Text();
    EXPECT_TRUE(text->hasFocus());
    EXPECT_EQ(text->textCursor().position(), 0);
    EXPECT_EQ(text->verticalScrollBar()->value(), 0);
    EXPECT_GT(text->verticalScrollBar()->maximum(), text->height()); // well over a screen
    EXPECT_FALSE(text->textInteractionFlags() & Qt::TextEditable);
    EXPECT_EQ(text->cursorWidth(), 0); // no text cursor shows

    const QString before = text->toPlainText();
    QTest::keyClicks(text, "typed over");
    QTest::keyClick(text, Qt::Key_Delete);
    QTest::keyClick(text, Qt::Key_Backspace);
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(text->toPlainText(), before);

    QTest::keyClick(text, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(text->textCursor().hasSelection());
    QTest::keyClick(text, Qt::Key_PageDown);
    EXPECT_GT(text->verticalScrollBar()->value(), 0);
}

TEST(KnowledgeViewer, EnterAndEscapeDoNotCloseIt) {
    TestDataFolder data(0);
    CKnowLedgeDlg viewer;
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    QTest::keyClick(&viewer, Qt::Key_Escape);
    QTest::keyClick(&viewer, Qt::Key_Return);
    QTest::keyClick(viewer.Text(), Qt::Key_Escape);
    QTest::keyClick(viewer.Text(), Qt::Key_Enter);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.result(), 0);
}
