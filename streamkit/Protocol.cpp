// Control messages, commands, parameters and addresses of the camera link.
#include "streamkit/Debug.h"
#include "streamkit/Session.h"
#include "streamkit/Wire.h"

#include <arpa/inet.h>
#include <cstring>
#include <netdb.h>

using namespace streamkit;

namespace streamkit {

// Sending is best effort: without a resolved address or a socket the data is dropped, and a failed
// send goes unreported. It must not block, because build_send_ack calls it with slot_lock held.
void SendToCamera(stream_ctx* ctx, const uint8_t* data, size_t len) {
    if (ctx->mcu_addr.sin_family != AF_INET || ctx->sock < 0)
        return;
    (void)::sendto(ctx->sock, data, len, MSG_DONTWAIT,
                   reinterpret_cast<const sockaddr*>(&ctx->mcu_addr), sizeof ctx->mcu_addr);
}

// Runs on the receive thread, and so do the callbacks the handlers call: a slow one holds up
// reception. The buffer is reused for the next datagram, so a callback must copy what it wants to
// keep.
void DispatchDatagram(stream_ctx* ctx, const uint8_t* buf, long received) {
    if (!HasValidHeader(buf, received, kCameraMagic)) {
        DebugLine("thread_recv magic_num != MCU_MSG_MAGIC_NUM\n");
        return;
    }
    DebugLine("thread_recv called22\n");
    switch (buf[1]) {
    case kTypeFrag:
        handle_mcu_msg_frag(ctx, buf);
        break;
    case kTypeAck:
        handle_mcu_msg_ack(ctx, buf);
        break;
    case kTypeCtlMsg:
        handle_mcu_msg_ctlmsg(ctx, buf, int(received));
        break;
    case kTypeQueryInfoResp:
        handle_mcu_msg_queryinfo_resp(ctx, buf);
        break;
    // Unknown types are ignored without an answer.
    default:
        break;
    }
}

} // namespace streamkit

extern "C" {

// Sends once, at once, with no sequence number or repeat, unlike mjpeg_ndk_command_send. A result
// of 0 means the arguments were accepted, not that the camera got the command. An empty command (n
// = 0) is allowed.
STREAMKIT_API int mjpeg_ndk_custom_command_send(stream_ctx* ctx, const unsigned char* data, int n) {
    if (ctx == nullptr || data == nullptr || n < 0 || n > int(kCustomCommandMax))
        return -1;
    uint8_t out[kCtlHeaderLen + kCustomCommandMax];
    const size_t len = BuildCustomCommand(out, data, uint16_t(n));
    SendToCamera(ctx, out, len);
    return 0;
}

STREAMKIT_API int mjpeg_ndk_modify_mcu_settings(stream_ctx* ctx, const char* name,
                                                uint16_t name_len, uint16_t channel,
                                                const char* pass_phrase, uint16_t pass_len) {
    if (ctx == nullptr || name == nullptr || pass_phrase == nullptr)
        return -1;
    // Both text lengths are in bytes, and the channel must be 1 to 13. Bad values are refused
    // before a payload is built.
    if (name_len < 1 || name_len > 32 || channel < 1 || channel > 13 || pass_len < 1 ||
        pass_len > 64)
        return -1;
    uint8_t payload[kSettingsLen];
    BuildSettingsPayload(payload, reinterpret_cast<const uint8_t*>(name), name_len, channel,
                         reinterpret_cast<const uint8_t*>(pass_phrase), pass_len);
    mjpeg_ndk_custom_command_send(ctx, payload, int(kSettingsLen));
    return 0;
}

// Sends nothing itself: the command is parked in the session's single slot, and build_send_ack
// puts its number and leading bytes into the acknowledgements it sends. A second call replaces a
// command still waiting, whose callback then no longer runs.
STREAMKIT_API int mjpeg_ndk_command_send(stream_ctx* ctx, const unsigned char* data, int n,
                                         uint32_t* seq_out, uint32_t user, uint32_t cb_arg,
                                         mjpeg_cmd_cb cb) {
    if (ctx == nullptr || data == nullptr || seq_out == nullptr || cb == nullptr || n < 0 ||
        n > int(kCommandPayloadMax))
        return -1;
    // While the link is down a command would be lost, since a stream reset clears the slot.
    if (LoadFlag(ctx->enabled) != 1 || LoadFlag(ctx->link_up) == 0)
        return -1;
    pthread_mutex_lock(&ctx->slot_lock);
    // Counting up first makes the first number 1, because 0 stands for no command. A stream reset
    // starts the count again. The caller's copy is written under the lock, so it is in place
    // before an answer can trigger the callback.
    ctx->cmd_seq += 1;
    *seq_out = ctx->cmd_seq;
    // Clears what a longer earlier command left behind the new payload.
    std::memset(ctx->cmd_data, 0, sizeof ctx->cmd_data);
    std::memcpy(ctx->cmd_data, data, size_t(n));
    ctx->cmd_len = uint16_t(n);
    ctx->cmd_user = user;
    ctx->cmd_cb_arg = cb_arg;
    ctx->cmd_callback = cb;
    // Opens the slot for one matching acknowledgement.
    ctx->cmd_acked = 0;
    pthread_mutex_unlock(&ctx->slot_lock);
    return 0;
}

STREAMKIT_API int mjpeg_ndk_queryinfo_cmd_send(stream_ctx* ctx, uint32_t value, mjpeg_query_cb cb) {
    if (ctx == nullptr)
        return -1;
    // Stored before the query leaves, so a quick answer finds it. There is one per session: a
    // later call replaces it, and null switches the notification off.
    StoreCallback(ctx->query_callback, cb);
    uint8_t out[8];
    SendToCamera(ctx, out, BuildQueryInfo(out, value));
    return 0;
}

// Takes effect with the next acknowledgement, which carries the index. A reset after a lost link
// puts it back to 0; a probing reset keeps it.
STREAMKIT_API int mjpeg_ndk_set_active_camera_index(stream_ctx* ctx, int index) {
    if (ctx == nullptr || index < 0)
        return -1;
    pthread_mutex_lock(&ctx->param_lock);
    ctx->camera_index = uint8_t(index);
    pthread_mutex_unlock(&ctx->param_lock);
    return 0;
}

// Like the camera index, these travel in the acknowledgements. Every stream reset restores 0, 0,
// 20 and 45, so the values must be set again afterwards.
STREAMKIT_API int mjpeg_ndk_set_QPara(stream_ctx* ctx, uint8_t q_min, uint8_t q_max,
                                      uint8_t range_low, uint8_t range_high) {
    if (ctx == nullptr || q_min == 0 || q_min > q_max || range_low == 0 || range_low >= range_high)
        return -1;
    // Both limits need a header template, since HandOverInOrder discards frames of other
    // qualities: 25 to 75 passes, 30 to 75 does not.
    if (HeaderTemplateFor(q_min) == nullptr || HeaderTemplateFor(q_max) == nullptr)
        return -1;
    // One lock around all four keeps build_send_ack from sending a mix of old and new values.
    pthread_mutex_lock(&ctx->param_lock);
    ctx->q_min = q_min;
    ctx->q_max = q_max;
    ctx->range_low = range_low;
    ctx->range_high = range_high;
    pthread_mutex_unlock(&ctx->param_lock);
    return 0;
}

STREAMKIT_API int handle_mcu_msg_ack(stream_ctx* ctx, const unsigned char* msg) {
    // The sequence number occupies bytes 4 to 7, so a shorter message has none.
    if (ctx == nullptr || msg == nullptr || GetU16(msg + 2) < 8)
        return 0;
    const uint32_t seq = GetU32(msg + 4);
    mjpeg_cmd_cb cb = nullptr;
    uint32_t arg = 0;
    pthread_mutex_lock(&ctx->slot_lock);
    // Repeated answers, answers to a replaced command and answers arriving after a reset all fail
    // this test, so a command's callback runs at most once.
    if (ctx->cmd_seq != 0 && ctx->cmd_acked == 0 && seq == ctx->cmd_seq) {
        ctx->cmd_acked = 1;
        cb = ctx->cmd_callback;
        arg = ctx->cmd_cb_arg;
    }
    // Released before the callback, which may itself call mjpeg_ndk_command_send and take this
    // lock.
    pthread_mutex_unlock(&ctx->slot_lock);
    if (cb) {
        // An exception leaving the receive thread would end the whole process.
        try {
            cb(seq, arg);
        } catch (...) {
        }
    }
    return 0;
}

STREAMKIT_API int handle_mcu_msg_ctlmsg(stream_ctx* ctx, const unsigned char* msg, int len) {
    if (ctx == nullptr || msg == nullptr || len < int(kCtlHeaderLen))
        return 0;
    if (msg[0] != kCameraMagic || int(GetU16(msg + 2)) != len)
        return 0;
    const uint32_t seq = GetU32(msg + 4);
    uint16_t payloadLen = GetU16(msg + 8);
    // A message with 10 bytes after the header that claims 50 is delivered as 10.
    if (payloadLen > len - int(kCtlHeaderLen))
        payloadLen = uint16_t(len - int(kCtlHeaderLen));

    bool fresh = false;
    pthread_mutex_lock(&ctx->slot_lock);
    // Repeats and late older messages are not fresh. The mark starts at 0, so number 0 is not
    // delivered; a stream reset and mjpeg_ndk_startup set it back.
    if (seq > ctx->ctlmsg_last_seq) {
        ctx->ctlmsg_last_seq = seq;
        fresh = true;
    }
    pthread_mutex_unlock(&ctx->slot_lock);

    if (fresh) {
        if (mjpeg_ctlmsg_cb cb = LoadCallback(ctx->ctlmsg_callback)) {
            try {
                cb(const_cast<unsigned char*>(msg + kCtlHeaderLen), payloadLen, seq);
            } catch (...) {
            }
        }
    }
    // Repeats are acknowledged too, because the earlier acknowledgement may have been lost. This
    // happens after the callback returns, and also when none is registered.
    uint8_t ack[8];
    SendToCamera(ctx, ack, BuildCtlMsgAck(ack, seq));
    return 0;
}

// The callback stays registered after an answer, so further answers reach it as well.
STREAMKIT_API int handle_mcu_msg_queryinfo_resp(stream_ctx* ctx, const unsigned char* msg) {
    if (ctx == nullptr || msg == nullptr)
        return 0;
    if (mjpeg_query_cb cb = LoadCallback(ctx->query_callback)) {
        try {
            cb(const_cast<unsigned char*>(msg));
        } catch (...) {
        }
    }
    return 0;
}

STREAMKIT_API int set_mcu_sock_addr(const char* host, const char* service,
                                    struct sockaddr_in* addr_out) {
    // No host means no camera: never fall back to a default address.
    if (host == nullptr || service == nullptr || addr_out == nullptr)
        return -1;
    addrinfo hints{};
    // The result is a sockaddr_in, so IPv6 addresses are not asked for. Only the first match is
    // used, and on failure addr_out is left unchanged.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* res = nullptr;
    if (getaddrinfo(host, service, &hints, &res) != 0 || res == nullptr)
        return -1;
    int rc = -1;
    if (res->ai_family == AF_INET && res->ai_addrlen >= sizeof(sockaddr_in)) {
        std::memcpy(addr_out, res->ai_addr, sizeof(sockaddr_in));
        rc = 0;
    }
    freeaddrinfo(res);
    return rc;
}

// For an unknown family or a null address the result is null, yet the buffer still receives a
// readable text.
STREAMKIT_API char* get_ip_str(const struct sockaddr* addr, char* buf, size_t size) {
    if (buf == nullptr)
        return nullptr;
    if (addr != nullptr && addr->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(addr)->sin_addr, buf,
                  socklen_t(size));
        return buf;
    }
    if (addr != nullptr && addr->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(addr)->sin6_addr, buf,
                  socklen_t(size));
        return buf;
    }
    if (size > 0) {
        // strncpy adds no terminator when the text fills the space, hence the explicit one: a size
        // of 5 gives "Unkn".
        std::strncpy(buf, "Unknown AF", size - 1);
        buf[size - 1] = '\0';
    }
    return nullptr;
}

// Returns the port in host byte order; -1 cannot be mistaken for a port, which lies in 0 to 65535.
STREAMKIT_API int get_ip_port(const struct sockaddr* addr) {
    if (addr == nullptr)
        return -1;
    if (addr->sa_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(addr)->sin_port);
    if (addr->sa_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(addr)->sin6_port);
    return -1;
}

} // extern "C"
