// On every screen of the album (full HD, 1366 x 768, full HD at a scale of
// 2) a tool window fits the available area, scrolls its page where the
// screen is smaller than the page, and saves and renders the page at the
// same size as anywhere else: the page is the client at its design size.
#include "platform/PictureHeader.h"
#include "session/ExamSession.h"
#include "shell/DialogUnits.h"
#include "tests/tools/ToolTestSupport.h"
#include "tools/HairDensityDlg.h"
#include "tools/HairOffDlg.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <fstream>
#include <sstream>

namespace {

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class PageOnThisScreen : public ToolTest {};

} // namespace

TEST_F(PageOnThisScreen, KeepsItsSizeWhereTheWindowScrolls) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    SelectPicture(ScalpPicture(640, 480, 7), "2024-03-15 14-20-05.jpg");
    CHairDensity w(*session_);
    w.show();
    const QSize design = shell::DluSize(673, 431);
    EXPECT_EQ(w.ClientSize(), design);
    EXPECT_TRUE(available.contains(w.frameGeometry()));
    // The frame scrolls exactly where the screen is too small for it.
    const bool tooSmall = available.width() < w.ClientSize().width() + 8 ||
                          available.height() < w.ClientSize().height() + 31;
    EXPECT_EQ(w.ClientScrolls(), tooSmall) << available.width() << "x" << available.height();

    ASSERT_TRUE(w.MarkAt(w.Mapping().Frame().center()));
    EXPECT_EQ(w.Page().Render().size(), design);
    w.OnSave();
    ASSERT_EQ(session_->Pages().size(), 1u);
    const platform::PictureHeader page =
        platform::ReadPictureHeader(ReadBytes(session_->Pages()[0].path));
    EXPECT_EQ(page.kind, platform::PictureKind::Bmp);
    EXPECT_EQ(int(page.width), design.width());
    EXPECT_EQ(int(page.height), design.height());
}

// The tallest tool: scrolled to its bottom on a small screen, its page is
// still the whole page from the top.
TEST_F(PageOnThisScreen, RendersWholeWhateverIsScrolledIntoView) {
    SelectPicture(ScalpPicture(640, 480, 8), "2024-03-15 14-21-05.jpg");
    CHairOffDlg w(*session_);
    w.show();
    const QImage before = w.Page().Render();
    if (auto* scroller = w.findChild<QScrollArea*>("clientScroller")) {
        EXPECT_TRUE(w.ClientScrolls());
        // Scrolled to the far corner, as the operator would.
        scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->maximum());
        scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
        EXPECT_NE(w.Client()->pos(), QPoint(0, 0));
    } else {
        EXPECT_FALSE(w.ClientScrolls());
    }
    const QImage after = w.Page().Render();
    EXPECT_EQ(after.size(), w.ClientSize());
    EXPECT_EQ(after, before);
}
