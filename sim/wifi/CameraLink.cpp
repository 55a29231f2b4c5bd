/*
 * Plays the camera's end of the datagram protocol without sockets or a clock of its own: the
 * caller passes in received bytes and the time, and packets leave through the send_ callback. A
 * probe starts a session in which frames are numbered from 1. SendFrame cuts a frame into
 * fragments and keeps it in frames_, so that HandleAck can send gaps again until the app reports
 * the frame complete. Loss, duplicates and reordering are applied in SendFragment. Control
 * messages wait in pending_ until they are acknowledged or Poll gives up, so Poll has to be called
 * regularly.
 */
#include "sim/wifi/CameraLink.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace camsim {

using namespace streamkit;

namespace {
// A probe this soon after a restart is one the app sent before our first
// frame reached it, not a new session.
constexpr auto kRestartGuard = std::chrono::milliseconds(150);
// Missing fragments are sent again at most this often per frame.
constexpr auto kResendSpacing = std::chrono::milliseconds(20);
constexpr auto kControlRepeat = std::chrono::milliseconds(200);
// Includes the first send: at 200 ms apart, 25 sends span at least 4.8 s, and the message is
// dropped after 5 s or more.
constexpr int kControlTries = 25;
} // namespace

// send_ is called without a test and so must be set; log_ may be empty. The same seed and the same
// order of calls repeat the same faults.
CameraLink::CameraLink(const Injection& injection, SendFn send, LogFn log)
    : injection_(injection), send_(std::move(send)), log_(std::move(log)), rng_(injection.seed) {}

// The draw is at least 0 and below 100, so 100 percent is always true. A fault set to 0 draws
// nothing and so does not shift the random sequence for the others.
bool CameraLink::Chance(double percent) {
    if (percent <= 0)
        return false;
    return std::uniform_real_distribution<double>(0, 100)(rng_) < percent;
}

void CameraLink::Emit(const uint8_t* data, size_t len) {
    send_(data, len);
}

// held_ is the one fragment that reordering put back. Each batch of fragments ends with this call,
// so that one held last still goes out.
void CameraLink::FlushHeld() {
    if (!held_.empty()) {
        Emit(held_.data(), held_.size());
        held_.clear();
    }
}

// Frame numbers begin again at 1, so frames kept from the old session have to go or their numbers
// would clash. pending_ and controlSeq_ are left alone: an unacknowledged control message goes on
// being repeated across a restart.
void CameraLink::Restart(Clock::time_point now) {
    started_ = true;
    outbox_.clear();
    lastRestart_ = now;
    nextId_ = 1;
    completeUpTo_ = 0;
    frames_.clear();
    held_.clear();
    lastCommandAcked_ = 0;
    stats_.restarts++;
    if (log_)
        log_("probe: streaming from frame 1");
}

CameraLink::Event CameraLink::HandleDatagram(const uint8_t* data, size_t len,
                                             Clock::time_point now) {
    if (!HasValidHeader(data, long(len), kAppMagic))
        return Event::Ignored;
    switch (data[1]) {
    case kTypeProbe:
        stats_.probes++;
        // After a restart at 0 ms, a probe at 100 ms leaves the stream running and one at 200 ms
        // starts it again. A probe inside the guard time does not move lastRestart_, so it cannot
        // prolong the guard.
        if (!started_ || now - lastRestart_ > kRestartGuard)
            Restart(now);
        return Event::Probe;
    case kTypeAck:
        if (!started_)
            return Event::Ignored;
        stats_.acks++;
        HandleAck(data, len, now);
        return Event::Ack;
    case kTypeCtlMsgAck: {
        if (len < 8)
            return Event::Ignored;
        // Removing the entry stops the repeats in Poll. A second acknowledgement of the same
        // number finds nothing to remove.
        const uint32_t seq = GetU32(data + 4);
        pending_.erase(std::remove_if(pending_.begin(), pending_.end(),
                                      [seq](const Pending& p) { return p.seq == seq; }),
                       pending_.end());
        return Event::ControlAck;
    }
    case kTypeCtlMsg: {
        if (len < kCtlHeaderLen)
            return Event::Ignored;
        const uint16_t n = GetU16(data + 8);
        if (log_) {
            if (n == kSettingsLen && len >= kCtlHeaderLen + kSettingsLen &&
                std::memcmp(data + kCtlHeaderLen, SETTINGS_TOKEN, 16) == 0) {
                const uint8_t* s = data + kCtlHeaderLen;
                // The name starts at byte 18 and the channel is read at byte 50, so more than 32
                // bytes would run into the next field.
                const uint16_t nameLen = std::min<uint16_t>(GetU16(s + 16), 32);
                // The pass phrase is a secret: only its length is shown.
                log_("settings: name \"" +
                     std::string(reinterpret_cast<const char*>(s + 18), nameLen) + "\", channel " +
                     std::to_string(GetU16(s + 50)) + ", pass phrase of " +
                     std::to_string(GetU16(s + 52)) + " bytes");
            } else {
                log_("custom command of " + std::to_string(n) + " bytes");
            }
        }
        return Event::Command;
    }
    case kTypeQueryInfo: {
        if (len < 8)
            return Event::Ignored;
        char text[96];
        const int tn = std::snprintf(text, sizeof text, "mirendo-wifi-camsim query %u",
                                     unsigned(GetU32(data + 4)));
        // The reply is the four query bytes as received, then the text without its NUL; 4 + 96
        // bytes hold both.
        uint8_t body[100];
        std::memcpy(body, data + 4, 4);
        std::memcpy(body + 4, text, size_t(tn));
        uint8_t out[128];
        const size_t outLen = BuildQueryInfoResp(out, sizeof out, body, 4 + size_t(tn));
        Emit(out, outLen);
        return Event::Query;
    }
    default:
        return Event::Ignored;
    }
}

void CameraLink::HandleAck(const uint8_t* data, size_t len, Clock::time_point now) {
    AckHeader header;
    AckRecord records[kAckMaxRecords];
    size_t count = 0;
    if (!ParseAck(data, len, header, records, count))
        return;
    if (header.cmdSeq != 0 && header.cmdSeq != lastCommandAcked_) {
        uint8_t out[8];
        Emit(out, BuildCameraCommandAck(out, header.cmdSeq));
        lastCommandAcked_ = header.cmdSeq;
        if (log_)
            log_("command " + std::to_string(header.cmdSeq) + " acknowledged");
    }
    // While the link is still busy with earlier sends, reports of missing
    // fragments may name fragments that have not left yet.
    const bool linkBusy = !outbox_.empty();
    // Frames no longer in frames_ are skipped. A resend needs 20 ms since lastSent, which
    // SendFrame and each resend set: a report 10 ms after sending is passed over, and the gap has
    // to be reported again later.
    for (size_t r = 0; r < count; ++r) {
        const AckRecord& rec = records[r];
        auto it = frames_.find(rec.frameId);
        if (it == frames_.end())
            continue;
        Frame& f = it->second;
        if (rec.kind == kRecComplete) {
            f.complete = true;
        } else if (linkBusy) {
            continue;
        } else if (rec.kind == kRecReceiving && !f.complete && now - f.lastSent >= kResendSpacing) {
            uint32_t resent = 0;
            // A set bit means that the fragment arrived. Fragment 37 is bit 5 of word 1, as 37 /
            // 32 = 1 and 37 % 32 = 5. Fragments beyond the reported words are not sent here.
            for (uint32_t i = 0; i < f.count && i / 32 < rec.wordCount; ++i) {
                if ((rec.words[i / 32] & (uint32_t(1) << (i % 32))) == 0) {
                    SendFragment(rec.frameId, f, i, true);
                    ++resent;
                }
            }
            if (log_ && resent)
                log_("frame " + std::to_string(rec.frameId) + ": " + std::to_string(resent) +
                     " missing fragments sent again");
            FlushHeld();
            f.lastSent = now;
        } else if (rec.kind == kRecReady && !f.complete && now - f.lastSent >= kResendSpacing) {
            // The app's slot waits for this frame: none of it arrived.
            for (uint32_t i = 0; i < f.count; ++i)
                SendFragment(rec.frameId, f, i, true);
            if (log_)
                log_("frame " + std::to_string(rec.frameId) + " asked for again: sent whole");
            FlushHeld();
            f.lastSent = now;
        }
    }
    // Moves over an unbroken run only: with 1, 2 and 4 complete it stops at 2, and goes to 4 once
    // 3 is complete. When it reaches 10, the clean-up below keeps frames 3 to 10.
    while (true) {
        auto next = frames_.find(completeUpTo_ + 1);
        if (next == frames_.end() || !next->second.complete)
            break;
        ++completeUpTo_;
    }
    // Keep a few complete frames in case a late report names them.
    while (!frames_.empty() && frames_.begin()->first + 8 <= completeUpTo_)
        frames_.erase(frames_.begin());
}

// Builds the packet afresh from the stored scan, so a resent fragment carries the current
// completeUpTo_, not the one from its first send.
void CameraLink::SendFragment(uint64_t id, const Frame& f, uint32_t index, bool resend) {
    FragHeader h;
    h.frameId = id;
    h.floorId = completeUpTo_;
    h.index = index;
    h.count = f.count;
    h.dataSize = uint32_t(f.scan.size());
    h.width = f.width;
    h.height = f.height;
    h.quality = f.quality;
    const uint32_t n = FragmentBytes(h.dataSize, f.count, index);
    uint8_t out[kFragHeaderLen + kFragPayload];
    const size_t len =
        BuildFrag(out, sizeof out, h, f.scan.data() + size_t(index) * kFragPayload, n, nullptr, 0);
    // Counted before the faults, so a lost fragment is also in fragmentsLost, and a duplicate adds
    // nothing.
    if (resend)
        stats_.fragmentsResent++;
    else
        stats_.fragmentsSent++;
    if (Chance(injection_.lossPercent)) {
        stats_.fragmentsLost++;
        return;
    }
    const int copies = Chance(injection_.duplicatePercent) ? 2 : 1;
    // At most one fragment is held. With reordering at 100 percent and no other faults, fragments
    // 0, 1, 2, 3 leave as 1, 0, 3, 2: 0 is held, 1 is sent, and the FlushHeld at the end releases
    // 0.
    if (held_.empty() && Chance(injection_.reorderPercent)) {
        held_.assign(out, out + len); // goes out after the next fragment
        if (copies == 2)
            Emit(out, len);
        return;
    }
    for (int c = 0; c < copies; ++c)
        Emit(out, len);
    FlushHeld();
}

// Takes over the scan and keeps it for resends. started_ is not looked at, so the caller decides
// when streaming may begin. The returned number starts again at 1 after a restart, while
// stats_.framesSent keeps counting.
uint64_t CameraLink::SendFrame(std::vector<uint8_t> scan, uint16_t width, uint16_t height,
                               uint8_t quality, Clock::time_point now) {
    const uint64_t id = nextId_++;
    Frame& f = frames_[id];
    f.scan = std::move(scan);
    f.width = width;
    f.height = height;
    f.quality = quality;
    f.count = FragmentCountFor(uint32_t(f.scan.size()));
    f.lastSent = now;
    for (uint32_t i = 0; i < f.count; ++i)
        SendFragment(id, f, i, false);
    FlushHeld();
    stats_.framesSent++;
    if (!outbox_.empty())
        outbox_.back().lastOfFrame = id;
    else if (frameSent_)
        frameSent_(id);
    return id;
}

// Goes out through Emit directly, so the injected faults do not touch control messages. Repeats
// reuse p.seq, so an acknowledgement matches whichever copy arrived.
void CameraLink::SendControl(uint8_t code, Clock::time_point now) {
    Pending p;
    p.seq = ++controlSeq_;
    p.code = code;
    p.lastSent = now;
    p.tries = 1;
    uint8_t out[kCtlHeaderLen + 1];
    Emit(out, BuildCameraCtlMsg(out, sizeof out, p.seq, &code, 1));
    stats_.controlMessages++;
    pending_.push_back(p);
}

void CameraLink::Poll(Clock::time_point now) {
    if (injection_.linkBitsPerSecond > 0) {
        // A token bucket: the link's rate, with bursts of up to 64 KiB.
        const double rate = injection_.linkBitsPerSecond / 8.0;
        if (budgetAt_ == Clock::time_point{})
            budgetAt_ = now;
        budgetBytes_ += rate * std::chrono::duration<double>(now - budgetAt_).count();
        budgetBytes_ = std::min(budgetBytes_, 65536.0);
        budgetAt_ = now;
        while (!outbox_.empty() && budgetBytes_ >= double(outbox_.front().bytes.size())) {
            Outgoing out = std::move(outbox_.front());
            outbox_.pop_front();
            budgetBytes_ -= double(out.bytes.size());
            send_(out.bytes.data(), out.bytes.size());
            if (out.lastOfFrame && frameSent_)
                frameSent_(out.lastOfFrame);
        }
    }
    // erase returns the following entry, so that path must skip the ++it below. A late call sends
    // one repeat, not one for each interval that passed, as lastSent is set to now.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (now - it->lastSent >= kControlRepeat) {
            if (it->tries >= kControlTries) {
                it = pending_.erase(it);
                continue;
            }
            uint8_t out[kCtlHeaderLen + 1];
            Emit(out, BuildCameraCtlMsg(out, sizeof out, it->seq, &it->code, 1));
            it->lastSent = now;
            it->tries++;
        }
        ++it;
    }
}

// Tells the caller when to call Poll next, at most 100 ms ahead. A message last sent 150 ms ago
// brings this down to 50 ms; an overdue one gives a time in the past, which means no wait.
Clock::time_point CameraLink::NextDeadline(Clock::time_point now) const {
    Clock::time_point next = now + std::chrono::milliseconds(100);
    if (!outbox_.empty())
        next = now + std::chrono::milliseconds(1);
    for (const Pending& p : pending_)
        next = std::min(next, p.lastSent + kControlRepeat);
    return next;
}

} // namespace camsim
