/* StreamKit: the Wi-Fi camera stream library.
 *
 * A plain C interface. The three top-level functions startStream, stopStream
 * and isActive keep one session in _instance; the lower-level functions work
 * on any session record made with create_instance. Results are 0 for done and
 * -1 for a refused request unless a function says otherwise. No exception
 * ever leaves the library.
 */
#ifndef STREAMKIT_STREAMKIT_H
#define STREAMKIT_STREAMKIT_H

#include <netinet/in.h>
#include <pthread.h>
#include <stddef.h>
#include <stdint.h>
#include <sys/socket.h>
#include <sys/time.h>

#if defined(STREAMKIT_BUILDING)
#define STREAMKIT_API __attribute__((visibility("default")))
#else
#define STREAMKIT_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Magic byte 0 of every datagram, by sender. */
enum { MCU_MSG_MAGIC_NUM = 0x93, APP_MSG_MAGIC_NUM = 0xEF };

/* Message types (byte 1). Type 8 means a control-message acknowledgement
 * towards the camera and a query response from it. */
enum {
    MSG_PROBE = 0,
    MSG_FRAG = 1,
    MSG_ACK = 2,
    MSG_CTLMSG = 4,
    MSG_CTLMSG_ACK = 8,
    MSG_QUERYINFO_RESP = 8,
    MSG_QUERYINFO = 16
};

/* Kinds of acknowledgement record. */
enum { REC_RECEIVING = 0, REC_COMPLETE = 1, REC_READY = 3 };

/* Reassembly slot states. */
enum { SLOT_FREE = 0, SLOT_RECEIVING = 1, SLOT_COMPLETE = 2, SLOT_DELIVERED = 3 };

#define STREAMKIT_CAMERA_SERVICE "8800"
#define STREAMKIT_SLOT_COUNT 4
#define STREAMKIT_QUEUE_ENTRIES 3
#define STREAMKIT_FRAME_BYTES 1048576
#define STREAMKIT_BITMAP_WORDS 32
#define STREAMKIT_SIDE_MAX 32
#define STREAMKIT_JPEG_HEADER_LEN 605

/* The largest picture a camera of this kind sends: each side 1 to 4096
 * pixels and at most 4096 x 2160 pixels in all (26.5 MB decoded). A frame
 * outside is corrupt: completed and acknowledged, never handed over, like a
 * frame of a quality without a header. Decoders can hold pictures to the
 * same bound. */
#define STREAMKIT_MAX_PICTURE_SIDE 4096
#define STREAMKIT_MAX_PICTURE_PIXELS (4096 * 2160)

typedef struct frame_info {
    uint64_t frame_id;
    uint8_t quality;
} frame_info;

/* Session frame callback: the JPEG bytes (valid only during the call), the
 * side data of fragment 0 (0..32 bytes) and the frame's id and quality. The
 * result is ignored. Runs on the delivery thread with no lock of the session
 * held; the entry it reads is kept from being overwritten until it returns. */
typedef int (*mjpeg_frame_cb)(unsigned char* jpeg, uint32_t jpeg_len, unsigned char* side,
                              uint16_t side_len, frame_info* info);
/* Camera control message: payload, payload length, sequence number. */
typedef void (*mjpeg_ctlmsg_cb)(unsigned char* payload, uint16_t length, uint32_t seq);
/* Pending command acknowledged by the camera: its sequence number, cb_arg. */
typedef void (*mjpeg_cmd_cb)(uint32_t seq, uint32_t cb_arg);
/* Query response: the whole received datagram. */
typedef void (*mjpeg_query_cb)(unsigned char* datagram);

/* Callbacks of startStream: the same shapes as the bridge's callbacks. */
typedef void (*stream_picture_cb)(unsigned char* data, int length, long frame_number,
                                  unsigned char quality);
typedef void (*stream_message_cb)(int code, int length, long sequence);

typedef struct frame_slot {
    uint8_t state;
    uint64_t frame_id;
    uint32_t frag_count;
    uint32_t data_size;
    uint32_t jpeg_len;
    uint16_t width;
    uint16_t height;
    uint8_t quality;
    uint32_t bitmap[STREAMKIT_BITMAP_WORDS];
    /* One of the session's frame buffers (STREAMKIT_FRAME_BYTES bytes). A
     * finished frame's buffer changes places with a queue entry's, so the
     * bytes are never copied a second time. */
    unsigned char* jpeg;
    unsigned char side[STREAMKIT_SIDE_MAX];
    uint16_t side_len;
} frame_slot;

typedef struct frame_entry {
    uint64_t frame_id;
    uint32_t jpeg_len;
    uint8_t quality;
    unsigned char* jpeg; /* a frame buffer, as in frame_slot */
    unsigned char side[STREAMKIT_SIDE_MAX];
    uint16_t side_len;
} frame_entry;

/* One stream session. Created zeroed by create_instance; the flags enabled,
 * link_up and quit are whole words shared between threads. Times come from a
 * monotonic clock. */
typedef struct stream_ctx {
    int32_t tag;
    int32_t sock;
    struct sockaddr_in mcu_addr;
    uint32_t enabled;

    uint32_t cmd_seq;
    uint16_t cmd_len;
    uint8_t cmd_data[8];
    uint32_t cmd_user;
    uint32_t cmd_acked;
    uint32_t cmd_cb_arg;
    mjpeg_cmd_cb cmd_callback;

    mjpeg_frame_cb frame_callback;
    uint32_t frame_user;
    mjpeg_ctlmsg_cb ctlmsg_callback;
    uint32_t ctlmsg_last_seq;
    uint32_t link_up;
    struct timeval last_frag_time;

    pthread_mutex_t slot_lock;
    frame_slot frame_slots[STREAMKIT_SLOT_COUNT]; /* not "slots": Qt code includes this */

    int32_t queue_read;
    int32_t queue_write;
    int32_t queue_count;
    frame_entry queue[STREAMKIT_QUEUE_ENTRIES];
    pthread_mutex_t queue_lock;

    uint64_t floor_id;
    uint64_t next_deliver_id;
    uint64_t max_frame_id;
    int32_t next_deliver_slot;

    pthread_t th_timer;
    pthread_t th_ctrl;
    pthread_t th_recv;
    struct timeval probe_time;
    mjpeg_query_cb query_callback;
    struct timeval ack_time;
    int32_t last_frag_slot;

    pthread_mutex_t param_lock;
    uint8_t q_min;
    uint8_t q_max;
    uint8_t range_low;
    uint8_t range_high;
    uint8_t camera_index;
    uint8_t quit;

    /* Start/stop bookkeeping, so that a reset running on the timer thread
     * never switches a session back on that its owner has just stopped. */
    pthread_mutex_t run_lock;
    uint32_t run_generation;
    /* Set while a stream reset has switched the session off for a moment. */
    uint32_t resetting;

    /* The seven frame buffers of the slots and the queue entries, allocated
     * once with the session. */
    unsigned char* frame_buffers;
    /* Fragments accepted so far (under slot_lock). The receive thread turns
     * a change into last_frag_time once per read, so the fragment path
     * reads no clock. */
    uint32_t frag_seq;
    uint32_t frag_seq_seen;

    /* Delivery (under queue_lock): the entry being handed to the frame
     * callback (-1: none), signalled when a frame is queued or the session
     * ends, and when a hand-over is over. */
    int32_t queue_delivering;
    int32_t delivery_waiting; /* the delivery thread waits: 1 for a frame, 2 for its turn */
    pthread_cond_t frame_queued;
    pthread_cond_t delivery_done;

    /* Frames completed but never handed over because they cannot be
     * decoded: a quality without a header, or a picture size out of bounds
     * (under slot_lock). */
    uint32_t corrupt_frames;

    /* The local address the socket is bound to: the one that routes to the
     * camera (timer thread). */
    struct in_addr local_addr;
    /* The camera's port once it has spoken since the last stream reset,
     * with bit 16 set; 0 until then. Only that port of the camera's
     * address is heard meanwhile. */
    uint32_t camera_port;

    /* The timer thread sleeps until its next deadline on timer_wake;
     * timer_nudged (under timer_lock) makes it look again at once: the
     * link came up, the session was started or is ending. timer_lock is
     * taken after any other lock and never held while taking one. */
    pthread_mutex_t timer_lock;
    pthread_cond_t timer_wake;
    uint32_t timer_nudged;
    /* Counts read whole by tests and benchmarks: the timer thread's
     * wake-ups, the receive thread's reads that returned datagrams, and
     * the datagrams they returned. */
    uint32_t timer_wakeups;
    uint32_t recv_reads;
    uint32_t recv_datagrams;
} stream_ctx;

/* ---- Top-level interface (used by the bridge) ---- */
STREAMKIT_API int startStream(const char* host, stream_picture_cb pic_cb, stream_message_cb msg_cb);
STREAMKIT_API int stopStream(void);
STREAMKIT_API int isActive(void);

STREAMKIT_API extern stream_ctx* _instance;
STREAMKIT_API extern stream_picture_cb m_pPicCallback;
STREAMKIT_API extern stream_message_cb m_pMsgCallback;

/* ---- Sessions ----
 * mjpeg_ndk_stop and mjpeg_ndk_frame_callback_unregister return once no
 * frame callback runs, and none starts afterwards (called from the frame
 * callback itself they do not wait). */
STREAMKIT_API stream_ctx* create_instance(int tag, const char* host, const char* service);
STREAMKIT_API void destroy_instance(stream_ctx* ctx);
STREAMKIT_API void mjpeg_ndk_startup(stream_ctx* ctx);
STREAMKIT_API int mjpeg_ndk_start(stream_ctx* ctx);
STREAMKIT_API int mjpeg_ndk_stop(stream_ctx* ctx);
STREAMKIT_API int mjpeg_ndk_frame_callback_register(stream_ctx* ctx, mjpeg_frame_cb fn,
                                                    uint32_t user);
STREAMKIT_API int mjpeg_ndk_frame_callback_unregister(stream_ctx* ctx);
STREAMKIT_API int mjpeg_ndk_ctlmsg_cb_register(stream_ctx* ctx, mjpeg_ctlmsg_cb fn);
STREAMKIT_API int mjpeg_ndk_ctlmsg_cb_unregister(stream_ctx* ctx);

/* ---- Commands and parameters ---- */
STREAMKIT_API int mjpeg_ndk_custom_command_send(stream_ctx* ctx, const unsigned char* data, int n);
STREAMKIT_API int mjpeg_ndk_modify_mcu_settings(stream_ctx* ctx, const char* name,
                                                uint16_t name_len, uint16_t channel,
                                                const char* pass_phrase, uint16_t pass_len);
STREAMKIT_API int mjpeg_ndk_command_send(stream_ctx* ctx, const unsigned char* data, int n,
                                         uint32_t* seq_out, uint32_t user, uint32_t cb_arg,
                                         mjpeg_cmd_cb cb);
STREAMKIT_API int mjpeg_ndk_queryinfo_cmd_send(stream_ctx* ctx, uint32_t value, mjpeg_query_cb cb);
STREAMKIT_API int mjpeg_ndk_set_active_camera_index(stream_ctx* ctx, int index);
STREAMKIT_API int mjpeg_ndk_set_QPara(stream_ctx* ctx, uint8_t q_min, uint8_t q_max,
                                      uint8_t range_low, uint8_t range_high);

/* ---- Received datagrams (receive thread) ---- */
STREAMKIT_API int handle_mcu_msg_frag(stream_ctx* ctx, const unsigned char* msg);
STREAMKIT_API int handle_mcu_msg_ack(stream_ctx* ctx, const unsigned char* msg);
STREAMKIT_API int handle_mcu_msg_ctlmsg(stream_ctx* ctx, const unsigned char* msg, int len);
STREAMKIT_API int handle_mcu_msg_queryinfo_resp(stream_ctx* ctx, const unsigned char* msg);

/* ---- Reassembly ---- */
STREAMKIT_API int build_send_ack(stream_ctx* ctx, int skip);
STREAMKIT_API int fill_image_buffer(frame_slot* slot, uint32_t index, const unsigned char* data);
STREAMKIT_API int fill_image_header(frame_slot* slot);
STREAMKIT_API int fill_image_tail(frame_slot* slot);
STREAMKIT_API int get_image_header_len(void);
STREAMKIT_API void bitmap_set_bit(uint32_t* bitmap, uint32_t bit);
STREAMKIT_API int is_all_received(const frame_slot* slot);

/* ---- Threads, time, addresses ---- */
STREAMKIT_API void* thread_ctl(void* ctx);
STREAMKIT_API int time_interval_ms(const struct timeval* t0, const struct timeval* t1);
STREAMKIT_API int set_mcu_sock_addr(const char* host, const char* service,
                                    struct sockaddr_in* addr_out);
STREAMKIT_API char* get_ip_str(const struct sockaddr* addr, char* buf, size_t size);
STREAMKIT_API int get_ip_port(const struct sockaddr* addr);

/* ---- JPEG header templates for 640 x 360 pictures ---- */
STREAMKIT_API extern const unsigned char jpeg_header_640x360_Q5[STREAMKIT_JPEG_HEADER_LEN];
STREAMKIT_API extern const unsigned char jpeg_header_640x360_Q10[STREAMKIT_JPEG_HEADER_LEN];
STREAMKIT_API extern const unsigned char jpeg_header_640x360_Q25[STREAMKIT_JPEG_HEADER_LEN];
STREAMKIT_API extern const unsigned char jpeg_header_640x360_Q50[STREAMKIT_JPEG_HEADER_LEN];
STREAMKIT_API extern const unsigned char jpeg_header_640x360_Q75[STREAMKIT_JPEG_HEADER_LEN];
STREAMKIT_API extern const unsigned char jpeg_header_640x360_Q100[STREAMKIT_JPEG_HEADER_LEN];
STREAMKIT_API extern const uint16_t jpeg_header_640x360_Q5_len;
STREAMKIT_API extern const uint16_t jpeg_header_640x360_Q10_len;
STREAMKIT_API extern const uint16_t jpeg_header_640x360_Q25_len;
STREAMKIT_API extern const uint16_t jpeg_header_640x360_Q50_len;
STREAMKIT_API extern const uint16_t jpeg_header_640x360_Q75_len;
STREAMKIT_API extern const uint16_t jpeg_header_640x360_Q100_len;

/* ---- Debug channel ----
 * The library's debug lines are silent unless STREAMKIT_DEBUG=1 is set (then
 * they go to standard error) or a sink is installed. A sink receives every
 * line, on whichever thread wrote it; null removes it. */
typedef void (*streamkit_debug_sink)(const char* line, void* user);
STREAMKIT_API void streamkit_set_debug_sink(streamkit_debug_sink sink, void* user);

#ifdef __cplusplus
}
#endif

#endif /* STREAMKIT_STREAMKIT_H */
