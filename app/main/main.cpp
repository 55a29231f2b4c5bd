#include "app/Startup.h"
#include "resources/ResourceTable.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Mirendo");
    QApplication::setOrganizationName("Mirendo");
    QApplication::setWindowIcon(QIcon(ResourcePixmap(kResAppIcon)));
    return InitInstance(argc, argv);
}
