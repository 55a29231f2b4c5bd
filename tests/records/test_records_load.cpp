// The load run, short: four station processes on one server of the test's
// own, the server stopped and started while they work. Every check of the
// run holds (tests/records/LoadRun.h); the full run is bench_records_load.
#include "tests/records/LoadRun.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(SharedStoreLoad, FourStationsLoseNothingAndAgreeWithTheServer) {
    LoadOptions options;
    options.edits = 120;
    const LoadResult result = RunLoad(options);
    std::printf("%s", DescribeLoad(options, result).c_str());
    EXPECT_TRUE(result.problems.empty()) << result.problems;
    EXPECT_GT(result.storedChanges, 0);
    EXPECT_GT(result.conflicts, 0) << "stations that never met prove nothing";
    EXPECT_EQ(result.listsEqual, options.stations);
    EXPECT_EQ(result.duplicateNumbers, 0);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
