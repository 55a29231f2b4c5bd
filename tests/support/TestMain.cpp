// Test entry point: a QApplication exists for every test (widget tests and
// the shell's services need one), headless unless told otherwise.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests never reach for a camera outside this machine, however started.
    if (qEnvironmentVariableIsEmpty("MIRENDO_LOOPBACK_ONLY"))
        qputenv("MIRENDO_LOOPBACK_ONLY", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
