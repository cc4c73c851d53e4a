// A preloaded library for the end-to-end matrix: it stands in for faults of
// the world outside that a test cannot otherwise bring about. Each fault is
// asked for by an environment variable naming a file by its last path
// component; with none set, every call goes straight through.
//
//   QUORVIX_SHIM_FAIL_CLOSE=NAME[,NAME...]   close() of NAME closes it, then
//       fails with EIO (a file system that reports a failed write at close).
//   QUORVIX_SHIM_BLOCK_WRITE=NAME:N:K        the Nth write() to NAME writes all
//       but K of its bytes, then waits until a signal comes (a file system
//       whose writes hang until interrupted), and returns what it wrote, or
//       -1 with EINTR when it wrote nothing; every later write to NAME writes
//       nothing and waits the same way.
//   QUORVIX_SHIM_BLOCK_WRITE_AFTER_CLOSE=NAME:OTHER:K   the same for the
//       first write() to NAME once OTHER has been closed (the last write of a
//       file that the program writes at its end, after it closed OTHER).
//   QUORVIX_SHIM_NONBLOCK_STDOUT=1           standard output is made
//       non-blocking as the program starts (as a parent may leave it).
//   QUORVIX_SHIM_BLOCK_SIGALRM=1             SIGALRM is blocked as the program
//       starts (as a parent may leave it: the mask passes through exec).
//   QUORVIX_SHIM_TERM_BEFORE_OPEN=NAME       open() of NAME raises SIGTERM just
//       before the real call (a stop that lands right before a blocking open).
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using close_fn = int (*)(int);
using write_fn = ssize_t (*)(int, const void*, size_t);

// Whether the last component of fd's path is one of the comma-separated names.
bool names(int fd, const char* list, std::size_t list_len) {
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n <= 0) return false;
    path[n] = '\0';
    const char* slash = std::strrchr(path, '/');
    const char* base = slash != nullptr ? slash + 1 : path;
    const std::size_t base_len = std::strlen(base);
    for (const char* p = list; p < list + list_len;) {
        const char* end = static_cast<const char*>(std::memchr(p, ',', static_cast<std::size_t>(list + list_len - p)));
        if (end == nullptr) end = list + list_len;
        if (static_cast<std::size_t>(end - p) == base_len && std::memcmp(p, base, base_len) == 0) return true;
        p = end + 1;
    }
    return false;
}

// Whether the last component of path is name.
bool path_names(const char* path, const char* name) {
    const char* slash = std::strrchr(path, '/');
    return std::strcmp(slash != nullptr ? slash + 1 : path, name) == 0;
}

bool on(const char* variable) {
    const char* v = std::getenv(variable);
    return v != nullptr && *v == '1';
}

int block_writes_seen = 0;
bool other_closed = false;  // QUORVIX_SHIM_BLOCK_WRITE_AFTER_CLOSE: OTHER has been closed

__attribute__((constructor)) void set_up() {
    if (on("QUORVIX_SHIM_NONBLOCK_STDOUT")) ::fcntl(1, F_SETFL, ::fcntl(1, F_GETFL) | O_NONBLOCK);
    if (on("QUORVIX_SHIM_BLOCK_SIGALRM")) {
        sigset_t alarm;
        sigemptyset(&alarm);
        sigaddset(&alarm, SIGALRM);
        ::sigprocmask(SIG_BLOCK, &alarm, nullptr);
    }
}

// Writes all but kept_back bytes of the first blocked write, then waits until
// a signal comes; every later blocked write writes nothing and waits the same
// way (a file system that stays hung).
ssize_t hang(write_fn real, int fd, const void* data, size_t size, bool first, long kept_back) {
    const size_t now = first && kept_back >= 0 && static_cast<size_t>(kept_back) < size
                           ? size - static_cast<size_t>(kept_back)
                           : 0;
    const ssize_t written = now > 0 ? real(fd, data, now) : 0;
    ::pause();
    if (written > 0) return written;
    errno = EINTR;
    return -1;
}

}  // namespace

extern "C" int close(int fd) {
    static close_fn real = reinterpret_cast<close_fn>(::dlsym(RTLD_NEXT, "close"));
    const char* after = std::getenv("QUORVIX_SHIM_BLOCK_WRITE_AFTER_CLOSE");
    if (after != nullptr && !other_closed) {
        const char* other = std::strchr(after, ':');
        const char* end = other != nullptr ? std::strchr(other + 1, ':') : nullptr;
        if (end != nullptr && names(fd, other + 1, static_cast<std::size_t>(end - other - 1))) other_closed = true;
    }
    const char* list = std::getenv("QUORVIX_SHIM_FAIL_CLOSE");
    const bool fails = list != nullptr && names(fd, list, std::strlen(list));
    const int r = real(fd);
    if (r != 0 || !fails) return r;
    errno = EIO;
    return -1;
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    static write_fn real = reinterpret_cast<write_fn>(::dlsym(RTLD_NEXT, "write"));
    if (fd <= 2) return real(fd, data, size);
    if (const char* spec = std::getenv("QUORVIX_SHIM_BLOCK_WRITE")) {
        const char* colon = std::strchr(spec, ':');
        if (colon == nullptr || !names(fd, spec, static_cast<std::size_t>(colon - spec))) return real(fd, data, size);
        char* rest = nullptr;
        const long nth = std::strtol(colon + 1, &rest, 10);
        const long kept_back = *rest == ':' ? std::strtol(rest + 1, nullptr, 10) : 0;
        if (++block_writes_seen < nth) return real(fd, data, size);
        return hang(real, fd, data, size, block_writes_seen == nth, kept_back);
    }
    if (const char* spec = std::getenv("QUORVIX_SHIM_BLOCK_WRITE_AFTER_CLOSE")) {
        const char* colon = std::strchr(spec, ':');
        const char* last = std::strrchr(spec, ':');
        if (!other_closed || colon == nullptr || !names(fd, spec, static_cast<std::size_t>(colon - spec)))
            return real(fd, data, size);
        return hang(real, fd, data, size, ++block_writes_seen == 1, std::strtol(last + 1, nullptr, 10));
    }
    return real(fd, data, size);
}

extern "C" int open(const char* path, int flags, ...) {
    using open_fn = int (*)(const char*, int, ...);
    static open_fn real = reinterpret_cast<open_fn>(::dlsym(RTLD_NEXT, "open"));
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list args;
        va_start(args, flags);
        mode = static_cast<mode_t>(va_arg(args, int));
        va_end(args);
    }
    const char* name = std::getenv("QUORVIX_SHIM_TERM_BEFORE_OPEN");
    if (name != nullptr && path_names(path, name)) ::raise(SIGTERM);
    return real(path, flags, mode);
}
