/* The C library calls the emulation answers for its own descriptors and
 * paths. Each one asks the emulation first (FakeHooks.h) and otherwise
 * calls the C library's own function, found with RTLD_NEXT. Written in C so
 * the definitions match the C library's declarations exactly. */
#define _GNU_SOURCE
#include "tests/fakeusb/FakeHooks.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/types.h>
#include <unistd.h>

/* Each expansion has its own static pointer, looked up on first use. RTLD_NEXT skips the
   definitions in this object; a plain lookup could find the wrapper itself and recurse without
   end. */
#define REAL(name, type)                                                                          \
    static type real_##name;                                                                     \
    if (!real_##name)                                                                            \
        real_##name = (type)dlsym(RTLD_NEXT, #name);

typedef int (*open_fn)(const char*, int, ...);
typedef int (*openat_fn)(int, const char*, int, ...);
typedef int (*close_fn)(int);
typedef int (*ioctl_fn)(int, unsigned long, ...);
typedef void* (*mmap_fn)(void*, size_t, int, int, int, off_t);
typedef int (*munmap_fn)(void*, size_t);
typedef int (*poll_fn)(struct pollfd*, nfds_t, int);
typedef int (*ppoll_fn)(struct pollfd*, nfds_t, const struct timespec*, const sigset_t*);
typedef ssize_t (*read_fn)(int, void*, size_t);

/* The mode argument exists only when the flags may create a file, and reading an absent one is
   undefined. O_TMPFILE shares a bit with O_DIRECTORY, so all its bits are compared; a plain
   O_DIRECTORY open must not match. */
static mode_t OpenMode(int flags, va_list args) {
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE)
        return va_arg(args, mode_t);
    return 0;
}

/* The emulation's own way to the C library, past these definitions. */
int fakeusb_sys_open(const char* path, int flags, mode_t mode) {
    REAL(open, open_fn);
    /* The mode is passed even when nothing is created; the C library ignores it then. */
    return real_open(path, flags, mode);
}
int fakeusb_sys_close(int fd) {
    REAL(close, close_fn);
    return real_close(fd);
}
ssize_t fakeusb_sys_read(int fd, void* buffer, size_t length) {
    REAL(read, read_fn);
    return real_read(fd, buffer, length);
}
void* fakeusb_sys_mmap(void* address, size_t length, int protection, int flags, int fd,
                       off_t offset) {
    REAL(mmap, mmap_fn);
    return real_mmap(address, length, protection, flags, fd, offset);
}
int fakeusb_sys_munmap(void* address, size_t length) {
    REAL(munmap, munmap_fn);
    return real_munmap(address, length);
}
int fakeusb_sys_poll(struct pollfd* fds, nfds_t count, int timeout) {
    REAL(poll, poll_fn);
    return real_poll(fds, count, timeout);
}
/* Used by ppoll below for calls the emulation does not answer. */
static int SysPpoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout,
                    const sigset_t* mask) {
    REAL(ppoll, ppoll_fn);
    return real_ppoll(fds, count, timeout, mask);
}

/* A nonzero return from the hook means it has answered and filled in result, even if that result
   is an error. After zero, result is not read and the real call runs. */
static int OpenPath(const char* path, int flags, mode_t mode) {
    int result;
    if (fakeusb_enabled && fakeusb_hook_open(path, flags, &result))
        return result;
    return fakeusb_sys_open(path, flags, mode);
}

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = OpenMode(flags, args);
    va_end(args);
    return OpenPath(path, flags, mode);
}

/* Large-file builds call this name instead of open, so it needs its own definition to reach the
   same hook. */
int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = OpenMode(flags, args);
    va_end(args);
    return OpenPath(path, flags, mode);
}

/* Fortified builds call this form when open is given no mode, hence the 0. */
int __open_2(const char* path, int flags) {
    return OpenPath(path, flags, 0);
}

int __open64_2(const char* path, int flags) {
    return OpenPath(path, flags, 0);
}

/* The hook knows nothing of directory, so it is asked only when the path stands by itself: an
   absolute path, or one relative to the current directory. A path relative to another directory
   descriptor goes straight to the real openat. */
static int OpenAtPath(int directory, const char* path, int flags, mode_t mode) {
    int result;
    /* The null test must precede path[0]; a null path is left to the real call to report. */
    if (fakeusb_enabled && path && (path[0] == '/' || directory == AT_FDCWD) &&
        fakeusb_hook_open(path, flags, &result))
        return result;
    REAL(openat, openat_fn);
    return real_openat(directory, path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = OpenMode(flags, args);
    va_end(args);
    return OpenAtPath(directory, path, flags, mode);
}

int openat64(int directory, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = OpenMode(flags, args);
    va_end(args);
    return OpenAtPath(directory, path, flags, mode);
}

int __openat_2(int directory, const char* path, int flags) {
    return OpenAtPath(directory, path, flags, 0);
}

int __openat64_2(int directory, const char* path, int flags) {
    return OpenAtPath(directory, path, flags, 0);
}

/* The hook is only told, before the number can be reused. The real close follows in any case and
   supplies the return value, unlike open or read, where the hook can replace the call. */
int close(int fd) {
    if (fakeusb_enabled)
        fakeusb_hook_close(fd);
    return fakeusb_sys_close(fd);
}

int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    /* The third argument is fetched as a pointer whatever the request, and reaches the hook or the
       real ioctl unchanged. */
    void* argument = va_arg(args, void*);
    va_end(args);
    int result;
    if (fakeusb_enabled && fakeusb_hook_ioctl(fd, request, argument, &result))
        return result;
    REAL(ioctl, ioctl_fn);
    return real_ioctl(fd, request, argument);
}

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
    /* A separate result is needed because the hook's return value says only whether it answered;
       the address, or MAP_FAILED, travels through the pointer. */
    void* result;
    if (fakeusb_enabled && fakeusb_hook_mmap(address, length, protection, flags, fd, offset,
                                             &result))
        return result;
    return fakeusb_sys_mmap(address, length, protection, flags, fd, offset);
}

/* Goes through mmap above, so the hook is asked exactly once. */
void* mmap64(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
    return mmap(address, length, protection, flags, fd, offset);
}

/* As with close, the hook hears of it while the mapping still exists, and the real munmap always
   follows. */
int munmap(void* address, size_t length) {
    if (fakeusb_enabled)
        fakeusb_hook_munmap(address, length);
    return fakeusb_sys_munmap(address, length);
}

ssize_t read(int fd, void* buffer, size_t length) {
    ssize_t result;
    if (fakeusb_enabled && fakeusb_hook_read(fd, buffer, length, &result))
        return result;
    return fakeusb_sys_read(fd, buffer, length);
}

/* The name fortified builds use for read when the buffer's size is known; passing it to read lets
   the hook see those calls too. */
ssize_t __read_chk(int fd, void* buffer, size_t length, size_t buffer_size) {
    (void)buffer_size;
    return read(fd, buffer, length);
}

int poll(struct pollfd* fds, nfds_t count, int timeout) {
    int result;
    if (fakeusb_enabled && fakeusb_hook_poll(fds, count, timeout, &result))
        return result;
    return fakeusb_sys_poll(fds, count, timeout);
}

/* Fortified counterpart of poll, sent through the same hook. */
int __poll_chk(struct pollfd* fds, nfds_t count, int timeout, size_t fds_size) {
    (void)fds_size;
    return poll(fds, count, timeout);
}

/* The C library declares the array write-only, though poll reads it. */
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout,
          const sigset_t* mask) {
    /* Only sets holding an emulated descriptor take this path; the rest keep ppoll's full timeout
       precision and signal mask. */
    if (fakeusb_enabled && fakeusb_polls_fake(fds, count)) {
        /* The descriptors the emulation owns need its view; a signal mask
         * is not needed by any caller that polls them. */
        int milliseconds = -1;
        /* No timeout stays -1, which waits without limit. 1 s and 500000000 ns become 1500; a
           remainder below one millisecond is cut off. */
        if (timeout)
            milliseconds = (int)(timeout->tv_sec * 1000 + timeout->tv_nsec / 1000000);
        int result;
        if (fakeusb_hook_poll(fds, count, milliseconds, &result))
            return result;
    }
    /* Also reached when the hook declines, with the caller's own timeout and mask untouched. */
    return SysPpoll(fds, count, timeout, mask);
}
#pragma GCC diagnostic pop

/* Fortified counterpart of ppoll. */
int __ppoll_chk(struct pollfd* fds, nfds_t count, const struct timespec* timeout,
                const sigset_t* mask, size_t fds_size) {
    (void)fds_size;
    return ppoll(fds, count, timeout, mask);
}
