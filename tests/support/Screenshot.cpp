/*
 * Shows the widget if needed, lets pending events such as layout run, and grabs its pixels; the
 * result depends on the grab, not on saving.
 */
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

bool SaveScreenshot(QWidget* widget, const QString& name) {
    if (!widget->isVisible())
        widget->show();
    QApplication::processEvents();
    QPixmap shot = widget->grab();
    if (shot.isNull())
        return false;
    QString folder = qEnvironmentVariable("MIRENDO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        shot.save(QDir(folder).filePath(name + ".png"));
    }
    return true;
}
