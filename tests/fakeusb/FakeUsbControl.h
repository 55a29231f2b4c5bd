/* The emulated USB camera: control interface for tests, benchmarks and the
 * demo.
 *
 * libmirendo_fakeusb.so is loaded with LD_PRELOAD and switched on with
 * MIRENDO_FAKEUSB (see README.md beside this file). It answers the system
 * calls and libudev calls the camera code makes for its own device nodes
 * and devices, and passes everything else through. These functions are
 * exported by it; programs that are not linked against it find them with
 * dlsym (FakeUsbApi.h does that). Camera ids start at 1; functions that
 * take one return -1 for an unknown id. Every function is thread-safe. */
#ifndef MIRENDO_FAKEUSB_CONTROL_H
#define MIRENDO_FAKEUSB_CONTROL_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* One frame size a camera offers in one pixel format (V4L2 code). */
typedef struct fakeusb_size {
    uint32_t fourcc;
    int width;
    int height;
} fakeusb_size;

/* One control write the camera received (VIDIOC_S_CTRL), after clamping. */
typedef struct fakeusb_control_write {
    uint32_t id;
    int value;
} fakeusb_control_write;

/* The functions, as X(return type, name, parameter list). */
#define FAKEUSB_FUNCTIONS(X)                                                                       \
    /* 1 when the emulation answers (MIRENDO_FAKEUSB was set at start). */                         \
    X(int, fakeusb_active, (void))                                                                 \
    /* Unplugs and forgets every device; udev available again. */                                  \
    X(void, fakeusb_reset, (void))                                                                 \
    /* A UVC camera with these ids and the default sizes, gain, automatic gain, picture button     \
     * and metadata node; not plugged in yet. Returns its id. */                                   \
    X(int, fakeusb_add_camera, (unsigned vendor, unsigned product, const char* name))              \
    /* A video node without a USB device (a virtual camera); not plugged in yet. */                \
    X(int, fakeusb_add_plain_node, (const char* name))                                             \
    /* Replaces the frame sizes (in this order; at most 64). */                                    \
    X(int, fakeusb_set_sizes, (int camera, const fakeusb_size* sizes, int count))                  \
    X(int, fakeusb_set_controls, (int camera, int has_gain, int has_autogain))                     \
    /* present: the camera has an input device; readable: opening it is allowed. */                \
    X(int, fakeusb_set_button, (int camera, int present, int readable))                            \
    X(int, fakeusb_set_fps, (int camera, int fps))                                                 \
    /* The USB serial number (default "FK1001" for camera 1); "" or NULL: none. */                 \
    X(int, fakeusb_set_serial, (int camera, const char* serial))                                   \
    /* Serves these bytes as every frame in `fourcc` (at width x height; 0 x 0: at any size)       \
     * instead of the moving picture. length 0 removes it. */                                      \
    X(int, fakeusb_set_frame,                                                                      \
      (int camera, uint32_t fourcc, int width, int height, const void* data, size_t length))       \
    /* Plugging in and out: the nodes appear and vanish, udev monitors hear of it, open            \
     * descriptors of an unplugged camera answer ENODEV. */                                        \
    X(int, fakeusb_plug, (int camera))                                                             \
    X(int, fakeusb_unplug, (int camera))                                                           \
    /* One press and release of the picture button, to every open reader. */                       \
    X(int, fakeusb_press_button, (int camera))                                                     \
    /* A udev event for a device of another subsystem (a USB stick: "block"). */                   \
    X(int, fakeusb_raise_event, (const char* subsystem, const char* action))                       \
    /* 0: no udev daemon (the monitor cannot be had), 1: udev runs. */                             \
    X(void, fakeusb_set_udev_available, (int available))                                           \
    X(int, fakeusb_video_path, (int camera, char* out, size_t size))                               \
    X(int, fakeusb_button_path, (int camera, char* out, size_t size))                              \
    /* Copies up to `max` control writes, oldest first; returns how many there were. */            \
    X(int, fakeusb_control_writes, (int camera, fakeusb_control_write* out, int max))              \
    X(int, fakeusb_clear_control_writes, (int camera))                                             \
    /* Descriptors of the camera's nodes open now, and its buffers mapped now. */                  \
    X(int, fakeusb_open_descriptors, (int camera))                                                 \
    X(int, fakeusb_mapped_buffers, (int camera))                                                   \
    X(int, fakeusb_streaming, (int camera))                                                        \
    X(long, fakeusb_frames_served, (int camera))                                                   \
    /* The moving picture's frame `index` in `fourcc` at this size; returns its length, or         \
     * -1 when `capacity` is too small or the format unknown. */                                   \
    X(long, fakeusb_render_frame,                                                                  \
      (uint32_t fourcc, int width, int height, int index, void* out, size_t capacity))

#define FAKEUSB_DECLARE(ret, name, params) ret name params;
FAKEUSB_FUNCTIONS(FAKEUSB_DECLARE)
#undef FAKEUSB_DECLARE

#ifdef __cplusplus
}
#endif

#endif
