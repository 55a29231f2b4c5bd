#include "app/Startup.h"
#include "resources/ResourceTable.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <string_view>

namespace {

// The name of the installed desktop entry (and the AppStream id): Wayland
// compositors match the window to its entry and icon by it.
constexpr const char* kDesktopFileName = "org.mirendo.Mirendo";

constexpr const char* kUsage =
    "Usage: mirendo [--data-dir DIR] [--log-stderr] [--sample-data] [--self-check]\n"
    "               [--copy-records-to ADDRESS]\n"
    "Hair and scalp examination with a microscope camera.\n"
    "\n"
    "  --data-dir DIR  keep customers, pictures and settings in DIR (default: the\n"
    "                  program's folder when writable, else $XDG_DATA_HOME/mirendo)\n"
    "  --log-stderr    copy every line of error.log to standard error as well\n"
    "  --sample-data   when the customer register and the product catalogue are\n"
    "                  empty, fill them with a sample customer and sample products\n"
    "                  in the chosen language, marked as samples (the demo does)\n"
    "  --self-check    start, prepare the data folder, open the start page once\n"
    "                  without a display (unless QT_QPA_PLATFORM says otherwise),\n"
    "                  print what was checked and end; exit code 0 when all is well\n"
    "  --copy-records-to ADDRESS\n"
    "                  copy every record of the data folder to the database server at\n"
    "                  ADDRESS (a connection string or URI; the password in ~/.pgpass),\n"
    "                  print what was copied and end; safe to run again\n"
    "  --version       print the version and end\n"
    "  --help, -h      print this help and end\n";

bool HasOption(int argc, char** argv, std::string_view option) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] == option)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // Answered before any window system is needed.
    if (HasOption(argc, argv, "--help") || HasOption(argc, argv, "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (HasOption(argc, argv, "--version")) {
        std::printf("mirendo %s\n", MIRENDO_VERSION);
        return 0;
    }
    if (HasOption(argc, argv, "--self-check") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    QApplication::setApplicationName("Mirendo");
    QApplication::setApplicationVersion(MIRENDO_VERSION);
    QApplication::setOrganizationName("Mirendo");
    QApplication::setDesktopFileName(kDesktopFileName);
    QApplication::setWindowIcon(QIcon(ResourcePixmap(kResAppIcon)));
    return InitInstance(argc, argv);
}
