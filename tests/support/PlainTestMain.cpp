// Test entry point for codec, library and pure-computation tests: no
// QApplication, so they show that what they test needs none.
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Tests never reach for a camera outside this machine, however started.
    ::setenv("MIRENDO_LOOPBACK_ONLY", "1", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
