#pragma once
// The camera's side of the datagram link, without sockets: it numbers and
// cuts frames into fragments, answers acknowledgements (resending what they
// report missing, honouring the frame ids of ready slots), sends control
// messages until they are acknowledged, acknowledges commands, answers
// queries, and can lose, repeat and reorder fragments on purpose.

#include "streamkit/Wire.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace camsim {

using Clock = std::chrono::steady_clock;

struct Injection {
    double lossPercent = 0;
    double duplicatePercent = 0;
    double reorderPercent = 0;
    uint32_t seed = 1;
    // Sending rate of the radio link in bit/s; 0 sends everything at once.
    double linkBitsPerSecond = 0;
};

struct LinkStats {
    uint64_t framesSent = 0;
    uint64_t fragmentsSent = 0;
    uint64_t fragmentsResent = 0;
    uint64_t fragmentsLost = 0; // dropped on purpose
    uint64_t acks = 0;
    uint64_t probes = 0;
    uint64_t restarts = 0;
    uint64_t controlMessages = 0;
};

class CameraLink {
public:
    using SendFn = std::function<void(const uint8_t*, size_t)>;
    using LogFn = std::function<void(const std::string&)>;

    CameraLink(const Injection& injection, SendFn send, LogFn log = {});

    enum class Event { Ignored, Probe, Ack, ControlAck, Command, Query };
    // One datagram from the app (the caller makes sure it comes from the peer).
    Event HandleDatagram(const uint8_t* data, size_t len, Clock::time_point now);

    bool Started() const { return started_; }
    // Whether the app has room for the next frame (its slot is free again).
    bool WindowOpen() const { return nextId_ <= completeUpTo_ + 4; }
    uint64_t NextFrameId() const { return nextId_; }

    // Sends the scan data of one frame; returns its id.
    uint64_t SendFrame(std::vector<uint8_t> scan, uint16_t width, uint16_t height, uint8_t quality,
                       Clock::time_point now);
    // Sends a control message with `code` as its payload, repeated until acknowledged.
    void SendControl(uint8_t code, Clock::time_point now);
    // Repeats unacknowledged control messages and sends what the link rate
    // allows; call often.
    void Poll(Clock::time_point now);
    // Datagrams waiting for the link.
    size_t Backlog() const { return outbox_.size(); }
    // When Poll next has something to do.
    Clock::time_point NextDeadline(Clock::time_point now) const;

    const LinkStats& Stats() const { return stats_; }
    uint64_t CompleteUpTo() const { return completeUpTo_; }
    // Called when the last fragment of a new frame's first pass has left.
    void OnFrameSent(std::function<void(uint64_t id)> fn) { frameSent_ = std::move(fn); }

private:
    struct Frame {
        std::vector<uint8_t> scan;
        uint16_t width = 0;
        uint16_t height = 0;
        uint8_t quality = 0;
        uint32_t count = 0;
        bool complete = false;
        Clock::time_point lastSent{};
    };
    struct Pending {
        uint32_t seq = 0;
        uint8_t code = 0;
        Clock::time_point lastSent{};
        int tries = 0;
    };

    void Restart(Clock::time_point now);
    void HandleAck(const uint8_t* data, size_t len, Clock::time_point now);
    void SendFragment(uint64_t id, const Frame& f, uint32_t index, bool resend);
    void Emit(const uint8_t* data, size_t len);
    void FlushHeld();
    bool Chance(double percent);

    Injection injection_;
    SendFn send_;
    LogFn log_;
    std::mt19937 rng_;
    bool started_ = false;
    Clock::time_point lastRestart_{};
    uint64_t nextId_ = 1;
    uint64_t completeUpTo_ = 0;
    std::map<uint64_t, Frame> frames_;
    std::vector<uint8_t> held_; // a fragment held back to be sent out of order
    std::deque<Pending> pending_;
    struct Outgoing {
        std::vector<uint8_t> bytes;
        uint64_t lastOfFrame = 0; // id of the frame whose first pass this ends
    };
    std::deque<Outgoing> outbox_; // paced by the link rate
    std::function<void(uint64_t)> frameSent_;
    double budgetBytes_ = 0;
    Clock::time_point budgetAt_{};
    uint32_t controlSeq_ = 0;
    uint32_t lastCommandAcked_ = 0;
    LinkStats stats_;
};

} // namespace camsim
