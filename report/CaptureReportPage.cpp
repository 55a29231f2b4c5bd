#include "report/CaptureReportPage.h"

#include "platform/Log.h"
#include "report/BmpPage.h"
#include "skin/SkinnedDialogFrame.h"

#include <QRegion>
#include <QWidget>

namespace report {

QImage RenderReportPage(QWidget* window, const std::vector<QWidget*>& hidden) {
    if (!window)
        return {};
    // A painted frame is not part of the page: the page is the client area
    // as the window shows it, on the window's own background (the client
    // alone would bring its default grey).
    auto* framed = qobject_cast<CSkinnedDialogFrame*>(window);
    const QRect area = framed ? framed->ClientRect() : window->rect();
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
    QImage page(area.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    window->render(&page, QPoint(), QRegion(area));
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
