#include "detect/ClientPage.h"

#include "skin/SkinnedDialogFrame.h"

#include <QPalette>

namespace detect {

void MakeClientPage(CSkinnedDialogFrame* window) {
    QWidget* client = window->Client();
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, Qt::white);
    client->setPalette(palette);
    client->setAutoFillBackground(true);
}

} // namespace detect
