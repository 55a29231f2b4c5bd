// An RTF document in a QTextBrowser: read-only, selectable, scrollable,
// shown from its start with its pictures.
#include "detect/rtf/RtfView.h"

#include "tests/detect/RtfTestSupport.h"
#include "tests/support/Screenshot.h"

#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

// Several screens of text with two pictures, one near the start.
QByteArray LongDocument() {
    QByteArray png = ImageBytes(TestPicture(120, 80, QColor(40, 120, 200)), "png");
    QByteArray jpeg = ImageBytes(TestPicture(100, 100, QColor(200, 80, 60)), "jpeg");
    QByteArray rtf =
        "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 SimSun;}}"
        "{\\colortbl;\\red30\\green80\\blue140;}\\f0\\pard\\qc\\b\\cf1\\fs36 "
        "\\'cd\\'b7\\'b7\\'a2\\'b5\\'c4\\'bd\\'e1\\'b9\\'b9\\par\\pard\\plain\\fs24\\sa120 "
        "{\\pict\\pngblip\\picwgoal1800\\pichgoal1200 " +
        png.toHex() + "}\\par ";
    for (int i = 0; i < 60; ++i)
        rtf += "Line " + QByteArray::number(i) + " of the hair and scalp text.\\par ";
    rtf += "{\\pict\\jpegblip " + jpeg.toHex() + "}\\par}";
    return rtf;
}

} // namespace

TEST(RtfView, ShowsTheDocumentReadOnlyFromItsStart) {
    QTextBrowser browser;
    browser.resize(500, 300);
    detect::RtfStats stats;
    ASSERT_TRUE(detect::ShowRtf(browser, LongDocument(), &stats));
    EXPECT_EQ(stats.pictures, 2);
    browser.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
    ASSERT_TRUE(SaveScreenshot(&browser, "rtf_view"));

    EXPECT_TRUE(browser.isReadOnly());
    EXPECT_TRUE(browser.textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_TRUE(browser.textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_FALSE(browser.textInteractionFlags() & Qt::TextEditable);
    EXPECT_EQ(browser.textCursor().position(), 0);
    EXPECT_EQ(browser.verticalScrollBar()->value(), 0);
    EXPECT_GT(browser.verticalScrollBar()->maximum(), 0); // more than one screen: it scrolls

    // Typing changes nothing; the text can be selected.
    const QString before = browser.toPlainText();
    browser.setFocus();
    QTest::keyClicks(&browser, "typed");
    QTest::keyClick(&browser, Qt::Key_Delete);
    QTest::keyClick(&browser, Qt::Key_Backspace);
    EXPECT_EQ(browser.toPlainText(), before);
    QTest::keyClick(&browser, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_TRUE(browser.textCursor().hasSelection());
    browser.selectAll();
    EXPECT_EQ(browser.textCursor().selectedText().size(), browser.document()->characterCount() - 1);
}

TEST(RtfView, ANewDocumentReplacesTheOldOne) {
    QTextBrowser browser;
    ASSERT_TRUE(detect::ShowRtf(browser, "{\\rtf1 first}"));
    QPointer<QTextDocument> first = browser.document();
    ASSERT_TRUE(detect::ShowRtf(browser, "{\\rtf1 second}"));
    EXPECT_EQ(browser.toPlainText(), "second");
    EXPECT_TRUE(first.isNull()); // the browser's old document went with it

    // Bytes that are no RTF leave the browser empty.
    EXPECT_FALSE(detect::ShowRtf(browser, "not rtf"));
    EXPECT_TRUE(browser.document()->isEmpty());
    EXPECT_TRUE(browser.isReadOnly());
}
