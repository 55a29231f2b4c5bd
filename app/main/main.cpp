#include "app/VelarixApp.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Mirendo");
    QApplication::setOrganizationName("Mirendo");
    return theApp.InitInstance(argc, argv);
}
