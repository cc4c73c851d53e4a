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
//   QUORVIX_SHIM_NONBLOCK_STDOUT=1           standard output is made
//       non-blocking as the program starts (as a parent may leave it).
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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

int block_writes_seen = 0;

__attribute__((constructor)) void set_up() {
    const char* nb = std::getenv("QUORVIX_SHIM_NONBLOCK_STDOUT");
    if (nb != nullptr && *nb == '1') ::fcntl(1, F_SETFL, ::fcntl(1, F_GETFL) | O_NONBLOCK);
}

}  // namespace

extern "C" int close(int fd) {
    static close_fn real = reinterpret_cast<close_fn>(::dlsym(RTLD_NEXT, "close"));
    const char* list = std::getenv("QUORVIX_SHIM_FAIL_CLOSE");
    const bool fails = list != nullptr && names(fd, list, std::strlen(list));
    const int r = real(fd);
    if (r != 0 || !fails) return r;
    errno = EIO;
    return -1;
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    static write_fn real = reinterpret_cast<write_fn>(::dlsym(RTLD_NEXT, "write"));
    const char* spec = std::getenv("QUORVIX_SHIM_BLOCK_WRITE");
    if (spec == nullptr || fd <= 2) return real(fd, data, size);
    const char* colon = std::strchr(spec, ':');
    if (colon == nullptr || !names(fd, spec, static_cast<std::size_t>(colon - spec))) return real(fd, data, size);
    char* rest = nullptr;
    const long nth = std::strtol(colon + 1, &rest, 10);
    const long kept_back = *rest == ':' ? std::strtol(rest + 1, nullptr, 10) : 0;
    if (++block_writes_seen < nth) return real(fd, data, size);
    // From the Nth write on the file system stays hung: later writes write nothing.
    const size_t now = block_writes_seen == nth && kept_back >= 0 && static_cast<size_t>(kept_back) < size
                           ? size - static_cast<size_t>(kept_back)
                           : 0;
    const ssize_t written = now > 0 ? real(fd, data, now) : 0;
    ::pause();
    if (written > 0) return written;
    errno = EINTR;
    return -1;
}
