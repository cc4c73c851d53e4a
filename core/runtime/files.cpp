#include "core/runtime/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "core/runtime/arrays.h"
#include "core/runtime/failure.h"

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

// Open files, so that every end of the run can flush them.
std::vector<SeqFile*>& open_files() {
    static std::vector<SeqFile*> files;
    return files;
}

void forget(SeqFile& f) {
    auto& v = open_files();
    v.erase(std::remove(v.begin(), v.end(), &f), v.end());
}

// While the run ends, a failed write is noted here instead of ending the run
// at once, so that every other file still gets its lines.
std::string* end_report = nullptr;

// Writes the buffered bytes; a failed write ends the run with error 38. The
// file is taken out of the open set first so that the end of the run does not
// try it again.
void drain(SeqFile& f) {
    std::size_t done = 0;
    while (done < f.wbuf.size()) {
        ssize_t n = ::write(f.fd, f.wbuf.data() + done, f.wbuf.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int e = n < 0 ? errno : ENOSPC;
            f.wbuf.clear();
            if (!f.is_console) {
                ::close(f.fd);
                f.fd = -1;
                f.is_open = false;
                forget(f);
            }
            std::string what = std::string("write failed: ") + std::strerror(e);
            if (end_report != nullptr) {
                end_report->append(file_diagnostic(ERR_WRITE_FAILED, f.unit, f.name, what));
                return;
            }
            fail_file(ERR_WRITE_FAILED, f.unit, f.name, what);
        }
        done += static_cast<std::size_t>(n);
    }
    f.wbuf.clear();
}

// A must-exist file whose open failed (with its status taken) is not
// connected: using it is file not found, whatever made the open fail. An
// open-or-create file whose open failed for another reason reports it (30).
[[noreturn]] void fail_not_open(SeqFile& f) {
    if (f.open_error != 0 && f.open_error != ENOENT) {
        std::string why = std::strerror(f.open_error);
        if (!f.must_exist)
            fail_file(ERR_OPEN_FAILED, f.unit, f.name, "read from a file that could not be opened: " + why);
        fail_file(ERR_FILE_NOT_FOUND, f.unit, f.name, "file not found (its open failed: " + why + ")");
    }
    fail_file(ERR_FILE_NOT_FOUND, f.unit, f.name, "file not found");
}

// Switches f from reading to writing: the file is cut at the position reached.
void start_writing(SeqFile& f) {
    if (f.regular) {
        if (::ftruncate(f.fd, f.position) != 0)
            fail_file(ERR_WRITE_FAILED, f.unit, f.name, std::string("cannot position for writing: ") + std::strerror(errno));
        if (::lseek(f.fd, f.position, SEEK_SET) < 0)
            fail_file(ERR_WRITE_FAILED, f.unit, f.name, std::string("cannot position for writing: ") + std::strerror(errno));
    }
    f.writing = true;
    f.rbuf.clear();
    f.rbeg = f.rend = 0;
    f.reached_eof = true;
    // A last line read without its line end still ends before the new line.
    if (f.last_line_unterminated) f.wbuf.push_back('\n');
    f.last_line_unterminated = false;
}

}  // namespace

int open_file(SeqFile& f, int unit, std::string_view name, OPEN_KIND kind, ACCESS access, bool take_status) {
    if (f.is_open) close_file(f);
    f.unit = unit;
    f.name.assign(name);
    f.open_error = 0;
    f.must_exist = kind == OPEN_KIND::MUST_EXIST;
    int flags = (access == ACCESS::READ ? O_RDONLY : O_RDWR) | O_CLOEXEC;
    if (kind == OPEN_KIND::OPEN_OR_CREATE) flags |= O_CREAT;
    int fd;
    do {
        fd = ::open(f.name.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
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
        fail_file(ERR_OPEN_FAILED, unit, f.name, std::string("cannot open: ") + std::strerror(error));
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
    open_files().push_back(&f);
    return 0;
}

void close_file(SeqFile& f) {
    if (!f.is_open || f.is_console) return;
    drain(f);
    ::close(f.fd);
    f.fd = -1;
    f.is_open = false;
    f.rbuf.clear();
    f.rbuf.shrink_to_fit();
    f.wbuf.shrink_to_fit();
    forget(f);
}

void rewind_file(SeqFile& f) {
    if (!f.is_open) fail_not_open(f);
    drain(f);
    if (::lseek(f.fd, 0, SEEK_SET) < 0 && f.regular)
        fail_file(ERR_OPEN_FAILED, f.unit, f.name, std::string("cannot rewind: ") + std::strerror(errno));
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
    const std::string array = "the line buffer of \"" + f.name + "\"";
    checked_element_count(array.c_str(), 1, static_cast<int64_t>(size));
    std::string grown;
    try {
        grown.reserve(size);
    } catch (const std::bad_alloc&) {
        fail_memory(array.c_str(), "the allocation failed");
    }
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
        } while (n < 0 && errno == EINTR);
        if (n < 0) fail_file(ERR_END_OF_FILE, f.unit, f.name, std::string("read failed: ") + std::strerror(errno));
        if (n == 0) f.reached_eof = true;
        f.rend += static_cast<std::size_t>(n);
    }
}

void write_text(SeqFile& f, std::string_view text) {
    if (!f.is_open) fail_not_open(f);
    if (!f.writing) start_writing(f);
    f.wbuf.append(text);
    if (!text.empty()) f.line_open = text.back() != '\n';
    if (f.wbuf.size() >= WRITE_FLUSH_AT) drain(f);
}

void write_line(SeqFile& f, std::string_view line) {
    if (!f.is_open) fail_not_open(f);
    if (!f.writing) start_writing(f);
    f.wbuf.append(line);
    f.wbuf.push_back('\n');
    f.line_open = false;
    if (f.wbuf.size() >= WRITE_FLUSH_AT) drain(f);
}

void flush_file(SeqFile& f) {
    if (f.is_open) drain(f);
}

void flush_all() {
    // A failed flush ends the run and takes its file out of the set, so work
    // on a copy.
    std::vector<SeqFile*> files = open_files();
    for (SeqFile* f : files)
        if (f->is_open) drain(*f);
    drain(CONSOLE);
}

void close_all() {
    while (!open_files().empty()) close_file(*open_files().back());
    drain(CONSOLE);
}

std::string flush_all_at_end(bool close_files) {
    std::string report;
    end_report = &report;
    std::vector<SeqFile*> files = open_files();
    for (SeqFile* f : files) {
        if (!f->is_open) continue;
        drain(*f);
        if (close_files && f->is_open) close_file(*f);
    }
    drain(CONSOLE);
    end_report = nullptr;
    return report;
}

void console_line(std::string_view line) { write_line(CONSOLE, line); }

void pause() {
    if (CONSOLE.line_open) write_line(CONSOLE, "");
    write_line(CONSOLE, " Press Enter to continue.");
    drain(CONSOLE);
    char c;
    for (;;) {
        ssize_t n = ::read(0, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == '\n') break;
    }
}

}  // namespace rt
