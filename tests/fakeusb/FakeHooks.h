/* Between the C shims (FakeSyscalls.c) and the emulation (C++). Each hook
 * returns 1 when it answered the call (result in *result, errno set on
 * failure) and 0 when the call is not for the emulation. */
#ifndef MIRENDO_FAKEUSB_HOOKS_H
#define MIRENDO_FAKEUSB_HOOKS_H

#include <poll.h>
#include <stddef.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Set once at load from MIRENDO_FAKEUSB; 0 makes every call pass through. */
extern int fakeusb_enabled;

int fakeusb_hook_open(const char* path, int flags, int* result);
void fakeusb_hook_close(int fd);
int fakeusb_hook_ioctl(int fd, unsigned long request, void* argument, int* result);
int fakeusb_hook_mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset,
                      void** result);
void fakeusb_hook_munmap(void* address, size_t length);
int fakeusb_hook_read(int fd, void* buffer, size_t length, ssize_t* result);
int fakeusb_hook_poll(struct pollfd* fds, nfds_t count, int timeout, int* result);
int fakeusb_polls_fake(const struct pollfd* fds, nfds_t count);

/* The C library's own functions, for the emulation itself. */
int fakeusb_sys_open(const char* path, int flags, mode_t mode);
int fakeusb_sys_close(int fd);
ssize_t fakeusb_sys_read(int fd, void* buffer, size_t length);
void* fakeusb_sys_mmap(void* address, size_t length, int protection, int flags, int fd,
                       off_t offset);
int fakeusb_sys_munmap(void* address, size_t length);
int fakeusb_sys_poll(struct pollfd* fds, nfds_t count, int timeout);

#ifdef __cplusplus
}
#endif

#endif
