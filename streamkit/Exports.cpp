// The top-level interface: one session in _instance, started and stopped by
// the bridge, with the caller's two callbacks behind the default ones.
#include "streamkit/Debug.h"
#include "streamkit/Session.h"

using namespace streamkit;

extern "C" {

STREAMKIT_API stream_ctx* _instance = nullptr;
STREAMKIT_API stream_picture_cb m_pPicCallback = nullptr;
STREAMKIT_API stream_message_cb m_pMsgCallback = nullptr;

} // extern "C"

namespace {

int hello_jni_call_picture(unsigned char* jpeg, uint32_t jpeg_len, unsigned char* side,
                           uint16_t side_len, frame_info* info) {
    stream_picture_cb cb = LoadCallback(m_pPicCallback);
    if (cb == nullptr || info == nullptr)
        return 0;
    DebugLine("hello_jni_call_picture\n");
    cb(jpeg, int(jpeg_len), long(uint32_t(info->frame_id)), info->quality);
    return 0;
}

void demo_ctlmsg_callback(unsigned char* payload, uint16_t length, uint32_t seq) {
    stream_message_cb cb = LoadCallback(m_pMsgCallback);
    if (cb == nullptr)
        return;
    // An empty payload has no first byte; 0 stands in for it.
    const int first = length > 0 ? payload[0] : 0;
    cb(first, int(length), long(seq));
}

} // namespace

extern "C" {

STREAMKIT_API int startStream(const char* host, stream_picture_cb pic_cb,
                              stream_message_cb msg_cb) {
    // One session at most: a second start leaves the running one alone.
    if (_instance != nullptr)
        return -1;
    stream_ctx* ctx = create_instance(0, host, STREAMKIT_CAMERA_SERVICE);
    if (ctx == nullptr)
        return -1;
    _instance = ctx;
    StoreCallback(m_pPicCallback, pic_cb);
    StoreCallback(m_pMsgCallback, msg_cb);
    mjpeg_ndk_frame_callback_register(ctx, hello_jni_call_picture, 0);
    mjpeg_ndk_ctlmsg_cb_register(ctx, demo_ctlmsg_callback);
    mjpeg_ndk_startup(ctx);
    return 0;
}

STREAMKIT_API int stopStream(void) {
    if (_instance == nullptr)
        return 0;
    mjpeg_ndk_stop(_instance);
    destroy_instance(_instance);
    _instance = nullptr;
    StoreCallback(m_pPicCallback, static_cast<stream_picture_cb>(nullptr));
    StoreCallback(m_pMsgCallback, static_cast<stream_message_cb>(nullptr));
    return 0;
}

STREAMKIT_API int isActive(void) {
    if (_instance == nullptr)
        return 0;
    DebugLine("NULL != _instance\n");
    if (LoadFlag(_instance->enabled) == 1)
        DebugLine("_instance->enabled == 1\n");
    return 1;
}

} // extern "C"
