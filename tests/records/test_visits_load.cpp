// The visit load run, short: four station processes recording and
// removing visits on one server of the test's own, the server stopped and
// started while they work. Every check of the run holds
// (tests/records/VisitLoadRun.h); the full run is bench_visits_load.
#include "tests/records/VisitLoadRun.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(SharedVisitLoad, FourStationsRecordingAndRemovingLoseNothing) {
    VisitLoadOptions options;
    options.visits = 40;
    const VisitLoadResult result = RunVisitLoad(options);
    std::printf("%s", DescribeVisitLoad(options, result).c_str());
    EXPECT_TRUE(result.problems.empty()) << result.problems;
    EXPECT_GT(result.checkedVisits, 0);
    EXPECT_GT(result.removed, 0);
    EXPECT_GT(result.follow.count, 0) << "no station heard another's visit";
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
