#include "core/runtime/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include "core/runtime/arrays.h"
#include "core/runtime/failure.h"
#include "core/runtime/run_ends.h"
#include "core/runtime/signals.h"

namespace rt {

namespace {

// A run started without one of its standard streams holds that stream on
// /dev/null, so that no file the run opens takes its number: the console and
// the diagnostics would otherwise land in a data file and the pause would read
// from one.
bool hold_standard_streams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        int held = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
    return true;
}

[[maybe_unused]] const bool standard_streams_held = hold_standard_streams();

}  // namespace

SeqFile CONSOLE = [] {
    SeqFile f;
    f.unit = 6;
    f.name = "standard output";
    f.fd = 1;
    f.is_open = true;
    f.is_console = true;
    f.writing = true;
    return f;
}();

namespace {

constexpr std::size_t READ_CHUNK = 1 << 16;
constexpr std::size_t WRITE_FLUSH_AT = 1 << 16;

// Open files in the order they were opened, so that every end of the run can
// flush them. Linked through the files themselves: leaving the set, and
// walking it at the end of the run, allocate nothing.
SeqFile* first_open = nullptr;

void enlist(SeqFile& f) {
    SeqFile** link = &first_open;
    while (*link != nullptr) link = &(*link)->next_open;
    *link = &f;
    f.next_open = nullptr;
}

void forget(SeqFile& f) {
    for (SeqFile** link = &first_open; *link != nullptr; link = &(*link)->next_open) {
        if (*link == &f) {
            *link = f.next_open;
            f.next_open = nullptr;
            return;
        }
    }
}

// While the run ends, a failed write is noted here instead of ending the run
// at once, so that every other file still gets its lines.
FixedText* end_report = nullptr;

// A failed write ends the run with error 38 (while the run ends, it is only
// noted, and the other files are still flushed).
[[gnu::cold, gnu::noinline]] void report_failed_write(const SeqFile& f, int error) {
    if (end_report != nullptr) {
        put_file_diagnostic(*end_report, ERR_WRITE_FAILED, f.unit, f.name, "write failed: ", std::strerror(error));
        return;
    }
    fail_file(ERR_WRITE_FAILED, f.unit, f.name, "write failed: ", std::strerror(error));
}

// A failed write ends the run with error 38; the file is taken out of the open
// set first so that the end of the run does not try it again. A failed console
// write is only noted (CONSOLE).
[[gnu::cold, gnu::noinline]] void write_failed(SeqFile& f, std::size_t done, int error) {
    if (f.is_console) {
        f.wbuf.clear();
        if (f.write_error == 0) f.write_error = error;
        return;
    }
    cut_back_after_last_write(f, done);
    ::close(f.fd);
    f.fd = -1;
    f.is_open = false;
    forget(f);
    report_failed_write(f, error);
}

// A stop signal ended a write of f that was blocked, when done bytes of the
// buffer had gone: f gets nothing more, and is cut back with the files kept
// together with it. Outside the end of the run, the run then stops.
[[gnu::cold, gnu::noinline]] void write_stopped(SeqFile& f, std::size_t done) {
    f.cut_off = true;
    cut_back_after_last_write(f, done);
    if (end_report == nullptr) stop_for_signal(STOP_SIGNAL);
}

// On the way out of a stopped run a non-regular file is written only while it
// takes the bytes at once; one that does not is left as it is.
void drain_without_waiting(SeqFile& f) {
    std::size_t done = 0;
    while (done < f.wbuf.size()) {
        long n = write_if_ready(f.fd, f.wbuf.data() + done, f.wbuf.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0 || errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) {
            write_stopped(f, done);
            return;
        }
        write_failed(f, done, errno);
        return;
    }
    f.wpos += static_cast<int64_t>(done);
    f.wbuf.clear();
    if (f.kept != 0) note_written(f);
}

// Writes the buffered bytes. A stream that takes no more for now (its
// descriptor non-blocking) is waited for; a stop signal ends a write that
// waits.
void drain(SeqFile& f) {
    if (f.write_error != 0 || f.cut_off) {
        f.wbuf.clear();
        return;
    }
    if (__builtin_expect(STOP_SIGNAL != 0, 0) && end_report != nullptr && !f.regular) {
        drain_without_waiting(f);
        return;
    }
    std::size_t done = 0;
    while (done < f.wbuf.size()) {
        ssize_t n = ::write(f.fd, f.wbuf.data() + done, f.wbuf.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            // A write to a stream cut short by a stop signal. A regular file
            // is not written part way for a signal: a short write there is a
            // full disk or a size limit, which the next write reports.
            if (done < f.wbuf.size() && STOP_SIGNAL != 0 && !f.regular) {
                write_stopped(f, done);
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            if (STOP_SIGNAL != 0) {
                write_stopped(f, done);
                return;
            }
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_until_ready(f.fd, POLLOUT)) {
                write_stopped(f, done);
                return;
            }
            continue;
        }
        write_failed(f, done, n < 0 ? errno : ENOSPC);
        return;
    }
    f.wpos += static_cast<int64_t>(done);
    f.wbuf.clear();
    if (f.kept != 0) note_written(f);
}

// A must-exist file whose open failed (with its status taken) is not
// connected: using it is file not found, whatever made the open fail. An
// open-or-create file whose open failed for another reason reports it (30).
[[noreturn]] void fail_not_open(SeqFile& f) {
    if (f.open_error != 0 && f.open_error != ENOENT) {
        const char* why = std::strerror(f.open_error);
        if (!f.must_exist)
            fail_file(ERR_OPEN_FAILED, f.unit, f.name, "read from a file that could not be opened: ", why);
        FixedText what;
        put(what, "file not found (its open failed: ");
        put(what, why);
        put(what, ")");
        fail_file(ERR_FILE_NOT_FOUND, f.unit, f.name, view(what));
    }
    fail_file(ERR_FILE_NOT_FOUND, f.unit, f.name, "file not found");
}

// Switches f from reading to writing: the file is cut at the position reached.
void start_writing(SeqFile& f) {
    if (f.regular) {
        if (::ftruncate(f.fd, f.position) != 0)
            fail_file(ERR_WRITE_FAILED, f.unit, f.name, "cannot position for writing: ", std::strerror(errno));
        if (::lseek(f.fd, f.position, SEEK_SET) < 0)
            fail_file(ERR_WRITE_FAILED, f.unit, f.name, "cannot position for writing: ", std::strerror(errno));
    }
    f.writing = true;
    f.wpos = f.regular ? f.position : 0;
    f.rbuf.clear();
    f.rbeg = f.rend = 0;
    f.reached_eof = true;
    // A last line read without its line end still ends before the new line.
    if (f.last_line_unterminated) f.wbuf.push_back('\n');
    f.last_line_unterminated = false;
}

// An open that a signal interrupts is tried again, unless it was a stop
// signal: an open blocked on a FIFO that nobody opens ends there.
int open_retrying(const char* name, int flags) {
    int fd;
    do {
        fd = ::open(name, flags, 0666);
        if (fd < 0 && errno == EINTR) stop_if_signalled();
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

int open_file(SeqFile& f, int unit, std::string_view name, OPEN_KIND kind, ACCESS access, bool take_status) {
    if (f.is_open) close_file(f);
    f.unit = unit;
    f.name.assign(name);
    f.open_error = 0;
    f.must_exist = kind == OPEN_KIND::MUST_EXIST;
    f.created = false;
    const int flags = (access == ACCESS::READ ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    int fd = open_retrying(f.name.c_str(), flags);
    // An open-or-create file that is not there is made by an open that only
    // makes it, so that the run knows it made it. Should a file of the name
    // appear in between, it is opened as it is; a name that exists but leads
    // to no file (a link to a file not yet there) is opened as before and
    // makes that file.
    for (int tries = 0; fd < 0 && errno == ENOENT && kind == OPEN_KIND::OPEN_OR_CREATE; ++tries) {
        const bool exclusive = tries < 2;
        fd = open_retrying(f.name.c_str(), flags | O_CREAT | (exclusive ? O_EXCL : 0));
        if (fd >= 0) {
            f.created = true;
            break;
        }
        if (!exclusive || errno != EEXIST) break;
        fd = open_retrying(f.name.c_str(), flags);
    }
    int error = fd < 0 ? errno : 0;
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        fd = -1;
        error = EISDIR;
    }
    if (fd < 0) {
        f.open_error = error;
        if (take_status) return error;
        if (error == ENOENT && kind == OPEN_KIND::MUST_EXIST)
            fail_file(ERR_FILE_NOT_FOUND, unit, f.name, "file not found");
        fail_file(ERR_OPEN_FAILED, unit, f.name, "cannot open: ", std::strerror(error));
    }
    f.fd = fd;
    f.is_open = true;
    f.regular = S_ISREG(st.st_mode);
    f.rbuf.clear();
    f.rbeg = f.rend = 0;
    f.reached_eof = false;
    f.last_line_unterminated = false;
    f.position = 0;
    f.lines_read = 0;
    f.writing = false;
    f.wbuf.clear();
    f.line_open = false;
    enlist(f);
    return 0;
}

void fail_end_of_file(const SeqFile& f) {
    const bool made_empty = f.created && f.lines_read == 0 && !f.writing;
    fail_file(ERR_END_OF_FILE, f.unit, f.name, "end of file during a read",
              made_empty ? ": the file did not exist, so this run created it empty" : "");
}

void close_file(SeqFile& f) {
    if (!f.is_open || f.is_console) return;
    drain(f);
    if (!f.is_open) return;  // the write failed, and closed it
    // Some file systems report a failed write only when the file is closed.
    const int error = ::close(f.fd) == 0 ? 0 : errno;
    f.fd = -1;
    f.is_open = false;
    f.rbuf.clear();
    f.rbuf.shrink_to_fit();
    f.wbuf.shrink_to_fit();
    forget(f);
    if (error != 0 && error != EINTR && f.writing && !f.cut_off) report_failed_write(f, error);
}

void rewind_file(SeqFile& f) {
    if (!f.is_open) fail_not_open(f);
    drain(f);
    if (::lseek(f.fd, 0, SEEK_SET) < 0 && f.regular)
        fail_file(ERR_OPEN_FAILED, f.unit, f.name, "cannot rewind: ", std::strerror(errno));
    f.rbuf.clear();
    f.rbeg = f.rend = 0;
    f.reached_eof = false;
    f.last_line_unterminated = false;
    f.position = 0;
    f.lines_read = 0;
    f.writing = false;
}

namespace {

// The line buffer is an array of the run like any other: it grows by
// doubling, up to the largest extent of an array, and a line that would need
// more ends the run with error 41 before anything is allocated. The unread
// bytes, which start the buffer, are kept.
void grow_line_buffer(SeqFile& f, std::size_t needed) {
    constexpr std::size_t LARGEST = INT32_MAX;
    const std::size_t size = std::max(needed, std::min(2 * f.rbuf.size(), LARGEST));
    // The name is built without allocating: the buffer may be growing because
    // memory is short.
    static FixedText array;
    array.size = 0;
    put(array, "the line buffer of \"");
    put(array, f.name);
    put(array, "\"");
    array.data[array.size] = '\0';  // put leaves room for it
    checked_element_count(array.data, 1, static_cast<int64_t>(size));
    std::string grown;
    // The new-handler names the buffer when the allocation cannot be made.
    ARRAY_BEING_ALLOCATED = array.data;
    grown.reserve(size);
    ARRAY_BEING_ALLOCATED = nullptr;
    grown.append(f.rbuf, 0, f.rend);
    grown.resize(size);
    f.rbuf.swap(grown);
}

}  // namespace

bool next_line(SeqFile& f, std::string_view& line) {
    if (!f.is_open) fail_not_open(f);
    if (f.writing) return false;
    for (;;) {
        // Every reset of the buffer leaves rend at 0, so a scan mark from
        // before it is pulled back into the pending bytes here.
        const std::size_t from = std::clamp(f.rscan, f.rbeg, f.rend);
        const char* begin = f.rbuf.data() + f.rbeg;
        const char* nl = static_cast<const char*>(std::memchr(f.rbuf.data() + from, '\n', f.rend - from));
        if (nl != nullptr || (f.reached_eof && f.rend > f.rbeg)) {
            std::size_t len = nl != nullptr ? static_cast<std::size_t>(nl - begin) : f.rend - f.rbeg;
            std::size_t consumed = nl != nullptr ? len + 1 : len;
            if (len > 0 && begin[len - 1] == '\r') --len;
            line = std::string_view(begin, len);
            f.rbeg += consumed;
            f.position += static_cast<int64_t>(consumed);
            f.last_line_unterminated = nl == nullptr;
            ++f.lines_read;
            return true;
        }
        f.rscan = f.rend;
        if (f.reached_eof) return false;
        // Keep the unread tail and read the next chunk behind it.
        if (f.rbeg > 0) {
            std::memmove(f.rbuf.data(), f.rbuf.data() + f.rbeg, f.rend - f.rbeg);
            f.rend -= f.rbeg;
            f.rscan -= f.rbeg;
            f.rbeg = 0;
        }
        if (f.rbuf.size() < f.rend + READ_CHUNK) grow_line_buffer(f, f.rend + READ_CHUNK);
        ssize_t n;
        do {
            n = ::read(f.fd, f.rbuf.data() + f.rend, f.rbuf.size() - f.rend);
            if (n < 0 && errno == EINTR) stop_if_signalled();
        } while (n < 0 && errno == EINTR);
        if (n < 0) fail_file(ERR_END_OF_FILE, f.unit, f.name, "read failed: ", std::strerror(errno));
        if (n == 0) f.reached_eof = true;
        f.rend += static_cast<std::size_t>(n);
    }
}

void write_text(SeqFile& f, std::string_view text) {
    if (!f.is_open) fail_not_open(f);
    if (!f.writing) start_writing(f);
    f.wbuf.append(text);
    if (!text.empty()) f.line_open = text.back() != '\n';
    if (f.wbuf.size() >= WRITE_FLUSH_AT ||
        (f.line_by_line && std::memchr(text.data(), '\n', text.size()) != nullptr))
        drain(f);
}

void write_line(SeqFile& f, std::string_view line) {
    if (!f.is_open) fail_not_open(f);
    if (!f.writing) start_writing(f);
    f.wbuf.append(line);
    f.wbuf.push_back('\n');
    f.line_open = false;
    if (f.wbuf.size() >= WRITE_FLUSH_AT || f.line_by_line) drain(f);
}

void flush_file(SeqFile& f) {
    if (f.is_open) drain(f);
}

void flush_all() {
    // A failed flush ends the run, so the set is never walked on past it.
    for (SeqFile* f = first_open; f != nullptr; f = f->next_open)
        if (f->is_open) drain(*f);
    drain(CONSOLE);
}

void close_all() {
    while (first_open != nullptr) close_file(*first_open);
    drain(CONSOLE);
}

std::string_view flush_all_at_end(bool close_files) {
    static FixedText report;
    report.size = 0;
    end_report = &report;
    for (SeqFile* f = first_open; f != nullptr;) {
        // Draining or closing f may take it out of the set.
        SeqFile* next = f->next_open;
        if (f->is_open) {
            drain(*f);
            if (close_files && f->is_open) close_file(*f);
        }
        f = next;
    }
    drain(CONSOLE);
    if (CONSOLE.write_error != 0)
        put_file_diagnostic(report, ERR_WRITE_FAILED, CONSOLE.unit, CONSOLE.name, "write failed: ",
                            std::strerror(CONSOLE.write_error));
    end_report = nullptr;
    return view(report);
}

long write_if_ready(int fd, const char* data, std::size_t size) {
    pollfd out{fd, POLLOUT, 0};
    if (::poll(&out, 1, 0) != 1) return 0;
    // A stream that has failed reports it in the write, which does not wait.
    if ((out.revents & (POLLOUT | POLLERR | POLLHUP)) == 0) return 0;
    return ::write(fd, data, std::min<std::size_t>(size, PIPE_BUF));
}

void choose_console_buffering() { CONSOLE.line_by_line = ::isatty(CONSOLE.fd) == 1; }

void console_line(std::string_view line) { write_line(CONSOLE, line); }

void pause() {
    if (CONSOLE.line_open) write_line(CONSOLE, "");
    write_line(CONSOLE, " Press Enter to continue.");
    drain(CONSOLE);
    char c;
    for (;;) {
        wait_for_input(0);
        ssize_t n = ::read(0, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == '\n') break;
    }
}

}  // namespace rt
