// Entry point of the server tests: no widgets, but an event loop for the
// change notices the listener queues to the test's thread.
#include <QCoreApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::setenv("MIRENDO_LOOPBACK_ONLY", "1", 0);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
