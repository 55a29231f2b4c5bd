// The simulator's side of the link, without sockets: what it sends for each
// message it gets.
#include "sim/wifi/CameraLink.h"
#include "sim/wifi/CamSimOptions.h"

#include <gtest/gtest.h>

using namespace camsim;
using namespace streamkit;
using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

namespace {

// Runs a CameraLink without a socket: the link's send callback copies each outgoing datagram into
// sent, in order, and input goes in through HandleDatagram. Times are handed in as offsets from
// t0, so no test has to sleep. The callback keeps this pointer, so a Harness must stay where it
// was built.
struct Harness {
    std::vector<Bytes> sent;
    CameraLink link;
    Clock::time_point t0 = Clock::time_point(1000s);
    explicit Harness(Injection inj = {})
        : link(inj, [this](const uint8_t* d, size_t n) { sent.emplace_back(d, d + n); }) {}
    void Probe(Clock::duration at = 0s) {
        uint8_t p[4];
        BuildProbe(p);
        link.HandleDatagram(p, 4, t0 + at);
    }
    // Packs the records into one acknowledgement datagram and delivers it. A ready record carries
    // only its frame number; the other kinds carry a bitmap whose length is given in bits, so two
    // words become 64.
    void Ack(const std::vector<AckRecord>& recs, Clock::duration at, uint32_t cmdSeq = 0) {
        AckBuilder b;
        for (const AckRecord& r : recs) {
            if (r.kind == kRecReady)
                b.AddReady(r.frameId);
            else
                b.AddBitmap(r.frameId, r.kind, r.words, r.wordCount * 32);
        }
        AckHeader h;
        h.cmdSeq = cmdSeq;
        const size_t n = b.Finish(h);
        link.HandleDatagram(b.Data(), n, t0 + at);
    }
    // Picks the frame fragments out of everything sent, in sending order; command acknowledgements
    // and control messages are passed over.
    std::vector<FragHeader> Fragments() const {
        std::vector<FragHeader> out;
        for (const Bytes& d : sent) {
            FragHeader h;
            if (d[1] == kTypeFrag && ParseFragHeader(d.data(), d.size(), h))
                out.push_back(h);
        }
        return out;
    }
};

// A set bit means the fragment has arrived. Fragment n is bit n % 32 of word n / 32, so a first
// word of ~0x0A reports fragments 1 and 3 missing.
AckRecord Bitmap(uint64_t id, uint32_t kind, std::initializer_list<uint32_t> words) {
    AckRecord r;
    r.frameId = id;
    r.kind = kind;
    r.wordCount = uint32_t(words.size());
    size_t i = 0;
    for (uint32_t w : words)
        r.words[i++] = w;
    return r;
}

AckRecord Ready(uint64_t id) {
    AckRecord r;
    r.frameId = id;
    r.kind = kRecReady;
    return r;
}

} // namespace

TEST(CameraLink, WaitsForAProbeThenNumbersFramesFromOne) {
    Harness h;
    EXPECT_FALSE(h.link.Started());
    h.Probe();
    ASSERT_TRUE(h.link.Started());
    // 2500 bytes are cut into 1024 + 1024 + 452, three fragments a frame and six for the two
    // frames.
    const Bytes scan(2500, 0x42);
    EXPECT_EQ(h.link.SendFrame(scan, 1280, 720, 50, h.t0), 1u);
    EXPECT_EQ(h.link.SendFrame(scan, 1280, 720, 50, h.t0), 2u);
    const auto f = h.Fragments();
    ASSERT_EQ(f.size(), 6u);
    for (size_t i = 0; i < f.size(); ++i) {
        // Fragment i = 4, for example, belongs to frame 1 + 4 / 3 = 2 and has index 4 % 3 = 1.
        EXPECT_EQ(f[i].frameId, 1 + i / 3);
        EXPECT_EQ(f[i].index, i % 3);
        EXPECT_EQ(f[i].count, 3u);
        EXPECT_EQ(f[i].dataSize, 2500u);
        EXPECT_EQ(f[i].width, 1280);
        EXPECT_EQ(f[i].height, 720);
        EXPECT_EQ(f[i].quality, 50);
        EXPECT_EQ(f[i].floorId, 0u);
        // The length covers the 56 header bytes as well, so the last fragment of a frame has 56 +
        // 452 = 508.
        EXPECT_EQ(f[i].length, 56 + (i % 3 == 2 ? 452 : 1024));
    }
}

TEST(CameraLink, ResendsWhatTheBitmapReportsMissing) {
    Harness h;
    h.Probe();
    h.link.SendFrame(Bytes(40 * 1024, 1), 640, 360, 75, h.t0); // 41 fragments
    // Forget the first sending, so that only resent fragments are looked at below.
    h.sent.clear();
    // Fragments 1, 3 and 40 missing (bit 40 is word 1, bit 8).
    h.Ack({Bitmap(1, kRecReceiving, {~0x0Au, ~0x100u})}, 5ms);
    EXPECT_TRUE(h.sent.empty()) << "too soon after the frame went out";
    // The same report as before is acted on now: how long ago the frame was sent decides, not what
    // the bitmap says.
    h.Ack({Bitmap(1, kRecReceiving, {~0x0Au, ~0x100u})}, 30ms);
    const auto f = h.Fragments();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].index, 1u);
    EXPECT_EQ(f[1].index, 3u);
    EXPECT_EQ(f[2].index, 40u);
    EXPECT_EQ(h.link.Stats().fragmentsResent, 3u);
}

TEST(CameraLink, ReadySlotsGetTheirWholeFrameAgainAndCompleteFramesOpenTheWindow) {
    Harness h;
    h.Probe();
    for (int i = 0; i < 4; ++i)
        h.link.SendFrame(Bytes(1500, 2), 640, 360, 75, h.t0);
    EXPECT_FALSE(h.link.WindowOpen()); // frame 5 would find slot 0 busy
    h.sent.clear();
    // A ready record asks for the whole frame: 1500 bytes are 1024 + 476, so both fragments of
    // frame 2 go out again. A number that was not sent yet brings nothing.
    h.Ack({Ready(2), Ready(9)}, 40ms); // 9 was never sent
    auto f = h.Fragments();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].frameId, 2u);
    EXPECT_EQ(f[1].frameId, 2u);
    // Frame 3 is complete but frame 2 is not, so the unbroken run of complete frames ends at 1.
    // That is enough to free the slot frame 5 needs.
    h.Ack({Bitmap(1, kRecComplete, {~0u}), Bitmap(3, kRecComplete, {~0u})}, 45ms);
    EXPECT_EQ(h.link.CompleteUpTo(), 1u);
    EXPECT_TRUE(h.link.WindowOpen());
    // Closing the gap at 2 moves the run straight to 3, since 3 was already reported.
    h.Ack({Bitmap(2, kRecComplete, {~0u})}, 50ms);
    EXPECT_EQ(h.link.CompleteUpTo(), 3u);
    h.sent.clear();
    h.link.SendFrame(Bytes(100, 3), 640, 360, 75, h.t0 + 60ms);
    f = h.Fragments();
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].frameId, 5u);
    EXPECT_EQ(f[0].floorId, 3u); // frames up to 3 need no more reports
}

TEST(CameraLink, ProbeRestartsTheNumberingButNotTwiceInARow) {
    Harness h;
    h.Probe();
    h.link.SendFrame(Bytes(10, 1), 640, 360, 75, h.t0);
    h.Probe(50ms); // the app's probe crossed our first frame
    // A probe this soon after the last one leaves the numbering alone; a restart here would give
    // the next frame number 1 a second time.
    EXPECT_EQ(h.link.NextFrameId(), 2u);
    h.Probe(2s); // the app lost the link and probes again
    EXPECT_EQ(h.link.NextFrameId(), 1u);
    // The first probe counts as a restart too, so the one at 50 ms is the one that was not
    // counted.
    EXPECT_EQ(h.link.Stats().restarts, 2u);
}

TEST(CameraLink, CommandsAreAcknowledgedOncePerNumber) {
    Harness h;
    h.Probe();
    h.Ack({}, 10ms, 1);
    // A repeat of command 1 gets no second acknowledgement; the new number 2 does.
    h.Ack({}, 35ms, 1);
    h.Ack({}, 60ms, 2);
    std::vector<uint32_t> acked;
    for (const Bytes& d : h.sent)
        if (d[0] == kCameraMagic && d[1] == kTypeAck)
            acked.push_back(GetU32(d.data() + 4));
    EXPECT_EQ(acked, (std::vector<uint32_t>{1, 2}));
}

TEST(CameraLink, ControlMessagesRepeatUntilAcknowledged) {
    Harness h;
    h.Probe();
    h.link.SendControl(0xA1, h.t0);
    ASSERT_EQ(h.sent.size(), 1u);
    // The total length 13 stands low byte first in bytes 2 and 3, the message number begins at
    // byte 4, and the payload byte comes last.
    EXPECT_EQ(h.sent[0], (Bytes{0x93, 4, 13, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xA1}));
    // Too early for a repeat at 100 ms, due by 210 ms. The repeat is the same datagram with the
    // same number, so the receiver can tell it from a new message.
    h.link.Poll(h.t0 + 100ms);
    EXPECT_EQ(h.sent.size(), 1u);
    h.link.Poll(h.t0 + 210ms);
    ASSERT_EQ(h.sent.size(), 2u);
    EXPECT_EQ(h.sent[1], h.sent[0]);
    uint8_t ack[8];
    BuildCtlMsgAck(ack, 1);
    h.link.HandleDatagram(ack, 8, h.t0 + 220ms);
    // 290 ms have passed since the last sending, more than the 210 ms that brought the repeat, so
    // the silence is due to the acknowledgement.
    h.link.Poll(h.t0 + 500ms);
    EXPECT_EQ(h.sent.size(), 2u);
    h.link.SendControl(0xA1, h.t0 + 600ms);
    EXPECT_EQ(h.sent.back()[4], 2); // numbers go up
}

TEST(CameraLink, QueriesAreAnswered) {
    Harness h;
    // No probe comes first: a query is answered even before the stream has started. The answer
    // carries the query's number back in bytes 4 to 7 and its own size in bytes 2 and 3.
    uint8_t q[8];
    BuildQueryInfo(q, 0x01020304);
    EXPECT_EQ(h.link.HandleDatagram(q, 8, h.t0), CameraLink::Event::Query);
    ASSERT_EQ(h.sent.size(), 1u);
    const Bytes& r = h.sent[0];
    EXPECT_EQ(r[0], 0x93);
    EXPECT_EQ(r[1], 8);
    EXPECT_EQ(GetU16(r.data() + 2), r.size());
    EXPECT_EQ(GetU32(r.data() + 4), 0x01020304u);
}

// Rates of 0 and 100 percent make the outcome certain whatever the random numbers are. 2100 bytes
// are 1024 + 1024 + 52, three fragments: none are sent with full loss, six with full duplication.
TEST(CameraLink, InjectedLossAndDuplication) {
    struct Case {
        double loss, dup;
        size_t datagrams;
    } cases[] = {{100, 0, 0}, {0, 100, 6}, {0, 0, 3}};
    for (const Case& c : cases) {
        Injection inj;
        inj.lossPercent = c.loss;
        inj.duplicatePercent = c.dup;
        Harness h(inj);
        h.Probe();
        h.link.SendFrame(Bytes(2100, 1), 640, 360, 75, h.t0);
        EXPECT_EQ(h.sent.size(), c.datagrams) << c.loss << "/" << c.dup;
    }
    Injection reorder;
    reorder.reorderPercent = 100;
    Harness h(reorder);
    h.Probe();
    h.link.SendFrame(Bytes(3100, 1), 640, 360, 75, h.t0);
    const auto f = h.Fragments();
    // 3100 bytes make four fragments, and all four still go out: reordering delays a datagram but
    // does not drop it.
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[0].index, 1u); // 0 was held back behind 1
    EXPECT_EQ(f[1].index, 0u);
}

TEST(CameraLink, IgnoresWhatIsNotOurs) {
    Harness h;
    Bytes wrong{0x93, 0, 4, 0}; // camera magic
    EXPECT_EQ(h.link.HandleDatagram(wrong.data(), 4, h.t0), CameraLink::Event::Ignored);
    // The length field says 5 while only 4 bytes arrive.
    Bytes shortLen{0xEF, 0, 5, 0};
    EXPECT_EQ(h.link.HandleDatagram(shortLen.data(), 4, h.t0), CameraLink::Event::Ignored);
    EXPECT_FALSE(h.link.Started());
    h.Ack({}, 0s); // an ACK before any probe
    EXPECT_TRUE(h.sent.empty());
}

TEST(CamSimOptions, Table) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{}, true},
        {{"--size", "1280x720", "--quality", "75"}, true},
        {{"--quality", "7"}, false},
        {{"--size", "1280"}, false},
        {{"--address", "127.0.6.1"}, true},
        {{"--address", "0.0.0.0"}, false},
        {{"--address", "localhost"}, false},
        {{"--loss", "120"}, false},
        {{"--loss", "5", "--dup", "1", "--reorder", "2"}, true},
        {{"--silence", "5:300"}, true},
        {{"--silence", "5"}, false},
        {{"--frames", "0"}, false},
        {{"--frames"}, false},
        {{"--bogus"}, false},
        {{"--button-at", "3", "--button-at", "9", "--button-every", "500"}, true},
    };
    for (const Case& c : cases) {
        // The pointers lead into the strings of the row, which outlive the call. No null pointer
        // closes the list, so parsing has to go by the count.
        std::vector<char*> argv{const_cast<char*>("camsim")};
        for (const std::string& a : c.args)
            argv.push_back(const_cast<char*>(a.c_str()));
        std::string error;
        const auto o = ParseOptions(int(argv.size()), argv.data(), error);
        EXPECT_EQ(o.has_value(), c.ok) << (c.args.empty() ? "" : c.args[0]) << " " << error;
        // A refusal must also say why.
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
        }
    }
    std::string error;
    char* argv[] = {const_cast<char*>("camsim"),   const_cast<char*>("--size"),
                    const_cast<char*>("1280x720"), const_cast<char*>("--silence"),
                    const_cast<char*>("5:300"),    const_cast<char*>("--button-at"),
                    const_cast<char*>("4")};
    const auto o = ParseOptions(7, argv, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->width, 1280);
    EXPECT_EQ(o->height, 720);
    // Address, port and quality were not given, so these three are the defaults.
    EXPECT_EQ(o->address, "127.0.0.1");
    EXPECT_EQ(o->port, 8800);
    EXPECT_EQ(o->quality, 75);
    ASSERT_EQ(o->silences.size(), 1u);
    // "5:300" means a pause of 300 ms after frame 5.
    EXPECT_EQ(o->silences[0].afterFrame, 5u);
    EXPECT_EQ(o->silences[0].milliseconds, 300);
    EXPECT_EQ(o->buttonAtFrames, (std::vector<uint64_t>{4}));
}
