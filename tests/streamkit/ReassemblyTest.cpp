// Frame reassembly and acknowledgement records, driven fragment by fragment
// on a session whose threads stay idle (never started).
#include "LinkTestSupport.h"

#include "streamkit/JpegHeader.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace linktest;
using namespace streamkit;

namespace {

// The handler gets only a pointer, not a length, so whatever sizes it needs must come from the
// datagram's own bytes.
void Feed(stream_ctx* ctx, const Bytes& d) {
    handle_mcu_msg_frag(ctx, d.data());
}

// Sends the fragments in the order AllFragments returns them, always as a 640 x 360 picture. The
// floor id travels in each of them, and the tests read it back as ctx->floor_id.
void FeedFrame(stream_ctx* ctx, uint64_t id, const Bytes& scan, uint8_t quality = 75,
               uint64_t floorId = 0) {
    for (const Bytes& f : AllFragments(id, scan, 640, 360, quality, floorId))
        Feed(ctx, f);
}

// Ids in the delivery queue, oldest first.
std::vector<uint64_t> QueuedIds(const stream_ctx* ctx) {
    std::vector<uint64_t> ids;
    // The queue is a ring of three entries, so the index wraps: with queue_read 2 and queue_count
    // 2 this reads entries 2 and 0.
    for (int k = 0; k < ctx->queue_count; ++k)
        ids.push_back(ctx->queue[(ctx->queue_read + k) % 3].frame_id);
    return ids;
}

// As the delivery thread does: the oldest entry taken out of the queue,
// and kept as the one being delivered while `delivering` holds.
int TakeOut(stream_ctx* ctx, bool delivering) {
    // All three queue fields change under one lock, so no other holder sees a count that disagrees
    // with the read index. Call it only with something queued, because nothing here stops the
    // count from going below zero.
    pthread_mutex_lock(&ctx->queue_lock);
    const int index = ctx->queue_read;
    ctx->queue_read = (index + 1) % 3;
    ctx->queue_count -= 1;
    // The entry's index marks it as reserved, and -1 says that no entry is being delivered. The
    // picture bytes stay where they are in either case.
    ctx->queue_delivering = delivering ? index : -1;
    pthread_mutex_unlock(&ctx->queue_lock);
    return index;
}

Bytes FromHex(const std::string& hex) {
    Bytes out;
    // Testing i + 1 keeps the comparison valid for an empty string, where size() - 1 would wrap
    // around, and ignores an odd digit at the end.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

// Returns a reference to the live slot, so values read through it change with the next Feed. Copy
// the slot to compare before and after.
const frame_slot& Slot(const stream_ctx* ctx, int i) {
    return ctx->frame_slots[i];
}

// The session guard provides ctx, so the pointer is valid only as long as the guard lives. Members
// are destroyed in reverse order: the camera socket goes first, then the session. Each test calls
// Open itself with an address of its own.
struct ReassemblyTest : ::testing::Test {
    const char* address = nullptr;
    std::unique_ptr<SessionGuard> session;
    std::unique_ptr<CameraSocket> camera;
    stream_ctx* ctx = nullptr;
    void Open(const char* a) {
        address = a;
        // On a second Open the new guard is built before the old one is destroyed, so two sessions
        // exist for a moment. That is why a test that reopens passes a different address.
        session = std::make_unique<SessionGuard>(a);
        camera = std::make_unique<CameraSocket>(a);
        ctx = session->ctx;
        ASSERT_TRUE(ctx && camera->Ok());
    }
    // Builds an ACK with `skip` and returns what the camera received.
    Ack SendAck(int skip, int* count = nullptr) {
        const int n = build_send_ack(ctx, skip);
        if (count)
            *count = n;
        auto d = camera->ReceiveType(kTypeAck, 1000);
        EXPECT_TRUE(d);
        auto a = d ? ParseAck(*d) : std::nullopt;
        EXPECT_TRUE(a);
        if (a) {
            // The return value of build_send_ack is the number of records, so it must match what
            // the camera side parses out of the datagram.
            EXPECT_EQ(a->records.size(), size_t(n));
        }
        // A missing or malformed ACK gives an empty one, so the callers' checks on records.size()
        // fail before a record is indexed.
        return a ? *a : Ack{};
    }
};

} // namespace

// Frame ids start at 1 and map to slot (id - 1) % 4. 3000 bytes make three fragments, so one
// fragment each leaves the four slots receiving.
TEST_F(ReassemblyTest, FramesOneToFourOpenSlotsZeroToThree) {
    Open("127.0.4.1");
    for (uint64_t id = 1; id <= 4; ++id)
        Feed(ctx, Fragment(id, 0, Pattern(3000)));
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(Slot(ctx, s).state, SLOT_RECEIVING);
        EXPECT_EQ(Slot(ctx, s).frame_id, uint64_t(s + 1));
    }
    EXPECT_EQ(ctx->link_up, 1u);
    EXPECT_EQ(ctx->last_frag_slot, 3);
    EXPECT_EQ(ctx->max_frame_id, 4u);
}

// Frames 1 and 5 share slot 0, since (5 - 1) % 4 is 0. A newer frame may not take the slot while
// the older one is incomplete, or the fragments of both would mix in one buffer.
TEST_F(ReassemblyTest, FrameFiveWaitsForFrameOne) {
    Open("127.0.4.2");
    const Bytes scan = Pattern(3000);
    Feed(ctx, Fragment(1, 0, scan));
    // A copy by value, needed because Slot returns a reference that would follow later changes.
    const frame_slot before = Slot(ctx, 0);
    // Frame 5 while frame 1 is still being received: dropped.
    Feed(ctx, Fragment(5, 0, scan));
    Feed(ctx, Fragment(5, 1, scan));
    EXPECT_EQ(Slot(ctx, 0).frame_id, 1u);
    EXPECT_EQ(Slot(ctx, 0).state, SLOT_RECEIVING);
    // Fragment 1 of frame 5 would have set a second bit here if it had been stored for the frame
    // in this slot.
    EXPECT_EQ(std::memcmp(Slot(ctx, 0).bitmap, before.bitmap, sizeof before.bitmap), 0);
    // A dropped fragment still raises the highest id seen. The acknowledgement records depend on
    // this, as ReadyRecordsForSlotsLeftBehind shows.
    EXPECT_EQ(ctx->max_frame_id, 5u);
    EXPECT_EQ(ctx->last_frag_slot, 0);
    // Frame 1 completes and goes to the queue; now frame 5 opens slot 0.
    Feed(ctx, Fragment(1, 1, scan));
    Feed(ctx, Fragment(1, 2, scan));
    EXPECT_EQ(Slot(ctx, 0).state, SLOT_DELIVERED);
    EXPECT_EQ(QueuedIds(ctx), (std::vector<uint64_t>{1}));
    Feed(ctx, Fragment(5, 0, scan));
    EXPECT_EQ(Slot(ctx, 0).frame_id, 5u);
    EXPECT_EQ(Slot(ctx, 0).state, SLOT_RECEIVING);
    // A frame more than four ahead of its slot never opens it.
    Feed(ctx, Fragment(10, 0, scan));
    EXPECT_EQ(Slot(ctx, 1).frame_id, 0u);
    EXPECT_EQ(Slot(ctx, 1).state, SLOT_FREE);
}

// Delivery follows next_deliver_id, not the order of completion. Frame 3 completes first but stays
// in its slot until frame 2 is done, and that one last fragment then releases both.
TEST_F(ReassemblyTest, LaterFrameWaitsForAnOlderOneThenBothGoInOrder) {
    Open("127.0.4.3");
    const Bytes scan = Pattern(2500);
    FeedFrame(ctx, 1, scan);
    EXPECT_EQ(QueuedIds(ctx), (std::vector<uint64_t>{1}));
    // Takes frame 1 out so that the later queue checks see only frames 2 and 3.
    TakeOut(ctx, false);
    Feed(ctx, Fragment(2, 0, scan));
    FeedFrame(ctx, 3, scan);
    EXPECT_EQ(Slot(ctx, 2).state, SLOT_COMPLETE);
    EXPECT_TRUE(QueuedIds(ctx).empty());
    EXPECT_EQ(ctx->next_deliver_id, 2u);
    Feed(ctx, Fragment(2, 1, scan));
    Feed(ctx, Fragment(2, 2, scan));
    EXPECT_EQ(QueuedIds(ctx), (std::vector<uint64_t>{2, 3}));
    EXPECT_EQ(Slot(ctx, 1).state, SLOT_DELIVERED);
    EXPECT_EQ(Slot(ctx, 2).state, SLOT_DELIVERED);
    EXPECT_EQ(ctx->next_deliver_id, 4u);
    // The slot cursor moves together with the id: frame 4 belongs in slot 3.
    EXPECT_EQ(ctx->next_deliver_slot, 3);
}

// At most two frames wait although the ring has three entries. The third frame therefore pushes
// out frame 1 and the two newest remain.
TEST_F(ReassemblyTest, FullQueueDropsItsOldestFrame) {
    Open("127.0.4.4");
    for (uint64_t id = 1; id <= 3; ++id)
        FeedFrame(ctx, id, Pattern(1500, uint8_t(id)));
    EXPECT_EQ(ctx->queue_count, 2);
    EXPECT_EQ(QueuedIds(ctx), (std::vector<uint64_t>{2, 3}));
    const frame_entry& e = ctx->queue[ctx->queue_read];
    // Each entry is a 605-byte JPEG header, the scan data and a two-byte end marker, here 2107
    // bytes in all.
    EXPECT_EQ(e.jpeg_len, 605u + 1500u + 2u);
    EXPECT_EQ(e.jpeg[605], Pattern(1500, 2)[0]);
}

// While one entry is reserved through queue_delivering, new frames have to share the other two.
// The checks compare whole pictures, because a wrong write would damage the bytes without changing
// any index.
TEST_F(ReassemblyTest, EntryBeingDeliveredIsNeverOverwritten) {
    Open("127.0.4.18");
    FeedFrame(ctx, 1, Pattern(1500, 1));
    const int delivering = TakeOut(ctx, true); // frame 1, being handed over
    for (uint64_t id = 2; id <= 5; ++id)
        FeedFrame(ctx, id, Pattern(1500, uint8_t(id)));
    // The newest two wait; the frame being delivered is untouched.
    EXPECT_EQ(QueuedIds(ctx), (std::vector<uint64_t>{4, 5}));
    // With two entries waiting and one reserved, the write index has come round to the reserved
    // entry. The next frame must not be written there before queue_delivering is cleared.
    EXPECT_EQ(ctx->queue_write, delivering);
    const frame_entry& d = ctx->queue[delivering];
    EXPECT_EQ(d.frame_id, 1u);
    EXPECT_EQ(Bytes(d.jpeg + 605, d.jpeg + 605 + 1500), Pattern(1500, 1));
    for (uint64_t id : QueuedIds(ctx)) {
        // Turns the id into a place in the ring: frame 4 is the oldest, at offset 0, and frame 5
        // is at offset 1.
        const frame_entry& e = ctx->queue[(ctx->queue_read + int(id) - 4) % 3];
        EXPECT_EQ(Bytes(e.jpeg + 605, e.jpeg + 605 + 1500), Pattern(1500, uint8_t(id)));
    }
    // Delivered: the ring goes on behind it.
    ctx->queue_delivering = -1;
    // Nothing is reserved now, so frame 6 can go in and the oldest waiting frame, 4, is dropped as
    // usual.
    FeedFrame(ctx, 6, Pattern(1500, 6));
    EXPECT_EQ(QueuedIds(ctx), (std::vector<uint64_t>{5, 6}));
}

// The fragment count is size / 1024 + 1, so an exact multiple gets an extra, empty fragment: 2048
// / 1024 + 1 = 3. The frame is complete only when that one has arrived too.
TEST_F(ReassemblyTest, Size2048ComesAsThreeFragmentsAnd2655Bytes) {
    Open("127.0.4.5");
    const Bytes scan = Pattern(2048, 9);
    const auto frags = AllFragments(1, scan);
    ASSERT_EQ(frags.size(), 3u);
    EXPECT_EQ(frags[2].size(), 56u); // the last carries no data
    for (const Bytes& f : frags)
        Feed(ctx, f);
    ASSERT_EQ(ctx->queue_count, 1);
    const frame_entry& e = ctx->queue[ctx->queue_read];
    ASSERT_EQ(e.jpeg_len, 2655u);
    EXPECT_EQ(Bytes(e.jpeg, e.jpeg + 605 - 0).size(), 605u);
    EXPECT_EQ(Bytes(e.jpeg + 605, e.jpeg + 605 + 2048), scan);
    // The end marker FF D9 follows the scan directly, at 605 + 2048 = 2653.
    EXPECT_EQ(e.jpeg[2653], 0xFF);
    EXPECT_EQ(e.jpeg[2654], 0xD9);
    EXPECT_EQ(std::memcmp(e.jpeg, jpeg_header_640x360_Q75, 605), 0);
    EXPECT_EQ(e.quality, 75);
}

TEST_F(ReassemblyTest, FragmentsThatDoNotFitAreDropped) {
    Open("127.0.4.6");
    const Bytes scan = Pattern(3000);
    FragHeader h;
    h.frameId = 1;
    h.count = 3;
    h.dataSize = 3000;
    h.quality = 75;
    // Each row breaks one rule. Fragment i starts at i * 1024, so index 2 ends at 3072, past 2100,
    // and index 3 starts at 3072, already past it. 1047970 bytes do fit in 1024 fragments, so
    // there it is the buffer that is too small. In the last row a full 1024-byte fragment is due
    // but only 1000 bytes come.
    struct Case {
        const char* what;
        uint32_t index, count, size;
        size_t payload;
    } cases[] = {
        {"index equal to count", 3, 3, 3000, 0},
        {"more than 1024 fragments", 0, 1025, 1047000, 1024},
        {"data above the buffer", 0, 1024, 1047970, 1024},
        {"bytes past the data size", 2, 4, 2100, 1024},
        {"last fragment past the data size", 3, 4, 2100, 52},
        {"datagram shorter than its fragment", 0, 3, 3000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.index = c.index;
        h.count = c.count;
        h.dataSize = c.size;
        Feed(ctx, RawFragment(h, Bytes(c.payload, 0x33)));
        EXPECT_EQ(Slot(ctx, 0).state, SLOT_FREE);
        // A refused fragment must not count as a sign of a working link either.
        EXPECT_EQ(ctx->link_up, 0u);
    }
    // The right fragment opens the slot.
    Feed(ctx, Fragment(1, 2, scan));
    // Fragment 2 opens the slot as well as fragment 0 would; the order of arrival does not matter.
    EXPECT_EQ(Slot(ctx, 0).state, SLOT_RECEIVING);
}

TEST_F(ReassemblyTest, SideDataOnlyFromFragmentZeroAndAtMost32Bytes) {
    Open("127.0.4.7");
    const Bytes scan = Pattern(2000);
    // Side data that is too long is dropped whole, not cut: 33 bytes store 0. Eight bytes sent
    // with fragment 1 are ignored because of where they came.
    struct Case {
        uint64_t id;
        uint32_t sideFrag;
        size_t sideLen;
        uint16_t stored;
    } cases[] = {{1, 0, 32, 32}, {2, 0, 33, 0}, {3, 1, 8, 0}, {4, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Bytes side = Pattern(c.sideLen, 100);
        Feed(ctx, Fragment(c.id, 0, scan, 640, 360, 75, 0, c.sideFrag == 0 ? side : Bytes{}));
        Feed(ctx, Fragment(c.id, 1, scan, 640, 360, 75, 0, c.sideFrag == 1 ? side : Bytes{}));
        // Same slot as (id - 1) % 4, written so that nothing goes below zero: id 4 gives 7 % 4 =
        // 3.
        const frame_slot& s = Slot(ctx, int((c.id + 3) % 4));
        EXPECT_EQ(s.side_len, c.stored);
        if (c.stored) {
            EXPECT_EQ(Bytes(s.side, s.side + c.stored), side);
        }
    }
    // Side data that points outside the datagram is ignored.
    FragHeader h;
    // Frame 5 reuses slot 0, where frame 1 left 32 bytes of side data, so the final check also
    // shows that the old length does not survive.
    h.frameId = 5;
    h.count = 1;
    h.dataSize = 10;
    h.quality = 75;
    Bytes d = RawFragment(h, Bytes(10, 1), Bytes(4, 7));
    // Bytes 54 and 55 hold the offset of the side data. The datagram has 56 + 10 + 4 = 70 bytes,
    // so four bytes from offset 68 would end at 72.
    PutU16(d.data() + 54, uint16_t(d.size() - 2)); // runs 2 bytes past the end
    ctx->queue_count = 0;
    Feed(ctx, d);
    // Only the side data is refused; the frame itself is still taken.
    EXPECT_EQ(Slot(ctx, 0).frame_id, 5u);
    EXPECT_EQ(Slot(ctx, 0).side_len, 0);
}

TEST_F(ReassemblyTest, RealSizeAndQualityGoIntoTheHeader) {
    Open("127.0.4.8");
    const Bytes scan = Pattern(5000);
    for (const Bytes& f : AllFragments(1, scan, 1280, 720, 75))
        Feed(ctx, f);
    ASSERT_EQ(ctx->queue_count, 1);
    const frame_entry& e = ctx->queue[ctx->queue_read];
    uint8_t expected[605];
    ASSERT_TRUE(BuildJpegHeader(75, 1280, 720, expected));
    EXPECT_EQ(Bytes(e.jpeg, e.jpeg + 605), Bytes(expected, expected + 605));
    // The header stores height before width, each with the high byte first, as JPEG requires.
    EXPECT_EQ((e.jpeg[145] << 8) | e.jpeg[146], 720);
    EXPECT_EQ((e.jpeg[147] << 8) | e.jpeg[148], 1280);
    // Skips the two-byte start marker and compares the quantisation tables, which depend on the
    // quality and not on the picture size.
    EXPECT_EQ(std::memcmp(e.jpeg + 2, jpeg_header_640x360_Q75 + 2, 138), 0); // Q75 tables
}

// The only fragment is both first and last, so this single call has to store the data, add the end
// marker and queue the frame.
TEST_F(ReassemblyTest, FrameOfOneFragmentCompletesAtOnceWithItsEndMarker) {
    Open("127.0.4.9");
    const Bytes scan = Pattern(700);
    Feed(ctx, Fragment(1, 0, scan));
    EXPECT_EQ(Slot(ctx, 0).state, SLOT_DELIVERED);
    ASSERT_EQ(ctx->queue_count, 1);
    const frame_entry& e = ctx->queue[ctx->queue_read];
    ASSERT_EQ(e.jpeg_len, 605u + 700u + 2u);
    EXPECT_EQ(e.jpeg[605 + 700], 0xFF);
    EXPECT_EQ(e.jpeg[605 + 701], 0xD9);
    EXPECT_EQ(Bytes(e.jpeg + 605, e.jpeg + 1305), scan);
}

// No header can be built for quality 7, so the frame is counted as corrupt and not queued. It must
// still count as passed and move next_deliver_id on, or every later frame would wait behind it.
TEST_F(ReassemblyTest, FrameOfUnknownQualityIsPassedButNeverQueued) {
    Open("127.0.4.10");
    FeedFrame(ctx, 1, Pattern(1500), 7);
    EXPECT_EQ(Slot(ctx, 0).state, SLOT_DELIVERED);
    EXPECT_EQ(ctx->queue_count, 0);
    EXPECT_EQ(ctx->corrupt_frames, 1u);
    EXPECT_EQ(ctx->next_deliver_id, 2u);
    FeedFrame(ctx, 2, Pattern(1500), 50);
    EXPECT_EQ(QueuedIds(ctx), (std::vector<uint64_t>{2}));
    // It is reported complete, like any other.
    Ack a = SendAck(-2);
    // At least one, not exactly one: an idle ACK may also carry records for frame 2 and for the
    // next frame wanted.
    ASSERT_GE(a.records.size(), 1u);
    EXPECT_EQ(a.records[0].frameId, 1u);
    EXPECT_EQ(a.records[0].kind, kRecComplete);
}

TEST_F(ReassemblyTest, PicturesNoCameraOfThisKindSendsAreCorruptFrames) {
    Open("127.0.4.19");
    // The rows mark out two limits. Each side must be 1 to 4096, and the area may not exceed that
    // of 4096 x 2160. So 2160 x 4096 passes, 4096 x 2161 is one row too many, and 4097 x 100 fails
    // on its width although its area is small.
    struct Case {
        uint16_t width, height;
        bool handedOver;
    } cases[] = {
        {640, 360, true},      {1920, 1080, true},    {1, 1, true},        {3840, 2160, true},
        {4096, 2160, true},    {2160, 4096, true},    {0, 360, false},     {640, 0, false},
        {4097, 100, false},    {100, 4097, false},    {4096, 2161, false}, {4096, 4096, false},
        {32767, 32767, false}, {65535, 65535, false},
    };
    uint64_t id = 0;
    uint32_t corrupt = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ++id;
        for (const Bytes& f : AllFragments(id, Pattern(1500), c.width, c.height, 75))
            Feed(ctx, f);
        corrupt += !c.handedOver;
        const frame_slot& s = Slot(ctx, int((id + 3) % 4));
        EXPECT_EQ(s.state, SLOT_DELIVERED);
        // Refused pictures move the delivery cursor on as well, so the following cases are not
        // held up.
        EXPECT_EQ(ctx->next_deliver_id, id + 1);
        EXPECT_EQ(ctx->corrupt_frames, corrupt);
        const std::vector<uint64_t> queued = QueuedIds(ctx);
        EXPECT_EQ(!queued.empty() && queued.back() == id, c.handedOver);
        // Empties the queue after each case, so that a full queue never drops anything and back()
        // can only be the current frame.
        if (!queued.empty())
            TakeOut(ctx, false);
    }
}

// The datagram of the finding: one fragment naming a 32767 x 32767 picture.
TEST_F(ReassemblyTest, ReproducerOfAHugePictureIsCompletedButNeverQueued) {
    Open("127.0.4.20");
    Bytes d = FromHex("9301900200000000010000000000000000000000000000000000000000000000"
                      "000000000100000058020000ff7fff7f3200000000000000");
    // 56 bytes are the fragment header alone; with the 600 bytes of scan data the datagram reaches
    // 656.
    ASSERT_EQ(d.size(), 56u);
    const Bytes scan = Pattern(600);
    d.insert(d.end(), scan.begin(), scan.end());
    ASSERT_EQ(d.size(), 656u);
    Feed(ctx, d);
    EXPECT_EQ(Slot(ctx, 0).state, SLOT_DELIVERED);
    // The slot keeps the width as sent. The size is refused only when the frame would go into the
    // queue, after reassembly is finished.
    EXPECT_EQ(Slot(ctx, 0).width, 32767);
    EXPECT_EQ(ctx->queue_count, 0);
    EXPECT_EQ(ctx->next_deliver_id, 2u);
    EXPECT_EQ(ctx->corrupt_frames, 1u);
    Ack a = SendAck(-2);
    ASSERT_GE(a.records.size(), 1u);
    EXPECT_EQ(a.records[0].frameId, 1u);
    EXPECT_EQ(a.records[0].kind, kRecComplete);
}

TEST_F(ReassemblyTest, RepeatedFragmentsAndFragmentsOfCompleteFrames) {
    Open("127.0.4.11");
    const Bytes scan = Pattern(3000);
    Feed(ctx, Fragment(2, 0, scan));
    Feed(ctx, Fragment(2, 0, scan)); // stored twice, nothing else
    EXPECT_EQ(Slot(ctx, 1).state, SLOT_RECEIVING);
    // Completion is read from the bitmap, so a repeated fragment sets the same bit again and
    // brings the frame no closer to being complete.
    EXPECT_EQ(is_all_received(&Slot(ctx, 1)), 0);
    Feed(ctx, Fragment(2, 1, scan));
    Feed(ctx, Fragment(2, 2, scan));
    EXPECT_EQ(Slot(ctx, 1).state, SLOT_COMPLETE); // waits for frame 1
    Feed(ctx, Fragment(2, 2, scan));
    EXPECT_EQ(Slot(ctx, 1).state, SLOT_COMPLETE);
    // Frame 1 never arrived, so next_deliver_id still holds frame 2 back, and repeating its last
    // fragment does not release it.
    EXPECT_EQ(ctx->queue_count, 0);
}

TEST(ReassemblyHelpers, BitmapAndCompletion) {
    auto slot = std::make_unique<frame_slot>();
    std::vector<unsigned char> buffer(STREAMKIT_FRAME_BYTES);
    slot->jpeg = buffer.data();
    std::memset(slot->bitmap, 0, sizeof slot->bitmap);
    // 40 fragments need one full 32-bit word and eight bits of a second, which tests the step from
    // one word to the next.
    slot->frag_count = 40;
    for (uint32_t b = 0; b < 40; ++b) {
        // Checked before each bit is set, so even 39 of 40 must not pass as complete.
        EXPECT_EQ(is_all_received(slot.get()), 0);
        bitmap_set_bit(slot->bitmap, b);
    }
    EXPECT_EQ(is_all_received(slot.get()), 1);
    EXPECT_EQ(slot->bitmap[0], 0xFFFFFFFFu);
    EXPECT_EQ(slot->bitmap[1], 0xFFu);
    // The last bit of the map: 1023 = 31 * 32 + 31, the top bit of word 31.
    bitmap_set_bit(slot->bitmap, 1023);
    EXPECT_EQ(slot->bitmap[31], 0x80000000u);

    slot->data_size = 2000;
    slot->frag_count = 2;
    const Bytes data = Pattern(1024);
    // Fragment indexes run from 0 to frag_count - 1, so index 2 of 2 is refused.
    EXPECT_EQ(fill_image_buffer(slot.get(), 2, data.data()), -1);
    EXPECT_EQ(fill_image_buffer(slot.get(), 1, data.data()), 0);
    // The last fragment copies only what remains of the frame, 2000 - 1024 = 976 bytes, though the
    // source holds 1024.
    EXPECT_EQ(Bytes(slot->jpeg + 605 + 1024, slot->jpeg + 605 + 2000),
              Bytes(data.begin(), data.begin() + 976));
    EXPECT_EQ(fill_image_tail(slot.get()), 0);
    EXPECT_EQ(slot->jpeg[2605], 0xFF);
    EXPECT_EQ(slot->jpeg[2606], 0xD9);
    slot->quality = 7;
    EXPECT_EQ(fill_image_header(slot.get()), -1);
    slot->quality = 100;
    slot->width = 1920;
    slot->height = 1080;
    EXPECT_EQ(fill_image_header(slot.get()), 0);
    // The first 145 bytes end just before the height, so they match the 640 x 360 header of the
    // same quality.
    EXPECT_EQ(std::memcmp(slot->jpeg, jpeg_header_640x360_Q100, 145), 0);
    // 0x0438 is 1080 and 0x0780 is 1920.
    EXPECT_EQ(Bytes(slot->jpeg + 145, slot->jpeg + 149), (Bytes{0x04, 0x38, 0x07, 0x80}));
}

// ---- Acknowledgement records ----

TEST_F(ReassemblyTest, AckAfterTheFirstFragmentReportsThatFrameAlone) {
    Open("127.0.4.12");
    // 40 * 1024 bytes give 41 fragments, so the record needs a second bitmap word.
    Feed(ctx, Fragment(1, 0, Pattern(40 * 1024)));
    int count = -1;
    Ack a = SendAck(-2, &count);
    EXPECT_EQ(count, 1);
    ASSERT_EQ(a.records.size(), 1u);
    const AckRecord& r = a.records[0];
    EXPECT_EQ(r.frameId, 1u);
    EXPECT_EQ(r.kind, kRecReceiving);
    EXPECT_EQ(r.length, 16u + 4u * 2u); // 41 fragments
    EXPECT_EQ(r.words[0], 0x1u);
    // Fragments 32 to 40 are the low nine bits of this word and are still missing. A zero bit asks
    // for a fragment, so the bits with no fragment behind them are ones.
    EXPECT_EQ(r.words[1], 0xFFFFFE00u); // bits beyond the count are set
}

// A skip of -2 leaves out no slot and marks the ACK as idle. Only then, and only if no frame is
// still being received, a ready record for the frame after the highest one seen is added.
TEST_F(ReassemblyTest, IdleAckWithNothingOrEverythingCompleteAsksForTheNextFrame) {
    Open("127.0.4.13");
    Ack empty = SendAck(-2);
    ASSERT_EQ(empty.records.size(), 1u);
    EXPECT_EQ(empty.records[0].kind, kRecReady);
    EXPECT_EQ(empty.records[0].frameId, 1u);
    // A ready record is the 16 fixed bytes without bitmap words.
    EXPECT_EQ(empty.records[0].length, 16u);

    FeedFrame(ctx, 1, Pattern(1500));
    FeedFrame(ctx, 2, Pattern(1500));
    Ack done = SendAck(-2);
    ASSERT_EQ(done.records.size(), 3u);
    EXPECT_EQ(done.records[0].kind, kRecComplete);
    EXPECT_EQ(done.records[0].frameId, 1u);
    EXPECT_EQ(done.records[1].kind, kRecComplete);
    EXPECT_EQ(done.records[1].frameId, 2u);
    EXPECT_EQ(done.records[1].words[0], 0xFFFFFFFFu);
    EXPECT_EQ(done.records[2].kind, kRecReady);
    EXPECT_EQ(done.records[2].frameId, 3u);

    // Not idle: no extra record, and the skipped slot is left out.
    Ack busy = SendAck(1);
    // Skipping slot 1 leaves out frame 2, so only frame 1 is reported.
    ASSERT_EQ(busy.records.size(), 1u);
    EXPECT_EQ(busy.records[0].frameId, 1u);
    // Idle with a frame still receiving: no extra record either.
    Feed(ctx, Fragment(3, 0, Pattern(1500)));
    Ack receiving = SendAck(-2);
    ASSERT_EQ(receiving.records.size(), 3u);
    EXPECT_EQ(receiving.records[2].kind, kRecReceiving);
}

TEST_F(ReassemblyTest, ReadyRecordsForSlotsLeftBehind) {
    Open("127.0.4.14");
    // Frame 3 first: slots 0 and 1 were never used and are asked for.
    Feed(ctx, Fragment(3, 0, Pattern(1500)));
    Ack a = SendAck(-2);
    // Slot 3 gets no record: its first frame would be 4, which is beyond the highest id seen.
    ASSERT_EQ(a.records.size(), 3u);
    EXPECT_EQ(a.records[0].kind, kRecReady);
    EXPECT_EQ(a.records[0].frameId, 1u);
    EXPECT_EQ(a.records[1].kind, kRecReady);
    EXPECT_EQ(a.records[1].frameId, 2u);
    EXPECT_EQ(a.records[2].kind, kRecReceiving);
    EXPECT_EQ(a.records[2].frameId, 3u);

    // Frames 1..4 delivered, then a fragment of frame 9 (too far ahead):
    // every slot is more than four behind and asks for its next frame.
    Open("127.0.4.15");
    for (uint64_t id = 1; id <= 4; ++id)
        FeedFrame(ctx, id, Pattern(1500));
    // Frame 9 is not stored but raises the highest id to 9. Even slot 3, holding frame 4, is then
    // five behind.
    Feed(ctx, Fragment(9, 0, Pattern(1500)));
    Ack b = SendAck(3);
    ASSERT_EQ(b.records.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(b.records[size_t(j)].kind, kRecReady);
        // Each slot asks for its old frame id plus 4: slot 0 held frame 1 and now wants frame 5.
        EXPECT_EQ(b.records[size_t(j)].frameId, uint64_t(j + 5));
    }
}

// The floor arrives inside the fragments. Frame 2 carries floor 1, which takes the completed frame
// 1 out of the report though its slot still holds it.
TEST_F(ReassemblyTest, FramesAtOrBelowTheFloorAreNotReported) {
    Open("127.0.4.16");
    FeedFrame(ctx, 1, Pattern(1500), 75, 0);
    FeedFrame(ctx, 2, Pattern(1500), 75, 1);
    EXPECT_EQ(ctx->floor_id, 1u);
    Ack a = SendAck(-2);
    ASSERT_EQ(a.records.size(), 2u);
    EXPECT_EQ(a.records[0].frameId, 2u);
    EXPECT_EQ(a.records[0].kind, kRecComplete);
    EXPECT_EQ(a.records[1].kind, kRecReady);
    EXPECT_EQ(a.records[1].frameId, 3u);
}

// Checks the raw bytes instead of using ParseAck, so the positions of the fields are tested and
// not just their parsed values.
TEST_F(ReassemblyTest, AckHeaderCarriesParametersAndCameraIndex) {
    Open("127.0.4.17");
    mjpeg_ndk_set_QPara(ctx, 10, 50, 30, 40);
    mjpeg_ndk_set_active_camera_index(ctx, 2);
    build_send_ack(ctx, -2);
    auto d = camera->ReceiveType(kTypeAck, 1000);
    ASSERT_TRUE(d);
    // A 32-byte ACK header plus the single 16-byte ready record of a session that has received
    // nothing. The same 48 appears in bytes 2 and 3, low byte first.
    ASSERT_EQ(d->size(), 48u);
    EXPECT_EQ(Bytes(d->begin(), d->begin() + 12),
              (Bytes{0xEF, 2, 48, 0, 0x02, 0x02, 0x00, 0x01, 1, 0, 0, 0}));
    // The four parameters take one byte each in the order they were passed, followed by the camera
    // index 2.
    EXPECT_EQ(Bytes(d->begin() + 24, d->begin() + 32), (Bytes{10, 50, 30, 40, 2, 0, 0, 0}));
}
