#include "settings/SettingsPage.h"

#include <QPalette>
#include <QWidget>

void SetUpSettingsPage(QWidget* page) {
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
}
