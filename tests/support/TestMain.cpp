// Test entry point: a QApplication exists for every test (widget tests and
// the shell's services need one), headless unless told otherwise.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // The off-screen platform's own screen is 800 x 800; tests see a
    // full-HD one unless they name another (tests/screens).
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile=" MIRENDO_SOURCE_DIR "/tests/screens/full-hd.json");
    // Tests never reach for a camera outside this machine, however started.
    if (qEnvironmentVariableIsEmpty("MIRENDO_LOOPBACK_ONLY"))
        qputenv("MIRENDO_LOOPBACK_ONLY", "1");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
