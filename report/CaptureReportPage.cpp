#include "report/CaptureReportPage.h"

#include "platform/Log.h"
#include "report/BmpPage.h"
#include "skin/SkinnedDialogFrame.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QRegion>
#include <QScrollBar>
#include <QTextDocument>
#include <QWidget>

#include <memory>

namespace report {

namespace {

// Pixels the laid-out text may differ from the box's own layout by.
constexpr int kLayoutSlack = 2;

// The room the text of `box` has without a scroll bar: its viewport (inside
// the frame and the style's padding) and the scroll bar's width, if shown.
QSize TextRoom(const QPlainTextEdit* box) {
    QSize room = box->viewport()->size();
    if (box->verticalScrollBar()->isVisibleTo(box))
        room.rwidth() += box->verticalScrollBar()->width();
    return room;
}

// Whether the whole text of `box`, laid out at `font` with the box's
// document margin, fits that room.
bool FitsAt(const QPlainTextEdit* box, const QFont& font) {
    const QSize room = TextRoom(box);
    QTextDocument probe;
    probe.setDocumentMargin(box->document()->documentMargin());
    probe.setDefaultFont(font);
    probe.setPlainText(box->toPlainText());
    probe.setTextWidth(room.width());
    return probe.size().height() <= room.height() - kLayoutSlack;
}

// A text box set for the page while it lives: its whole text at the font
// that fits, no scroll bar, from the top; as it was on the screen after.
class WholeTextOnPage {
public:
    explicit WholeTextOnPage(QPlainTextEdit* box)
        : box_(box), font_(box->font()), policy_(box->verticalScrollBarPolicy()),
          scrolled_(box->verticalScrollBar()->value()) {
        box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box_->setFont(WholeTextFont(box_));
        box_->verticalScrollBar()->setValue(0);
    }
    ~WholeTextOnPage() {
        box_->setFont(font_);
        box_->setVerticalScrollBarPolicy(policy_);
        box_->verticalScrollBar()->setValue(scrolled_);
    }
    WholeTextOnPage(const WholeTextOnPage&) = delete;
    WholeTextOnPage& operator=(const WholeTextOnPage&) = delete;

private:
    QPlainTextEdit* box_;
    QFont font_;
    Qt::ScrollBarPolicy policy_;
    int scrolled_;
};

} // namespace

QFont WholeTextFont(const QPlainTextEdit* box) {
    QFont font = box->font();
    if (FitsAt(box, font))
        return font;
    int size = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
    while (size > 1) {
        font.setPixelSize(--size);
        if (FitsAt(box, font))
            break;
    }
    return font;
}

QImage RenderReportPage(QWidget* window, const std::vector<QWidget*>& hidden) {
    if (!window)
        return {};
    // A painted frame is not part of the page: the page is the whole client
    // area (also where a small screen scrolls it), on the window's white
    // (the client's own background would bring its default grey).
    auto* framed = qobject_cast<CSkinnedDialogFrame*>(window);
    QWidget* source = framed ? framed->Client() : window;
    const QRect area = source->rect();
    if (area.isEmpty())
        return {};
    std::vector<QWidget*> shownAgain;
    for (QWidget* w : hidden)
        if (w && !w->isHidden()) {
            w->hide();
            shownAgain.push_back(w);
        }
    // No text cursor or focus frame on the page.
    QWidget* focused = window->focusWidget();
    if (focused)
        focused->clearFocus();
    // Every line of every text box, however far the screen scrolls it.
    std::vector<std::unique_ptr<WholeTextOnPage>> wholeTexts;
    for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>())
        if (box->isVisibleTo(window) && !FitsAt(box, box->font()))
            wholeTexts.push_back(std::make_unique<WholeTextOnPage>(box));
    QImage page(area.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    source->render(&page, QPoint(), QRegion(area),
                   framed ? QWidget::DrawChildren
                          : QWidget::DrawWindowBackground | QWidget::DrawChildren);
    wholeTexts.clear();
    for (QWidget* w : shownAgain)
        w->show();
    if (focused && focused->isVisible())
        focused->setFocus(Qt::OtherFocusReason);
    return page;
}

bool CaptureReportPage(QWidget* window, const std::string& path,
                       const std::vector<QWidget*>& hidden) {
    const QImage page = RenderReportPage(window, hidden);
    if (WriteBmpPage(page, path))
        return true;
    platform::Log(platform::LogLevel::Error, "file", "cannot write the report page " + path);
    return false;
}

} // namespace report
