// The table of accepted USB cameras and the check of a device's id text.

#include "capture/usb/UsbDeviceInfo.h"
#include "capture/usb/UsbIdTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Log {
    std::vector<std::string> lines;
    UsbLogSink Sink() {
        return [this](const std::string& line) { lines.push_back(line); };
    }
};

std::string IdText(const std::string& vendor, const std::string& product) {
    return "usb#vid_" + vendor + "&pid_" + product + "#/dev/video0";
}

struct IdCase {
    const char* vendor;
    const char* product;
    bool accepted;
};

class AcceptedIds : public ::testing::TestWithParam<IdCase> {};

TEST_P(AcceptedIds, PairsAreAcceptedIgnoringCaseAndOnlyAsPairs) {
    const IdCase& c = GetParam();
    Log log;
    EXPECT_EQ(IsAcceptedUsbId(IdText(c.vendor, c.product), UsbIdTable(), log.Sink()), c.accepted);
    if (c.accepted)
        EXPECT_TRUE(log.lines.empty());
    else
        EXPECT_EQ(log.lines, std::vector<std::string>{"DeviceID is wrong"});
}

INSTANTIATE_TEST_SUITE_P(
    BuiltIn, AcceptedIds,
    ::testing::Values(
        IdCase{"AB02", "AB01", true}, IdCase{"1871", "7670", true}, IdCase{"058F", "0362", true},
        IdCase{"058f", "0362", true}, IdCase{"ab02", "ab01", true}, IdCase{"aB02", "Ab01", true},
        // A vendor of one model with the product of another.
        IdCase{"058F", "AB01", false}, IdCase{"1871", "0362", false}, IdCase{"AB02", "7670", false},
        // Unknown models, and ids that are not four characters.
        IdCase{"046d", "0825", false}, IdCase{"058", "0362", false}, IdCase{"", "", false}));

TEST(UsbIdTable, BuiltInPairsFillTheFirstSlotsAndLeaveTheRestEmpty) {
    const UsbIdTable table;
    EXPECT_EQ(table.Slot(0).vendor, "AB02");
    EXPECT_EQ(table.Slot(0).product, "AB01");
    EXPECT_EQ(table.Slot(1).vendor, "1871");
    EXPECT_EQ(table.Slot(2).product, "0362");
    for (int i = 3; i < UsbIdTable::kSlotCount; ++i)
        EXPECT_TRUE(table.Slot(i).vendor.empty() && table.Slot(i).product.empty()) << i;
}

TEST(UsbIdTable, EveryOneOfTheHundredSlotsIsWalked) {
    UsbIdTable table;
    // Fill slots 3 to 99; the last one is reached only by walking them all.
    for (int i = 3; i < UsbIdTable::kSlotCount; ++i) {
        char product[8];
        std::snprintf(product, sizeof product, "%04X", 0x1000 + i);
        ASSERT_TRUE(table.AddPair("CAFE", product)) << i;
    }
    EXPECT_FALSE(table.AddPair("BEEF", "0001")) << "no slot is left";
    Log log;
    EXPECT_TRUE(IsAcceptedUsbId(IdText("cafe", "1063"), table, log.Sink())); // slot 99
    EXPECT_TRUE(IsAcceptedUsbId(IdText("CAFE", "1003"), table, log.Sink())); // slot 3
    EXPECT_FALSE(IsAcceptedUsbId(IdText("CAFE", "1064"), table, log.Sink()));
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(UsbIdTable, EmptySlotsDoNotEndTheWalk) {
    UsbIdTable table;
    ASSERT_TRUE(table.SetSlot(99, "0C45", "6366"));
    Log log;
    EXPECT_TRUE(IsAcceptedUsbId(IdText("0c45", "6366"), table, log.Sink()));
    EXPECT_TRUE(log.lines.empty());
}

TEST(UsbIdTable, AMatchingProductWithAnotherVendorGoesOnToLaterSlots) {
    // Slot 0 holds product AB01 with vendor AB02; a clinic's own model with
    // the same product id and another vendor sits further down.
    UsbIdTable table;
    ASSERT_TRUE(table.AddPair("058F", "AB01"));
    Log log;
    EXPECT_TRUE(IsAcceptedUsbId(IdText("058F", "AB01"), table, log.Sink()));
    EXPECT_TRUE(log.lines.empty());
}

TEST(UsbIdTable, MalformedOrRepeatedPairsFindNoSlot) {
    UsbIdTable table;
    EXPECT_FALSE(table.AddPair("12345", "0001"));
    EXPECT_FALSE(table.AddPair("12G4", "0001"));
    EXPECT_FALSE(table.AddPair("058f", "0362")) << "already accepted";
    EXPECT_FALSE(table.SetSlot(100, "1234", "5678"));
    EXPECT_FALSE(table.SetSlot(-1, "1234", "5678"));
    EXPECT_TRUE(table.SetSlot(0, "", ""));
    Log log;
    EXPECT_FALSE(IsAcceptedUsbId(IdText("AB02", "AB01"), table, log.Sink())) << "slot emptied";
}

TEST(IsAcceptedUsbId, ReadsTheIdsAfterTheFirstLowerCaseWords) {
    const UsbIdTable table;
    Log log;
    // The words themselves are looked for with their case as given.
    EXPECT_FALSE(IsAcceptedUsbId("usb#VID_058F&PID_0362#/dev/video0", table, log.Sink()));
    // The first "vid" of this text is inside "video0": a path before the
    // ids hides them.
    EXPECT_FALSE(IsAcceptedUsbId("/dev/video0#vid_058f&pid_0362", table, log.Sink()));
    // Any separator character will do; the text may end right after an id.
    EXPECT_TRUE(IsAcceptedUsbId("vid:058f pid=0362", table, log.Sink()));
    EXPECT_FALSE(IsAcceptedUsbId("vid_058f&pid", table, log.Sink()));
    EXPECT_FALSE(IsAcceptedUsbId("/dev/video3", table, log.Sink())) << "no USB device";
    EXPECT_EQ(log.lines.size(), 4u);
}

TEST(IsAcceptedUsbId, TheTextBuiltForADeviceHoldsItsPathAndIds) {
    const std::string text = MakeUsbIdText(0x058f, 0x362, "/dev/video0");
    EXPECT_EQ(text, "usb#vid_058f&pid_0362#/dev/video0");
    EXPECT_TRUE(IsAcceptedUsbId(text, UsbIdTable(), {}));
    EXPECT_FALSE(IsAcceptedUsbId(MakeUsbIdText(0x58f, 0xab01, "/dev/video1"), UsbIdTable(), {}));
}

TEST(UsbIdSettings, ExtraPairsComeFromASettingsText) {
    std::vector<std::string> rejected;
    const std::vector<UsbIdPair> pairs =
        ParseUsbIdPairs(" 1b3f:2247, 0C45:6366;abcd:12 zz:zz\t2222:3333 ", &rejected);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[0].vendor, "1b3f");
    EXPECT_EQ(pairs[0].product, "2247");
    EXPECT_EQ(pairs[1].vendor, "0C45");
    EXPECT_EQ(pairs[2].product, "3333");
    EXPECT_EQ(rejected, (std::vector<std::string>{"abcd:12", "zz:zz"}));
    EXPECT_TRUE(ParseUsbIdPairs("").empty());
}

TEST(UsbIdSettings, TheTableTakesTheExtraPairsAndLogsThoseItCannot) {
    Log log;
    const UsbIdTable table =
        MakeUsbIdTable({{"1b3f", "2247"}, {"058F", "0362"}, {"12", "34"}}, log.Sink());
    EXPECT_TRUE(IsAcceptedUsbId(IdText("1B3F", "2247"), table, {}));
    EXPECT_EQ(table.Slot(3).vendor, "1b3f");
    EXPECT_TRUE(table.Slot(4).product.empty());
    EXPECT_EQ(log.lines.size(), 2u);
}

} // namespace
