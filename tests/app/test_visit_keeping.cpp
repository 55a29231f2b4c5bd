// Each examination of a registered customer is kept in the customer
// database; a walk-in customer's is not.
#include "app/VisitKeeping.h"
#include "records/RecordFiles.h"
#include "shell/VelarixApp.h"
#include "tests/support/TestDataFolder.h"

#include <gtest/gtest.h>

namespace {

CustomerRecord Registered() {
    CustomerRecord c;
    c.Number = "24010510300077";
    c.Name = "Zhou Min";
    return c;
}

class VisitKeepingTest : public DataFolderTest {};

} // namespace

TEST_F(VisitKeepingTest, ARegisteredCustomersExaminationsAreKeptAWalkInsAreNot) {
    app::VisitKeeping keeping;
    for (int exam = 0; exam < 2; ++exam) {
        session::ExamSession session(Registered(), true, theApp.GuestImageRoot);
        auto recorder = keeping.Record(session);
        ASSERT_NE(recorder, nullptr);
        // The second examination knows the first.
        EXPECT_EQ(session.EarlierVisits().size(), static_cast<size_t>(exam));
        session.AddSnapshot("/exam" + std::to_string(exam) + ".bmp", "crown");
    }
    {
        session::ExamSession walkIn(CustomerRecord{}, false, theApp.GuestImageRoot);
        EXPECT_EQ(keeping.Record(walkIn), nullptr);
    }
    auto store = records::OpenVisitStore();
    ASSERT_NE(store, nullptr);
    const auto visits = store->VisitsOf(Registered().Number);
    ASSERT_TRUE(visits.Ok());
    ASSERT_EQ(visits.value.size(), 2u);
    EXPECT_EQ(visits.value[0].pictures.at(0).path, "/exam1.bmp");
    EXPECT_NE(visits.value[1].ended, 0);
    EXPECT_TRUE(store->VisitsOf("").value.empty());
}
