// Frame reassembly: the four slots, the fragment handler, the in-order
// hand-over to the delivery queue and the acknowledgement records.
#include "streamkit/Clock.h"
#include "streamkit/Session.h"
#include "streamkit/Wire.h"

#include <cstring>
#include <utility>

using namespace streamkit;

namespace streamkit {

const unsigned char* HeaderTemplateFor(uint8_t quality) {
    switch (quality) {
    case 5:
        return jpeg_header_640x360_Q5;
    case 10:
        return jpeg_header_640x360_Q10;
    case 25:
        return jpeg_header_640x360_Q25;
    case 50:
        return jpeg_header_640x360_Q50;
    case 75:
        return jpeg_header_640x360_Q75;
    case 100:
        return jpeg_header_640x360_Q100;
    default:
        return nullptr;
    }
}

bool PictureSizeAllowed(uint16_t width, uint16_t height) {
    return width >= 1 && height >= 1 && width <= STREAMKIT_MAX_PICTURE_SIDE &&
           height <= STREAMKIT_MAX_PICTURE_SIDE &&
           uint32_t(width) * uint32_t(height) <= uint32_t(STREAMKIT_MAX_PICTURE_PIXELS);
}

namespace {

// A fragment's copy goes through the C library: for a size the compiler
// knows to be at most 1024 it picks an inline string instruction that is
// about half as fast here. The empty asm hides that bound.
inline void CopyBytes(unsigned char* to, const unsigned char* from, size_t n) {
    asm("" : "+r"(n));
    std::memcpy(to, from, n);
}

int SlotFor(uint64_t frameId) {
    return int((frameId + 3) % STREAMKIT_SLOT_COUNT);
}

// The entry a newly finished frame goes into (under queue_lock). The queue
// never writes into the entry being delivered: while a callback runs it
// keeps the newest two frames (the newer frame moves into the oldest's
// place). While the delivery thread may deliver and waits between two
// calls (for a frame or for its turn) no entry is being delivered and the
// third one holds a frame too; only a full ring drops its oldest. A frame whose resent
// fragments come late completes together with its two successors, and the
// oldest of the three would otherwise be dropped before it could be shown.
int TakeQueueEntry(stream_ctx* ctx) {
    constexpr int n = STREAMKIT_QUEUE_ENTRIES;
    if (ctx->queue_count >= 2 && ctx->queue_write == ctx->queue_delivering) {
        const int oldest = ctx->queue_read;
        const int newer = (oldest + 1) % n;
        std::swap(ctx->queue[oldest], ctx->queue[newer]); // metadata and buffer pointer only
        return newer;
    }
    const bool takerWaiting = ctx->delivery_waiting != kDeliveryBusy && ctx->queue_delivering < 0 &&
                              LoadFlag(ctx->enabled) != 0 && LoadFlag(ctx->link_up) != 0;
    if (ctx->queue_count >= n || (ctx->queue_count >= 2 && !takerWaiting)) {
        ctx->queue_read = (ctx->queue_read + 1) % n;
        ctx->queue_count -= 1;
    }
    const int at = ctx->queue_write;
    ctx->queue_write = (at + 1) % n;
    ctx->queue_count += 1;
    return at;
}

// Moves every complete frame that is next in id order into the queue.
// Called with slot_lock held; takes queue_lock inside it.
void HandOverInOrder(stream_ctx* ctx) {
    const int r = ctx->next_deliver_slot;
    for (int k = 0; k < STREAMKIT_SLOT_COUNT; ++k) {
        frame_slot& t = ctx->frame_slots[(r + k) % STREAMKIT_SLOT_COUNT];
        if (t.state != SLOT_COMPLETE || t.frame_id != ctx->next_deliver_id)
            continue;
        // A frame of a quality without a header, or naming a picture no
        // camera of this kind sends, is corrupt: it is acknowledged and
        // passed in order, but never handed on.
        const bool decodable =
            HeaderTemplateFor(t.quality) != nullptr && PictureSizeAllowed(t.width, t.height);
        if (!decodable)
            ctx->corrupt_frames += 1;
        pthread_mutex_lock(&ctx->queue_lock);
        if (decodable) {
            frame_entry& e = ctx->queue[TakeQueueEntry(ctx)];
            e.frame_id = t.frame_id;
            e.jpeg_len = t.jpeg_len;
            e.quality = t.quality;
            // The entry takes the finished buffer; the slot gets the entry's
            // old one, whose bytes the next frame overwrites before it is whole.
            std::swap(e.jpeg, t.jpeg);
            std::memcpy(e.side, t.side, sizeof e.side);
            e.side_len = t.side_len;
            // Wake the delivery thread only when it waits for a frame and
            // may hand one over: a needless wake costs more than the frame's
            // whole reassembly.
            if (ctx->delivery_waiting == kDeliveryWantsFrame && LoadFlag(ctx->enabled) != 0 &&
                LoadFlag(ctx->link_up) != 0)
                pthread_cond_signal(&ctx->frame_queued);
        }
        t.state = SLOT_DELIVERED;
        pthread_mutex_unlock(&ctx->queue_lock);
        ctx->next_deliver_id += 1;
        ctx->next_deliver_slot = (ctx->next_deliver_slot + 1) % STREAMKIT_SLOT_COUNT;
    }
}

void CompleteIfAllReceived(stream_ctx* ctx, frame_slot& s) {
    if (!is_all_received(&s))
        return;
    s.state = SLOT_COMPLETE;
    HandOverInOrder(ctx);
}

// Stores fragment `index` (its data at `data`, the whole datagram at `msg`).
void StoreFragment(frame_slot& s, uint32_t index, const uint8_t* msg, const FragHeader& h) {
    bitmap_set_bit(s.bitmap, index);
    if (index == 0) {
        s.jpeg_len = uint32_t(kJpegHeaderLen) + s.data_size + 2;
        fill_image_header(&s);
    }
    // Also for fragment 0 when it is the only one, so such frames are whole.
    if (index + 1 == s.frag_count)
        fill_image_tail(&s);
    fill_image_buffer(&s, index, msg + kFragHeaderLen);
    if (index == 0 && h.sideLen <= kSideMax && size_t(h.sideOffset) + h.sideLen <= h.length) {
        std::memcpy(s.side, msg + h.sideOffset, h.sideLen);
        s.side_len = h.sideLen;
    }
}

} // namespace
} // namespace streamkit

extern "C" {

STREAMKIT_API int get_image_header_len(void) {
    return jpeg_header_640x360_Q5_len;
}

STREAMKIT_API void bitmap_set_bit(uint32_t* bitmap, uint32_t bit) {
    if (bitmap == nullptr)
        return;
    bitmap[bit / 32] |= uint32_t(1) << (bit % 32);
}

STREAMKIT_API int is_all_received(const frame_slot* slot) {
    if (slot == nullptr)
        return 0;
    const uint32_t count = slot->frag_count > kMaxFragments ? kMaxFragments : slot->frag_count;
    // Whole words first: this runs after every fragment.
    const uint32_t full = count / 32;
    for (uint32_t w = 0; w < full; ++w)
        if (slot->bitmap[w] != 0xFFFFFFFFu)
            return 0;
    const uint32_t rest = count % 32;
    if (rest != 0) {
        const uint32_t mask = (uint32_t(1) << rest) - 1;
        if ((slot->bitmap[full] & mask) != mask)
            return 0;
    }
    return 1;
}

STREAMKIT_API int fill_image_header(frame_slot* slot) {
    if (slot == nullptr || slot->jpeg == nullptr)
        return -1;
    const unsigned char* tmpl = HeaderTemplateFor(slot->quality);
    if (tmpl == nullptr)
        return -1;
    std::memcpy(slot->jpeg, tmpl, kJpegHeaderLen);
    slot->jpeg[145] = uint8_t(slot->height >> 8);
    slot->jpeg[146] = uint8_t(slot->height);
    slot->jpeg[147] = uint8_t(slot->width >> 8);
    slot->jpeg[148] = uint8_t(slot->width);
    return 0;
}

STREAMKIT_API int fill_image_tail(frame_slot* slot) {
    if (slot == nullptr || slot->jpeg == nullptr || slot->data_size > kMaxDataSize)
        return -1;
    slot->jpeg[kJpegHeaderLen + slot->data_size] = 0xFF;
    slot->jpeg[kJpegHeaderLen + slot->data_size + 1] = 0xD9;
    return 0;
}

STREAMKIT_API int fill_image_buffer(frame_slot* slot, uint32_t index, const unsigned char* data) {
    if (slot == nullptr || slot->jpeg == nullptr || data == nullptr || index >= slot->frag_count ||
        slot->data_size > kMaxDataSize)
        return -1;
    const uint32_t n = FragmentBytes(slot->data_size, slot->frag_count, index);
    const size_t at = kJpegHeaderLen + size_t(index) * kFragPayload;
    if (at + n > kJpegHeaderLen + slot->data_size)
        return -1;
    CopyBytes(slot->jpeg + at, data, n);
    return 0;
}

STREAMKIT_API int handle_mcu_msg_frag(stream_ctx* ctx, const unsigned char* msg) {
    FragHeader h;
    if (ctx == nullptr || msg == nullptr || !ParseFragHeader(msg, GetU16(msg + 2), h))
        return 0;
    const uint64_t n = h.frameId;
    const uint32_t i = h.index;
    const uint32_t c = h.count;
    if (c < i + 1 || c > kMaxFragments || h.dataSize > kMaxDataSize)
        return 0;
    const uint32_t bytes = FragmentBytes(h.dataSize, c, i);
    if (uint64_t(i) * kFragPayload + bytes > h.dataSize)
        return 0;
    // The fragment's bytes must lie inside the datagram.
    if (kFragHeaderLen + bytes > h.length)
        return 0;

    pthread_mutex_lock(&ctx->slot_lock);
    ctx->floor_id = h.floorId;
    if (n > ctx->max_frame_id)
        ctx->max_frame_id = n;
    const int si = SlotFor(n);
    frame_slot& s = ctx->frame_slots[si];
    ctx->last_frag_slot = si;

    const bool slotFree = s.state == SLOT_FREE || s.state == SLOT_DELIVERED;
    if (slotFree && (s.frame_id == n - 4 || (s.frame_id == 0 && n <= 4))) {
        if (LoadFlag(ctx->link_up) == 0) {
            StoreFlag(ctx->link_up, 1);
            // Acknowledgements are due from now on, not the next probe.
            NudgeTimer(ctx);
        }
        ctx->last_frag_time = MonotonicNow();
        ctx->frag_seq += 1;
        s.state = SLOT_RECEIVING;
        s.frame_id = n;
        s.frag_count = c;
        s.data_size = h.dataSize;
        s.width = h.width;
        s.height = h.height;
        s.quality = h.quality;
        s.side_len = 0;
        std::memset(s.bitmap, 0xFF, sizeof s.bitmap);
        for (uint32_t b = 0; b < c; ++b)
            s.bitmap[b / 32] &= ~(uint32_t(1) << (b % 32));
        StoreFragment(s, i, msg, h);
        // Only a frame of one fragment can be whole after its opening fragment.
        CompleteIfAllReceived(ctx, s);
    } else if (s.state == SLOT_RECEIVING && s.frame_id == n) {
        ctx->frag_seq += 1; // the receive thread dates it, once per read
        // The slot's own count and size decide where the bytes go.
        const uint32_t have = FragmentBytes(s.data_size, s.frag_count, i);
        if (i < s.frag_count && kFragHeaderLen + have <= h.length) {
            StoreFragment(s, i, msg, h);
            CompleteIfAllReceived(ctx, s);
        }
    }
    pthread_mutex_unlock(&ctx->slot_lock);
    return 0;
}

STREAMKIT_API int build_send_ack(stream_ctx* ctx, int skip) {
    if (ctx == nullptr)
        return 0;
    AckBuilder ack;
    AckHeader header;
    pthread_mutex_lock(&ctx->slot_lock);
    bool allComplete = true;
    for (int j = 0; j < STREAMKIT_SLOT_COUNT; ++j) {
        if (j == skip)
            continue;
        const frame_slot& s = ctx->frame_slots[j];
        if (ctx->max_frame_id - s.frame_id > 4 ||
            (s.state == SLOT_FREE && ctx->max_frame_id > uint64_t(j) + 1)) {
            ack.AddReady(s.frame_id == 0 ? uint64_t(j) + 1 : s.frame_id + 4);
            allComplete = false;
        } else if (s.frame_id > ctx->floor_id && s.state != SLOT_FREE) {
            const uint32_t kind = s.state == SLOT_RECEIVING ? kRecReceiving : kRecComplete;
            ack.AddBitmap(s.frame_id, kind, s.bitmap,
                          s.frag_count > kMaxFragments ? kMaxFragments : s.frag_count);
            if (kind != kRecComplete)
                allComplete = false;
        }
    }
    if (skip == -2 && allComplete)
        ack.AddReady(ctx->next_deliver_id);
    if (ctx->cmd_seq != 0) {
        header.cmdSeq = ctx->cmd_seq;
        std::memcpy(header.cmdPayload, ctx->cmd_data, ctx->cmd_len > 8 ? 8 : ctx->cmd_len);
    }
    pthread_mutex_lock(&ctx->param_lock);
    header.qMin = ctx->q_min;
    header.qMax = ctx->q_max;
    header.rangeLow = ctx->range_low;
    header.rangeHigh = ctx->range_high;
    header.cameraIndex = ctx->camera_index;
    pthread_mutex_unlock(&ctx->param_lock);
    const size_t len = ack.Finish(header);
    SendToCamera(ctx, ack.Data(), len);
    pthread_mutex_unlock(&ctx->slot_lock);
    return ack.RecordCount();
}

} // extern "C"
