#pragma once
// Internal helpers shared by the session, protocol and reassembly units.

#include "streamkit/streamkit.h"

#include <cstddef>
#include <cstdint>

namespace streamkit {

// Words shared between threads without a lock: written whole, read once per pass.
inline uint32_t LoadFlag(const uint32_t& w) {
    return __atomic_load_n(&w, __ATOMIC_ACQUIRE);
}
inline void StoreFlag(uint32_t& w, uint32_t v) {
    __atomic_store_n(&w, v, __ATOMIC_RELEASE);
}
inline uint8_t LoadByte(const uint8_t& b) {
    return __atomic_load_n(&b, __ATOMIC_ACQUIRE);
}

template <typename Fn> Fn LoadCallback(Fn const& fn) {
    return __atomic_load_n(&fn, __ATOMIC_ACQUIRE);
}
template <typename Fn> void StoreCallback(Fn& fn, Fn v) {
    __atomic_store_n(&fn, v, __ATOMIC_RELEASE);
}

// Fire-and-forget send to the camera; nothing goes out while the camera's
// address is unknown.
void SendToCamera(stream_ctx* ctx, const uint8_t* data, size_t len);

// Checks one received datagram and hands it to its handler.
void DispatchDatagram(stream_ctx* ctx, const uint8_t* buf, long received);

// Back to the state of a fresh stream. The link-lost form also forgets the
// camera index; the probe form then sends a probe, and does nothing when
// the link came up meanwhile.
void StreamReset(stream_ctx* ctx, bool linkLost);

// Makes the timer thread look at the session again at once, whatever its
// deadline (the link came up, the session started or ends). Takes
// timer_lock, after any lock the caller holds.
void NudgeTimer(stream_ctx* ctx);

// What the delivery thread waits for (`delivery_waiting`, under queue_lock).
constexpr int32_t kDeliveryBusy = 0;       // in a callback, or not waiting
constexpr int32_t kDeliveryWantsFrame = 1; // nothing queued: wake it on the next frame
constexpr int32_t kDeliveryWantsTurn = 2;  // a frame queued: waits out the spacing

// Header template for a quality, or null when the quality has none.
const unsigned char* HeaderTemplateFor(uint8_t quality);

// Whether a camera of this kind can send a picture of this size.
bool PictureSizeAllowed(uint16_t width, uint16_t height);

} // namespace streamkit
