#include "core/runtime/run_ends.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/runtime/failure.h"

namespace rt {

namespace {

int64_t end_of(const SeqFile& f) { return f.wpos + static_cast<int64_t>(f.wbuf.size()); }

// A regular file whose last write stopped part way is cut back to its last
// whole line: done bytes of the buffer, which starts at f.wpos, reached it.
void cut_to_whole_lines(SeqFile& f, std::size_t done) {
    off_t at = ::lseek(f.fd, 0, SEEK_CUR);
    if (at < 0) return;
    const void* nl = done > 0 ? ::memrchr(f.wbuf.data(), '\n', done) : nullptr;
    std::size_t kept = nl != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nl) - f.wbuf.data()) + 1 : 0;
    if (kept == done) return;
    // Should the cut itself fail, the failure that led to it is reported all the same.
    [[maybe_unused]] int cut = ::ftruncate(f.fd, at - static_cast<off_t>(done - kept));
}

// ---- the files kept together --------------------------------------------------

constexpr int KEPT_MAX = 2;
constexpr std::size_t NOT_CUT = std::numeric_limits<std::size_t>::max();

struct STOP_POINT {
    int64_t at[KEPT_MAX];
};

// The files kept together and the stop points the run passed, oldest first.
// A stop point older than the newest one that every kept file has written in
// full can never be gone back to, since a cut goes back at most to what the
// file that failed holds: those are dropped as the files are written, so the
// list stays as short as the points one buffer of a log spans.
struct KEPT_FILES {
    SeqFile* file[KEPT_MAX] = {};
    // A second descriptor of each kept regular file, held to the end of the
    // process, so that the file can be cut back after the run has closed it
    // (a log closed at the end of the run while the other's last write hangs).
    int cut_fd[KEPT_MAX] = {-1, -1};
    int n = 0;
    std::vector<STOP_POINT> points;
    std::size_t first = 0;  // the oldest point still needed
    std::size_t written[KEPT_MAX] = {};  // per file, the newest point its written bytes reach
    std::size_t cut_to = NOT_CUT;  // the point the files were cut back to
};

KEPT_FILES KEPT;

bool same_point(const STOP_POINT& a, const STOP_POINT& b) {
    for (int i = 0; i < KEPT.n; ++i)
        if (a.at[i] != b.at[i]) return false;
    return true;
}

// The newest stop point at which kept file i ends no later than offset
// reached; the oldest point still needed when none does.
std::size_t newest_point_within(int i, int64_t reached) {
    std::size_t lo = KEPT.first, hi = KEPT.points.size();
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (KEPT.points[mid].at[i] <= reached)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// Drops the points before the oldest one still needed, now and then, so that
// the list neither grows with the run nor moves on every point.
void drop_old_points() {
    std::size_t oldest = KEPT.written[0];
    for (int i = 1; i < KEPT.n; ++i) oldest = std::min(oldest, KEPT.written[i]);
    KEPT.first = oldest;
    if (KEPT.first < 1024 || KEPT.first < KEPT.points.size() / 2 || KEPT.cut_to != NOT_CUT) return;
    KEPT.points.erase(KEPT.points.begin(), KEPT.points.begin() + static_cast<std::ptrdiff_t>(KEPT.first));
    for (int i = 0; i < KEPT.n; ++i) KEPT.written[i] -= KEPT.first;
    KEPT.first = 0;
}

// Cuts kept file i back to end at offset at: bytes past it are dropped from
// its buffer, or cut from the file where they were written already. A
// stream's written bytes stay where they went.
void cut_kept_file(int i, int64_t at) {
    SeqFile& f = *KEPT.file[i];
    if (f.is_open) {
        if (at >= f.wpos) {
            if (at < end_of(f)) f.wbuf.resize(static_cast<std::size_t>(at - f.wpos));
            return;
        }
        f.wbuf.clear();
    }
    if (!f.regular) return;
    const int fd = f.is_open ? f.fd : KEPT.cut_fd[i];
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) return;
    if (st.st_size > at) {
        [[maybe_unused]] int cut = ::ftruncate(fd, at);
    }
    if (f.is_open && ::lseek(f.fd, at, SEEK_SET) >= 0) f.wpos = at;
}

}  // namespace

void keep_together(SeqFile& f) {
    if (f.kept != 0 || KEPT.n == KEPT_MAX) return;
    const int i = KEPT.n++;
    KEPT.file[i] = &f;
    f.kept = i + 1;
    if (f.is_open && f.regular) KEPT.cut_fd[i] = ::fcntl(f.fd, F_DUPFD_CLOEXEC, 3);
    // Where the files end when they are kept (before the run writes them) is
    // the first stop point of them all.
    if (KEPT.points.capacity() == 0) KEPT.points.reserve(4096);
    KEPT.points.clear();
    KEPT.first = 0;
    STOP_POINT start{};
    for (int k = 0; k < KEPT.n; ++k) {
        start.at[k] = end_of(*KEPT.file[k]);
        KEPT.written[k] = 0;
    }
    KEPT.points.push_back(start);
}

void mark_stop_point() {
    if (KEPT.n == 0) return;
    STOP_POINT p{};
    for (int i = 0; i < KEPT.n; ++i) p.at[i] = end_of(*KEPT.file[i]);
    // A point where no file has grown since the last one is that one.
    if (same_point(p, KEPT.points.back())) return;
    KEPT.points.push_back(p);
}

void note_written(const SeqFile& f) {
    const int i = f.kept - 1;
    std::size_t& w = KEPT.written[i];
    while (w + 1 < KEPT.points.size() && KEPT.points[w + 1].at[i] <= f.wpos) ++w;
    drop_old_points();
}

void cut_back_after_last_write(SeqFile& f, std::size_t done) {
    if (f.kept == 0) {
        if (f.regular) cut_to_whole_lines(f, done);
        f.wbuf.clear();
        return;
    }
    // What reached the file is all that f holds now.
    const int me = f.kept - 1;
    f.wpos += static_cast<int64_t>(done);
    f.wbuf.clear();
    // A later cut never undoes an earlier one.
    KEPT.cut_to = std::min(KEPT.cut_to, newest_point_within(me, f.wpos));
    for (int i = 0; i < KEPT.n; ++i) cut_kept_file(i, KEPT.points[KEPT.cut_to].at[i]);
}

// ---- one run to a directory ---------------------------------------------------

namespace {

int directory_lock = -1;  // the descriptor that holds the lock; -1 while none is held

}  // namespace

void lock_directory_of_run(const SeqFile& f) {
    // A run started again in the same process gives up the lock it held.
    if (directory_lock >= 0) ::close(directory_lock);
    directory_lock = -1;
    if (!f.is_open || !f.regular) return;
    // A duplicate shares the file's open description, which is what the lock
    // belongs to: the lock stays after the run closes its own descriptor.
    const int fd = ::fcntl(f.fd, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return;
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        directory_lock = fd;
        return;
    }
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) fail_file(ERR_OPEN_FAILED, f.unit, f.name, "the directory is in use by another run");
}

}  // namespace rt
