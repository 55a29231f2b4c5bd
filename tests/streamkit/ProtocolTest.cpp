// Commands, parameters, control messages and datagram dispatch, over real
// loopback sockets: the test plays the camera at its own 127.0.3.x address.
#include "LinkTestSupport.h"

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <sys/un.h>
#include <unistd.h>

using namespace linktest;
using namespace streamkit;

namespace {

// How long a test waits for a datagram that must not come. Each such check spends the whole time,
// so it is kept far below the 1000 ms allowed for expected replies.
constexpr int kNoDatagramMs = 60;

// A started session whose link is up (a fragment of frame 1 opened a slot),
// with the camera socket drained.
void BringLinkUp(SessionGuard& s, CameraSocket& cam) {
    // A failed ASSERT in here returns from this helper only. The test is marked as failed but
    // carries on in its caller.
    mjpeg_ndk_start(s.ctx);
    ASSERT_TRUE(BringUpLink(cam, s.ctx));
    // Probes and ACKs sent while the link came up are still queued, and would otherwise be read as
    // answers to the test's next step.
    cam.Drain();
}

// The callback type has no user pointer, so results go through globals. They are atomic because a
// session thread may write them while the test reads, and tests reset the counter before they rely
// on it.
std::atomic<int> g_ctlCalls{0};
std::atomic<uint32_t> g_ctlSeq{0};
std::atomic<int> g_ctlLen{-1};
std::atomic<int> g_ctlFirst{-1};
void OnCtl(unsigned char* payload, uint16_t len, uint32_t seq) {
    g_ctlCalls++;
    g_ctlSeq = seq;
    g_ctlLen = len;
    // -1 stands for an empty payload, whose first byte must not be read. It can't be confused with
    // a real byte, 0..255.
    g_ctlFirst = len ? payload[0] : -1;
}

std::atomic<int> g_cmdCalls{0};
std::atomic<uint32_t> g_cmdSeq{0};
std::atomic<uint32_t> g_cmdArg{0};
void OnCommandDone(uint32_t seq, uint32_t arg) {
    g_cmdCalls++;
    g_cmdSeq = seq;
    g_cmdArg = arg;
}

std::atomic<int> g_queryCalls{0};
std::atomic<int> g_queryType{-1};
std::atomic<int> g_queryLen{-1};
// This callback gets the whole datagram, not just a payload: the type is at byte 1 and the
// little-endian length at bytes 2 and 3.
void OnQuery(unsigned char* d) {
    g_queryCalls++;
    g_queryType = d[1];
    g_queryLen = d[2] | (d[3] << 8);
}

// Builds a valid message and then damages one of two separate lengths: the datagram length at
// offset 2 or the payload length at offset 8. With a 1-byte payload the datagram is 13 bytes, so a
// delta of +1 writes 14.
Bytes CameraCtlMsg(uint32_t seq, const Bytes& payload, int lengthFieldDelta = 0,
                   int payloadLenOverride = -1) {
    Bytes d(12 + payload.size());
    BuildCameraCtlMsg(d.data(), d.size(), seq, payload.data(), uint16_t(payload.size()));
    PutU16(d.data() + 2, uint16_t(int(d.size()) + lengthFieldDelta));
    // Negative means leave the field alone, so an override of 0 can still be written.
    if (payloadLenOverride >= 0)
        PutU16(d.data() + 8, uint16_t(payloadLenOverride));
    return d;
}

} // namespace

TEST(StreamKitExports, OnlyTheNamedSymbolsAreExported) {
    // Lists the dynamic symbols the built library defines, which is what another program can link
    // against.
    const std::string cmd = "nm -D --defined-only " MIRENDO_BIN_DIR "/libstreamkit.so";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::set<std::string> found;
    char line[512];
    while (fgets(line, sizeof line, p)) {
        char addr[64], kind[8], name[256];
        // Each width is one less than its buffer, which leaves room for the terminator. Lines that
        // don't hold address, kind and name are skipped.
        if (sscanf(line, "%63s %7s %255s", addr, kind, name) == 3)
            found.insert(name);
    }
    // If nm fails, the test stops here instead of comparing an empty set.
    ASSERT_EQ(pclose(p), 0);
    const std::set<std::string> expected = {"startStream",
                                            "stopStream",
                                            "isActive",
                                            "create_instance",
                                            "destroy_instance",
                                            "mjpeg_ndk_startup",
                                            "mjpeg_ndk_start",
                                            "mjpeg_ndk_stop",
                                            "mjpeg_ndk_frame_callback_register",
                                            "mjpeg_ndk_frame_callback_unregister",
                                            "mjpeg_ndk_ctlmsg_cb_register",
                                            "mjpeg_ndk_ctlmsg_cb_unregister",
                                            "mjpeg_ndk_custom_command_send",
                                            "mjpeg_ndk_modify_mcu_settings",
                                            "mjpeg_ndk_command_send",
                                            "mjpeg_ndk_queryinfo_cmd_send",
                                            "mjpeg_ndk_set_active_camera_index",
                                            "mjpeg_ndk_set_QPara",
                                            "handle_mcu_msg_frag",
                                            "handle_mcu_msg_ack",
                                            "handle_mcu_msg_ctlmsg",
                                            "handle_mcu_msg_queryinfo_resp",
                                            "build_send_ack",
                                            "fill_image_buffer",
                                            "fill_image_header",
                                            "fill_image_tail",
                                            "get_image_header_len",
                                            "bitmap_set_bit",
                                            "is_all_received",
                                            "thread_ctl",
                                            "time_interval_ms",
                                            "set_mcu_sock_addr",
                                            "get_ip_str",
                                            "get_ip_port",
                                            "_instance",
                                            "m_pPicCallback",
                                            "m_pMsgCallback",
                                            "jpeg_header_640x360_Q5",
                                            "jpeg_header_640x360_Q10",
                                            "jpeg_header_640x360_Q25",
                                            "jpeg_header_640x360_Q50",
                                            "jpeg_header_640x360_Q75",
                                            "jpeg_header_640x360_Q100",
                                            "jpeg_header_640x360_Q5_len",
                                            "jpeg_header_640x360_Q10_len",
                                            "jpeg_header_640x360_Q25_len",
                                            "jpeg_header_640x360_Q50_len",
                                            "jpeg_header_640x360_Q75_len",
                                            "jpeg_header_640x360_Q100_len",
                                            "streamkit_set_debug_sink"};
    // Comparing sets works both ways: a helper that leaks out of the library fails the test just
    // as a missing export does.
    EXPECT_EQ(found, expected);
}

// The session is never started, so this also shows that custom commands go straight out without a
// link.
TEST(StreamKitCommands, CustomCommandBounds) {
    SessionGuard s("127.0.3.1");
    CameraSocket cam("127.0.3.1");
    ASSERT_TRUE(s.ctx && cam.Ok());
    // One byte longer than the limit, so the refused length of 129 still describes real memory.
    const Bytes payload = Pattern(129, 3);
    // Lengths 0 to 128 are accepted. A length of 0 is a valid command and sends the 12-byte header
    // alone.
    struct Case {
        const unsigned char* data;
        int n;
        int result;
    } cases[] = {{payload.data(), 0, 0},    {payload.data(), 1, 0},   {payload.data(), 128, 0},
                 {payload.data(), 129, -1}, {payload.data(), -1, -1}, {nullptr, 4, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(mjpeg_ndk_custom_command_send(s.ctx, c.data, c.n), c.result);
        // An accepted command gets a generous wait that ends as soon as the datagram arrives. A
        // refused one must send nothing, so its wait always runs out.
        auto got = cam.Receive(c.result == 0 ? 1000 : kNoDatagramMs);
        if (c.result != 0) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        ASSERT_EQ(got->size(), size_t(12 + c.n));
        EXPECT_EQ((*got)[0], 0xEF);
        EXPECT_EQ((*got)[1], 4);
        // Two lengths travel in the header: the whole datagram here and the payload alone at
        // offset 8. For 128 bytes they are 140 and 128.
        EXPECT_EQ(GetU16(got->data() + 2), 12 + c.n);
        EXPECT_EQ(GetU32(got->data() + 4), 0u);
        EXPECT_EQ(GetU16(got->data() + 8), c.n);
        EXPECT_EQ(GetU16(got->data() + 10), 0);
        EXPECT_EQ(Bytes(got->begin() + 12, got->end()),
                  Bytes(payload.begin(), payload.begin() + c.n));
    }
    EXPECT_EQ(mjpeg_ndk_custom_command_send(nullptr, payload.data(), 1), -1);
}

TEST(StreamKitCommands, SettingsBounds) {
    SessionGuard s("127.0.3.2");
    CameraSocket cam("127.0.3.2");
    ASSERT_TRUE(s.ctx && cam.Ok());
    // Both strings are longer than the lengths just past the limits, 33 and 65, so those cases
    // read only real characters. Different letters would show the two fields swapped.
    const std::string name(40, 'N');
    const std::string pass(70, 'p');
    // The fields are plain int so that a row can hold a value beyond 16 bits. The casts in the
    // call do the cutting.
    struct Case {
        const char* name;
        int nameLen;
        int channel;
        const char* pass;
        int passLen;
        int result;
    } cases[] = {
        {name.c_str(), 32, 13, pass.c_str(), 64, 0},
        {name.c_str(), 1, 1, pass.c_str(), 1, 0},
        {name.c_str(), 0, 6, pass.c_str(), 8, -1},
        {name.c_str(), 33, 6, pass.c_str(), 8, -1},
        {name.c_str(), 8, 0, pass.c_str(), 8, -1},
        {name.c_str(), 8, 14, pass.c_str(), 8, -1},
        {name.c_str(), 8, 6, pass.c_str(), 0, -1},
        {name.c_str(), 8, 6, pass.c_str(), 65, -1},
        {nullptr, 8, 6, pass.c_str(), 8, -1},
        {name.c_str(), 8, 6, nullptr, 8, -1},
        // The numbers are 16-bit: 65536 + 5 is 5.
        {name.c_str(), 65536 + 5, 6, pass.c_str(), 8, 0},
    };
    for (const Case& c : cases) {
        // The row is named by its three numbers, as the strings are the same in nearly all of
        // them.
        SCOPED_TRACE(testing::Message() << c.nameLen << "/" << c.channel << "/" << c.passLen);
        EXPECT_EQ(mjpeg_ndk_modify_mcu_settings(s.ctx, c.name, uint16_t(c.nameLen),
                                                uint16_t(c.channel), c.pass, uint16_t(c.passLen)),
                  c.result);
        auto got = cam.Receive(c.result == 0 ? 1000 : kNoDatagramMs);
        if (c.result != 0) {
            EXPECT_FALSE(got);
            continue;
        }
        ASSERT_TRUE(got);
        // The size is fixed whatever the text lengths: a 12-byte header plus 16 token, 2 + 32
        // name, 2 channel and 2 + 64 password bytes, 118 in all.
        ASSERT_EQ(got->size(), 130u);
        EXPECT_EQ(GetU16(got->data() + 8), 118);
        const uint8_t* p = got->data() + 12;
        // The expected length is cut the same way as the argument: 65541 becomes 5. Using the
        // uncut value would read far outside the datagram.
        const uint16_t nameLen = uint16_t(c.nameLen);
        EXPECT_EQ(Bytes(p, p + 16), Bytes(SETTINGS_TOKEN, SETTINGS_TOKEN + 16));
        EXPECT_EQ(GetU16(p + 16), nameLen);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 18), nameLen),
                  name.substr(0, nameLen));
        // The unused part of the field must be zero. A 5-character name fills bytes 18..22, so
        // 23..49 are checked.
        for (int i = 18 + nameLen; i < 50; ++i)
            EXPECT_EQ(p[i], 0);
        EXPECT_EQ(GetU16(p + 50), c.channel);
        EXPECT_EQ(GetU16(p + 52), c.passLen);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(p + 54), size_t(c.passLen)),
                  pass.substr(0, size_t(c.passLen)));
        // The password field is padded in the same way up to the end of the payload; one of 8
        // characters leaves 62..117 zero.
        for (int i = 54 + c.passLen; i < 118; ++i)
            EXPECT_EQ(p[i], 0);
    }
}

TEST(StreamKitParameters, SetQParaBounds) {
    SessionGuard s("127.0.3.3");
    ASSERT_TRUE(s.ctx);
    // The rows fix the rules: both qualities come from the template set, the minimum may equal the
    // maximum but not exceed it, and the range needs a low end above 0 and strictly below the high
    // end.
    struct Case {
        int a, b, c, d, result;
    } cases[] = {
        {5, 100, 20, 45, 0},  {50, 50, 1, 2, 0},     {7, 10, 20, 45, -1}, {50, 25, 20, 45, -1},
        {5, 10, 20, 20, -1},  {0, 10, 20, 45, -1},   {5, 10, 0, 45, -1},  {5, 11, 20, 45, -1},
        {10, 25, 30, 29, -1}, {100, 100, 44, 45, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "," << c.b << "," << c.c << "," << c.d);
        // A refused call must change none of the four values. In the row 10, 25, 30, 29 the
        // qualities are fine and only the range is wrong, yet q_min must stay 25 and not become
        // 10.
        mjpeg_ndk_set_QPara(s.ctx, 25, 25, 3, 4); // a known earlier state
        EXPECT_EQ(
            mjpeg_ndk_set_QPara(s.ctx, uint8_t(c.a), uint8_t(c.b), uint8_t(c.c), uint8_t(c.d)),
            c.result);
        const bool set = c.result == 0;
        // Read without param_lock, as this session was never started. For a running one, Snapshot
        // takes the lock.
        EXPECT_EQ(s.ctx->q_min, set ? c.a : 25);
        EXPECT_EQ(s.ctx->q_max, set ? c.b : 25);
        EXPECT_EQ(s.ctx->range_low, set ? c.c : 3);
        EXPECT_EQ(s.ctx->range_high, set ? c.d : 4);
    }
    EXPECT_EQ(mjpeg_ndk_set_QPara(nullptr, 5, 100, 20, 45), -1);
}

TEST(StreamKitParameters, CameraIndexIsOneByte) {
    SessionGuard s("127.0.3.4");
    ASSERT_TRUE(s.ctx);
    EXPECT_EQ(mjpeg_ndk_set_active_camera_index(s.ctx, -1), -1);
    // The refused -1 leaves the index a new session starts with.
    EXPECT_EQ(s.ctx->camera_index, 0);
    EXPECT_EQ(mjpeg_ndk_set_active_camera_index(s.ctx, 2), 0);
    EXPECT_EQ(s.ctx->camera_index, 2);
    EXPECT_EQ(mjpeg_ndk_set_active_camera_index(s.ctx, 300), 0);
    // Values above a byte are cut, not refused: 300 is stored as 44. Only negative numbers are
    // turned away.
    EXPECT_EQ(s.ctx->camera_index, 300 & 0xFF);
    EXPECT_EQ(mjpeg_ndk_set_active_camera_index(nullptr, 1), -1);
}

TEST(StreamKitCommands, PendingCommandNeedsALinkAndRidesInAcks) {
    SessionGuard s("127.0.3.5");
    CameraSocket cam("127.0.3.5");
    ASSERT_TRUE(s.ctx && cam.Ok());
    const unsigned char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    uint32_t seq = 0;
    // Not enabled, then enabled without a frame: refused.
    EXPECT_EQ(mjpeg_ndk_command_send(s.ctx, data, 2, &seq, 0, 0, OnCommandDone), -1);
    // Starting is not enough. Until a fragment has brought the link up, the command is still
    // refused.
    mjpeg_ndk_start(s.ctx);
    EXPECT_EQ(mjpeg_ndk_command_send(s.ctx, data, 2, &seq, 0, 0, OnCommandDone), -1);
    // This starts the session a second time, so a repeated start has to leave it working.
    BringLinkUp(s, cam);

    // Each row breaks one argument of a call that would otherwise succeed: data, output pointer,
    // callback, or a length outside the 8 command bytes.
    struct Bad {
        const unsigned char* data;
        int n;
        uint32_t* out;
        mjpeg_cmd_cb cb;
    } bad[] = {{nullptr, 2, &seq, OnCommandDone},
               {data, 2, nullptr, OnCommandDone},
               {data, 2, &seq, nullptr},
               {data, 9, &seq, OnCommandDone},
               {data, -1, &seq, OnCommandDone}};
    for (const Bad& b : bad)
        EXPECT_EQ(mjpeg_ndk_command_send(s.ctx, b.data, b.n, b.out, 0, 0, b.cb), -1);

    ASSERT_EQ(mjpeg_ndk_command_send(s.ctx, data, 3, &seq, 11, 21, OnCommandDone), 0);
    // The first accepted command gets number 1, so none of the refused calls above used one up.
    EXPECT_EQ(seq, 1u);
    // Sent before the first command was acknowledged, it takes its place: only one command is
    // pending at a time.
    ASSERT_EQ(mjpeg_ndk_command_send(s.ctx, data + 4, 4, &seq, 12, 22, OnCommandDone), 0);
    EXPECT_EQ(seq, 2u);
    // ACKs built before the command was set were sent under the same lock,
    // so they are all waiting already: the next ACKs carry the second
    // command only, its number and 4 bytes.
    cam.Drain();
    for (int i = 0; i < 3; ++i) {
        // No new fragments are sent in this loop, so the session repeats its ACKs on its own.
        auto d = cam.ReceiveType(kTypeAck, 1000);
        ASSERT_TRUE(d);
        // The command number is at offset 12, followed by a field of 8 data bytes. This command
        // has 4, so the rest of the field is zero.
        EXPECT_EQ(GetU32(d->data() + 12), 2u);
        EXPECT_EQ(Bytes(d->begin() + 16, d->begin() + 24), (Bytes{5, 6, 7, 8, 0, 0, 0, 0}));
    }

    // The camera acknowledges: a wrong number is ignored, the right one
    // completes once; the command keeps riding.
    g_cmdCalls = 0;
    // The first acknowledgement names command 1, which has been replaced. The second names the
    // current one and is sent twice, to show that a repeat does not call back again.
    Bytes ack(8);
    BuildCameraCommandAck(ack.data(), 1);
    cam.SendToSession(s.ctx, ack);
    BuildCameraCommandAck(ack.data(), 2);
    cam.SendToSession(s.ctx, ack);
    cam.SendToSession(s.ctx, ack);
    ASSERT_TRUE(WaitUntil([] { return g_cmdCalls.load() >= 1; }, 1000));
    auto d = cam.ReceiveType(kTypeAck, 1000);
    ASSERT_TRUE(d);
    EXPECT_EQ(GetU32(d->data() + 12), 2u);
    EXPECT_EQ(g_cmdCalls.load(), 1);
    EXPECT_EQ(g_cmdSeq.load(), 2u);
    // The callback receives the second of the two extra numbers passed with the command, 22 and
    // not 12.
    EXPECT_EQ(g_cmdArg.load(), 22u);
    EXPECT_EQ(Snapshot(s.ctx).cmdAcked, 1u);
}

TEST(StreamKitCommands, AckWithoutCommandHasZeroCommandBytes) {
    SessionGuard s("127.0.3.6");
    CameraSocket cam("127.0.3.6");
    ASSERT_TRUE(s.ctx && cam.Ok());
    BringLinkUp(s, cam);
    auto d = cam.ReceiveType(kTypeAck, 1000);
    ASSERT_TRUE(d);
    // Bytes 12..23 are the command number and its 8 data bytes. Number 0 means no command, which
    // fits with real numbers starting at 1.
    for (int i = 12; i < 24; ++i)
        EXPECT_EQ((*d)[size_t(i)], 0) << i;
}

TEST(StreamKitControlMessages, DeliveredOnceAcknowledgedEveryTime) {
    SessionGuard s("127.0.3.7");
    CameraSocket cam("127.0.3.7");
    ASSERT_TRUE(s.ctx && cam.Ok());
    g_ctlCalls = 0;
    // A null callback is refused; taking one away is the job of the unregister call.
    ASSERT_EQ(mjpeg_ndk_ctlmsg_cb_register(s.ctx, nullptr), -1);
    ASSERT_EQ(mjpeg_ndk_ctlmsg_cb_register(s.ctx, OnCtl), 0);
    mjpeg_ndk_startup(s.ctx);
    // With the link up no probe reset forgets the last sequence number.
    ASSERT_TRUE(BringUpLink(cam, s.ctx));
    cam.Drain();

    // In order: a new number, its repeat, an older one, a newer one and its repeat. Only a number
    // above the last delivered one reaches the callback, but each message is answered, since a
    // camera that missed a reply may send again.
    struct Step {
        uint32_t seq;
        int calls; // callback count afterwards
    } steps[] = {{5, 1}, {5, 1}, {4, 1}, {6, 2}, {6, 2}};
    for (const Step& st : steps) {
        SCOPED_TRACE(st.seq);
        cam.SendToSession(s.ctx, CameraCtlMsg(st.seq, {0xA1, 0x07}));
        auto ack = cam.ReceiveType(kTypeCtlMsgAck, 1000);
        ASSERT_TRUE(ack);
        // Our magic byte, type 8, length 8 and the sequence number, all little-endian. The numbers
        // used here fit in the lowest byte.
        EXPECT_EQ(*ack, (Bytes{0xEF, 8, 8, 0, uint8_t(st.seq), 0, 0, 0}));
        // Read as soon as the reply arrives, so the test counts on the callback having run before
        // the reply is sent.
        EXPECT_EQ(g_ctlCalls.load(), st.calls);
    }
    EXPECT_EQ(g_ctlSeq.load(), 6u);
    EXPECT_EQ(g_ctlFirst.load(), 0xA1);
    EXPECT_EQ(g_ctlLen.load(), 2);

    // A payload length past the datagram is cut to the bytes received.
    cam.SendToSession(s.ctx, CameraCtlMsg(7, {0xA1, 1, 2}, 0, 200));
    ASSERT_TRUE(cam.ReceiveType(kTypeCtlMsgAck, 1000));
    EXPECT_EQ(g_ctlCalls.load(), 3);
    EXPECT_EQ(g_ctlLen.load(), 3);

    // A wrong length field: no callback and no reply.
    cam.SendToSession(s.ctx, CameraCtlMsg(8, {0xA1}, +1));
    EXPECT_FALSE(cam.ReceiveType(kTypeCtlMsgAck, 150));
    EXPECT_EQ(g_ctlCalls.load(), 3);
    mjpeg_ndk_ctlmsg_cb_unregister(s.ctx);
}

TEST(StreamKitDispatch, MalformedAndForeignDatagramsAreDroppedAndLogged) {
    SessionGuard s("127.0.3.8");
    CameraSocket cam("127.0.3.8");
    // It has the camera's port but a different address, so only the address can tell it apart.
    CameraSocket stranger("127.0.3.9");
    ASSERT_TRUE(s.ctx && cam.Ok() && stranger.Ok());
    g_ctlCalls = 0;
    mjpeg_ndk_ctlmsg_cb_register(s.ctx, OnCtl);
    mjpeg_ndk_startup(s.ctx);
    // A probe shows that the session is running before the log is captured and the first bad
    // datagram goes out.
    ASSERT_TRUE(cam.ReceiveType(kTypeProbe, 1000));
    DebugCapture debug;
    const std::string dropped = "thread_recv magic_num != MCU_MSG_MAGIC_NUM\n";

    Bytes good = CameraCtlMsg(1, {0xA1});
    // The length field must match exactly: one byte too many and one too few are both refused.
    Bytes longer = CameraCtlMsg(1, {0xA1}, +1);
    Bytes shorter = CameraCtlMsg(1, {0xA1}, -1);
    Bytes ours = good;
    // The first byte of the session's own messages. A datagram that comes back to it must not be
    // taken for one from the camera.
    ours[0] = 0xEF;
    // A receiver that reads only 1500 bytes would find the length field correct, so the extra 100
    // bytes have to be noticed in another way.
    Bytes oversized(1600, 0);
    oversized[0] = 0x93;
    oversized[1] = 4;
    PutU16(oversized.data() + 2, 1500); // honest only about the first 1500 bytes
    for (const Bytes* d : {&longer, &shorter, &ours, &oversized}) {
        // Cleared for each datagram, so that a count of 1 belongs to this one and not to an
        // earlier case.
        debug.Clear();
        cam.SendToSession(s.ctx, *d);
        EXPECT_TRUE(WaitUntil([&] { return debug.Count(dropped) == 1; }, 1000));
        // This line is logged for datagrams that pass the check, so a count of 0 shows the drop
        // came before any dispatch.
        EXPECT_EQ(debug.Count("thread_recv called22\n"), 0);
    }
    // The right datagram from anybody but the camera is dropped too.
    debug.Clear();
    stranger.SendToSession(s.ctx, good);
    EXPECT_TRUE(WaitUntil([&] { return debug.Count(dropped) == 1; }, 1000));
    // The sender gets no answer either, so it can't learn from a reply that a session is there.
    EXPECT_EQ(stranger.Receive(kNoDatagramMs), std::nullopt);
    EXPECT_EQ(g_ctlCalls.load(), 0);
    EXPECT_FALSE(cam.ReceiveType(kTypeCtlMsgAck, kNoDatagramMs));

    // Types without a handler pass the check and are ignored silently.
    for (uint8_t type : {uint8_t(0), uint8_t(3), uint8_t(16), uint8_t(200)}) {
        debug.Clear();
        // Magic and length are both correct, so the type is the only unusual thing about it.
        Bytes d{0x93, type, 8, 0, 1, 0, 0, 0};
        cam.SendToSession(s.ctx, d);
        EXPECT_TRUE(WaitUntil([&] { return debug.Count("thread_recv called22\n") == 1; }, 1000));
        EXPECT_EQ(debug.Count(dropped), 0);
    }
    EXPECT_FALSE(cam.ReceiveType(kTypeCtlMsgAck, kNoDatagramMs));
    EXPECT_EQ(g_ctlCalls.load(), 0);
    // And the link is still healthy.
    cam.SendToSession(s.ctx, good);
    EXPECT_TRUE(cam.ReceiveType(kTypeCtlMsgAck, 1000));
    // The message has number 1, as did the dropped ones. It is delivered as new, so none of them
    // moved the last sequence number.
    EXPECT_EQ(g_ctlCalls.load(), 1);
    mjpeg_ndk_ctlmsg_cb_unregister(s.ctx);
}

// The session's socket listens only on the local address the system sends
// from towards the camera: a datagram to another local address never
// reaches it.
TEST(StreamKitPeers, SocketIsBoundToTheAddressThatRoutesToTheCamera) {
    SessionGuard s("127.0.3.12");
    CameraSocket cam("127.0.3.12");
    ASSERT_TRUE(s.ctx && cam.Ok());
    g_ctlCalls = 0;
    mjpeg_ndk_ctlmsg_cb_register(s.ctx, OnCtl);
    mjpeg_ndk_startup(s.ctx);
    // Waiting for a probe makes sure the socket is open and bound before its address is read.
    ASSERT_TRUE(cam.ReceiveType(kTypeProbe, 1000));

    sockaddr_in bound{};
    socklen_t len = sizeof bound;
    ASSERT_EQ(getsockname(s.ctx->sock, reinterpret_cast<sockaddr*>(&bound), &len), 0);
    sockaddr_in route{}; // what a connected socket towards the camera sends from
    {
        const int probe = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in camera{};
        camera.sin_family = AF_INET;
        camera.sin_port = htons(8800);
        inet_pton(AF_INET, "127.0.3.12", &camera.sin_addr);
        // Connecting a UDP socket sends nothing. It only makes the system choose a route, and with
        // it the local address that getsockname then reports.
        ASSERT_EQ(connect(probe, reinterpret_cast<sockaddr*>(&camera), sizeof camera), 0);
        // getsockname overwrites the length with the size it wrote, so it is set again for each
        // call.
        len = sizeof route;
        getsockname(probe, reinterpret_cast<sockaddr*>(&route), &len);
        close(probe);
    }
    EXPECT_EQ(bound.sin_addr.s_addr, route.sin_addr.s_addr);
    EXPECT_NE(bound.sin_addr.s_addr, htonl(INADDR_ANY));

    // The port stays the same, so the address alone decides whether the datagram arrives.
    sockaddr_in elsewhere = bound;
    inet_pton(AF_INET, "127.0.0.2", &elsewhere.sin_addr);
    ASSERT_NE(elsewhere.sin_addr.s_addr, bound.sin_addr.s_addr);
    cam.SendTo(elsewhere, CameraCtlMsg(1, {0xA1}));
    EXPECT_FALSE(cam.ReceiveType(kTypeCtlMsgAck, kNoDatagramMs));
    EXPECT_EQ(g_ctlCalls.load(), 0);
    // The same message sent to the bound address does arrive, which shows that the silence above
    // was due to the address and not to the message.
    cam.SendTo(bound, CameraCtlMsg(2, {0xA1}));
    EXPECT_TRUE(cam.ReceiveType(kTypeCtlMsgAck, 1000));
    EXPECT_EQ(g_ctlCalls.load(), 1);
    mjpeg_ndk_ctlmsg_cb_unregister(s.ctx);
}

// Once the camera has spoken, another port of its address and another
// address are not heard until the link is reset; then the camera may come
// back from a new port.
TEST(StreamKitPeers, OnceTheCameraHasSpokenOnlyItsPortIsHeardUntilTheLinkIsReset) {
    SessionGuard s("127.0.3.13");
    CameraSocket cam("127.0.3.13");
    // One stranger differs from the camera only in its port, the other only in its address.
    CameraSocket otherPort("127.0.3.13", 8801);
    CameraSocket otherAddress("127.0.3.14");
    ASSERT_TRUE(s.ctx && cam.Ok() && otherPort.Ok() && otherAddress.Ok());
    g_ctlCalls = 0;
    mjpeg_ndk_ctlmsg_cb_register(s.ctx, OnCtl);
    mjpeg_ndk_startup(s.ctx);
    ASSERT_TRUE(cam.ReceiveType(kTypeProbe, 1000));
    ASSERT_TRUE(BringUpLink(cam, s.ctx));
    cam.Drain();

    // Each stranger tries both ways in: a control message, which would call back, and a fragment
    // of frame 2, which would raise the highest frame number.
    for (CameraSocket* other : {&otherPort, &otherAddress}) {
        other->SendToSession(s.ctx, CameraCtlMsg(5, {0xA1}));
        other->SendToSession(s.ctx, Fragment(2, 0, Pattern(3000)));
    }
    // Watched on the camera's socket because replies go to its port, whoever sent the message.
    EXPECT_FALSE(cam.ReceiveType(kTypeCtlMsgAck, kNoDatagramMs));
    EXPECT_EQ(g_ctlCalls.load(), 0);
    // Frame 1 comes from BringUpLink, so 1 means that neither stranger's fragment was taken.
    EXPECT_EQ(Snapshot(s.ctx).maxFrameId, 1u);
    cam.SendToSession(s.ctx, CameraCtlMsg(6, {0xA1}));
    EXPECT_TRUE(cam.ReceiveType(kTypeCtlMsgAck, 1000));
    // The real camera is still heard after the strangers' attempts.
    EXPECT_EQ(g_ctlCalls.load(), 1);

    // The camera falls silent: after a second the link is reset and the
    // session probes again. The camera comes back from another port.
    ASSERT_TRUE(cam.ReceiveType(kTypeProbe, 2500));
    // The probe was read at port 8800, but the fragments now come from 8801. After the reset, the
    // port that speaks first becomes the one that is heard.
    ASSERT_TRUE(BringUpLink(otherPort, s.ctx));
    otherPort.SendToSession(s.ctx, CameraCtlMsg(1, {0xA1}));
    EXPECT_TRUE(cam.ReceiveType(kTypeCtlMsgAck, 1000)); // replies go to the camera's port
    // Number 1 is below the 6 delivered earlier and still counts as new, because the reset also
    // forgets the last sequence number.
    EXPECT_EQ(g_ctlCalls.load(), 2);
    // Now the old port is the stranger.
    cam.SendToSession(s.ctx, CameraCtlMsg(2, {0xA1}));
    EXPECT_FALSE(cam.ReceiveType(kTypeCtlMsgAck, kNoDatagramMs));
    EXPECT_EQ(g_ctlCalls.load(), 2);
    mjpeg_ndk_ctlmsg_cb_unregister(s.ctx);
}

TEST(StreamKitQueries, QueryGoesOutAndTheAnswerReachesTheCallback) {
    SessionGuard s("127.0.3.10");
    CameraSocket cam("127.0.3.10");
    ASSERT_TRUE(s.ctx && cam.Ok());
    mjpeg_ndk_startup(s.ctx);
    g_queryCalls = 0;
    ASSERT_EQ(mjpeg_ndk_queryinfo_cmd_send(s.ctx, 0x1234, OnQuery), 0);
    auto q = cam.ReceiveType(kTypeQueryInfo, 1000);
    ASSERT_TRUE(q);
    // Type 0x10, length 8, then the query 0x1234 in little-endian order: 0x34, 0x12.
    EXPECT_EQ(*q, (Bytes{0xEF, 0x10, 8, 0, 0x34, 0x12, 0, 0}));
    // A 4-byte header followed by 16 bytes of answer, which gives the length of 20 expected below.
    Bytes resp(20);
    BuildQueryInfoResp(resp.data(), resp.size(), Pattern(16).data(), 16);
    cam.SendToSession(s.ctx, resp);
    ASSERT_TRUE(WaitUntil([] { return g_queryCalls.load() == 1; }, 1000));
    // In the camera's direction type 8 is a query answer; from the session the same number is a
    // control message ACK.
    EXPECT_EQ(g_queryType.load(), 8);
    EXPECT_EQ(g_queryLen.load(), 20);
    // Cleared: the next answer is dropped.
    mjpeg_ndk_queryinfo_cmd_send(s.ctx, 1, nullptr);
    cam.SendToSession(s.ctx, resp);
    cam.SendToSession(s.ctx, CameraCtlMsg(1, {1})); // a marker that the answer was read
    // The marker was sent after the answer from the same socket, so its ACK shows that the answer
    // has been handled. That makes the unchanged count below meaningful without a fixed wait.
    ASSERT_TRUE(cam.ReceiveType(kTypeCtlMsgAck, 1000));
    EXPECT_EQ(g_queryCalls.load(), 1);
}

TEST(StreamKitAddresses, TextAndPortTable) {
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = htons(8800);
    inet_pton(AF_INET, "127.0.3.11", &v4.sin_addr);
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(1234);
    inet_pton(AF_INET6, "::1", &v6.sin6_addr);
    // A family that is neither IPv4 nor IPv6, for the error paths.
    sockaddr_un other{};
    other.sun_family = AF_UNIX;

    char buf[64];
    EXPECT_STREQ(get_ip_str(reinterpret_cast<sockaddr*>(&v4), buf, sizeof buf), "127.0.3.11");
    EXPECT_STREQ(get_ip_str(reinterpret_cast<sockaddr*>(&v6), buf, sizeof buf), "::1");
    EXPECT_EQ(get_ip_str(reinterpret_cast<sockaddr*>(&other), buf, sizeof buf), nullptr);
    // Failure is told by the null return, yet the buffer still gets readable text that can go into
    // a log.
    EXPECT_STREQ(buf, "Unknown AF");
    EXPECT_EQ(get_ip_str(reinterpret_cast<sockaddr*>(&v4), nullptr, 10), nullptr);
    EXPECT_EQ(get_ip_port(reinterpret_cast<sockaddr*>(&v4)), 8800);
    EXPECT_EQ(get_ip_port(reinterpret_cast<sockaddr*>(&v6)), 1234);
    // -1 can't be mistaken for a port, which is 0..65535.
    EXPECT_EQ(get_ip_port(reinterpret_cast<sockaddr*>(&other)), -1);

    sockaddr_in out{};
    // The port is given as text, like the host, and is stored in network byte order, hence the
    // ntohs below.
    ASSERT_EQ(set_mcu_sock_addr("127.0.3.11", "8800", &out), 0);
    EXPECT_EQ(out.sin_family, AF_INET);
    EXPECT_EQ(ntohs(out.sin_port), 8800);
    EXPECT_EQ(out.sin_addr.s_addr, v4.sin_addr.s_addr);
    // No host: refused, the address is left as it was.
    sockaddr_in keep = out;
    EXPECT_EQ(set_mcu_sock_addr(nullptr, "8800", &out), -1);
    // Compares the whole structure, so a call that cleared or half filled the address before
    // refusing would be noticed.
    EXPECT_EQ(std::memcmp(&keep, &out, sizeof out), 0);
}

TEST(StreamKitTime, IntervalArithmeticTable) {
    // The result is the microsecond difference cut toward zero. From 1.999999 to 2.000000 is 1
    // microsecond, so 0 ms; from 100.900000 to 101.899999 is 999999, so 999 ms. Time running
    // backwards gives a negative result: 2.0 to 1.5 is -500, while 100 microseconds back is still
    // 0.
    struct Case {
        long s0, u0, s1, u1;
        int ms;
    } cases[] = {{0, 0, 1, 500, 1000},           {1, 999999, 2, 0, 0}, {0, 0, 0, 1999, 1},
                 {2, 0, 1, 500000, -500},        {5, 200, 5, 100, 0},  {10, 0, 10, 25000, 25},
                 {100, 900000, 101, 899999, 999}};
    for (const Case& c : cases) {
        timeval a{c.s0, c.u0}, b{c.s1, c.u1};
        EXPECT_EQ(time_interval_ms(&a, &b), c.ms)
            << c.s0 << "." << c.u0 << " -> " << c.s1 << "." << c.u1;
    }
}
