#include "core/runtime/failure.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "core/runtime/arrays.h"
#include "core/runtime/files.h"
#include "core/runtime/signals.h"

namespace rt {

const char* ARRAY_BEING_ALLOCATED = nullptr;

void put(FixedText& t, std::string_view s) {
    // One byte stays free for the line end of a diagnostic cut short.
    const std::size_t room = FixedText::CAPACITY - 1 - t.size;
    const std::size_t n = s.size() < room ? s.size() : room;
    if (n == 0) return;
    std::memcpy(t.data + t.size, s.data(), n);
    t.size += n;
}

void put_number(FixedText& t, int64_t v) {
    char digits[24];
    auto r = std::to_chars(digits, digits + sizeof digits, v);
    put(t, std::string_view(digits, static_cast<std::size_t>(r.ptr - digits)));
}

std::string_view view(const FixedText& t) { return std::string_view(t.data, t.size); }

namespace {

bool ending = false;

void end_line(FixedText& t) {
    put(t, "\n");
    if (t.data[t.size - 1] != '\n') t.data[t.size++] = '\n';
}

void put_head(FixedText& t, int error_number) {
    put(t, "QUORVIX: error ");
    put_number(t, error_number);
    put(t, ": ");
}

// The error stream. After a stop signal a non-regular one is written only
// while it takes the bytes at once; one that does not, or whose write a stop
// signal ended, gets nothing more.
bool stderr_cut_off = false;

bool stderr_is_regular() {
    struct stat st {};
    return ::fstat(2, &st) == 0 && S_ISREG(st.st_mode);
}

void write_stderr(std::string_view s) {
    std::size_t done = 0;
    while (done < s.size() && !stderr_cut_off) {
        const bool waits = STOP_SIGNAL == 0 || stderr_is_regular();
        const long n = waits ? ::write(2, s.data() + done, s.size() - done)
                             : write_if_ready(2, s.data() + done, s.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR && STOP_SIGNAL == 0) continue;
        // A stream that takes no more for now (its descriptor non-blocking).
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waits && wait_until_ready(2, POLLOUT)) continue;
        stderr_cut_off = true;
    }
}

// Flushes what the run wrote before the failure, then reports it. A write that
// fails while flushing (a full disk) does not keep the other files from being
// flushed; its own diagnostic follows the first one. A stop signal that ends a
// blocked write while the run ends so only keeps the end from waiting: the
// failure's status and diagnostic stand.
[[noreturn]] void end_with(int status, const FixedText& diagnostic) {
    std::string_view more;
    if (!ending) {
        ending = true;
        more = flush_all_at_end(false);
    }
    write_stderr(view(diagnostic));
    write_stderr(more);
    std::_Exit(status);
}

}  // namespace

void put_file_diagnostic(FixedText& t, int error_number, int unit, std::string_view file, std::string_view what,
                         std::string_view detail) {
    put_head(t, error_number);
    put(t, "stream ");
    put_number(t, unit);
    put(t, ", file \"");
    put(t, file);
    put(t, "\": ");
    put(t, what);
    put(t, detail);
    end_line(t);
}

void fail(int error_number, std::string_view what) {
    FixedText d;
    put_head(d, error_number);
    put(d, what);
    end_line(d);
    end_with(error_number, d);
}

void fail_file(int error_number, int unit, std::string_view file, std::string_view what, std::string_view detail) {
    FixedText d;
    put_file_diagnostic(d, error_number, unit, file, what, detail);
    end_with(error_number, d);
}

std::string quoted_token(std::string_view token) {
    constexpr std::size_t SHOWN = 40;
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string q(1, '"');
    std::size_t width = 0, i = 0;
    for (; i < token.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(token[i]);
        const bool printable = c >= 0x20 && c < 0x7f;
        // A quote or a backslash of the token is shown after a backslash, so
        // that the quoted text reads back one way; it takes two characters of
        // the budget, as shown.
        const bool escaped = c == '"' || c == '\\';
        width += escaped ? 2 : printable ? 1 : 4;
        if (width > SHOWN) break;
        if (escaped) {
            q.push_back('\\');
            q.push_back(static_cast<char>(c));
        } else if (printable) {
            q.push_back(static_cast<char>(c));
        } else {
            q += "\\x";
            q.push_back(HEX[c >> 4]);
            q.push_back(HEX[c & 15]);
        }
    }
    if (i < token.size()) q += "...";
    q.push_back('"');
    return q;
}

void fail_index(const char* array, int64_t index, int64_t lower, int64_t upper) {
    FixedText d;
    put_head(d, ERR_INDEX);
    put(d, "index ");
    put_number(d, index);
    put(d, " is outside the bounds ");
    put_number(d, lower);
    put(d, ":");
    put_number(d, upper);
    put(d, " of ");
    put(d, array);
    end_line(d);
    end_with(ERR_INDEX, d);
}

void fail_memory(const char* array, std::string_view why) {
    FixedText d;
    put_head(d, ERR_NO_MEMORY);
    put(d, "insufficient memory for ");
    put(d, array);
    put(d, ": ");
    put(d, why);
    end_line(d);
    end_with(ERR_NO_MEMORY, d);
}

void out_of_memory() {
    if (ARRAY_BEING_ALLOCATED != nullptr) fail_memory(ARRAY_BEING_ALLOCATED, "the allocation failed");
    fail(ERR_NO_MEMORY, "insufficient memory: an allocation failed");
}

namespace {

void put_stop_diagnostic(FixedText& d, int signal) {
    put_head(d, 128 + signal);
    put(d, "stopped by signal ");
    put_number(d, signal);
    switch (signal) {
        case SIGINT: put(d, " (SIGINT)"); break;
        case SIGTERM: put(d, " (SIGTERM)"); break;
        case SIGHUP: put(d, " (SIGHUP)"); break;
        default: break;
    }
    end_line(d);
}

}  // namespace

void stop_for_signal(int signal) {
    FixedText d;
    put_stop_diagnostic(d, signal);
    end_with(128 + signal, d);
}

void finish(int status) {
    stop_if_signalled();
    ending = true;
    std::string_view failed = flush_all_at_end(true);
    // A stop signal during the last flush (one that ended a blocked write)
    // still ends the run as stopped.
    if (STOP_SIGNAL != 0) {
        const int signal = STOP_SIGNAL;
        FixedText d;
        put_stop_diagnostic(d, signal);
        write_stderr(view(d));
        write_stderr(failed);
        std::_Exit(128 + signal);
    }
    if (!failed.empty()) {
        write_stderr(failed);
        std::_Exit(ERR_WRITE_FAILED);
    }
    std::_Exit(status);
}

int64_t checked_element_count(const char* name, std::size_t element_size, int64_t n1, int64_t n2, int64_t n3) {
    if (n1 > INT32_MAX || n2 > INT32_MAX || n3 > INT32_MAX) fail_memory(name, "an extent of the array overflows");
    int64_t count = 0, bytes = 0;
    if (__builtin_mul_overflow(n1, n2, &count) || __builtin_mul_overflow(count, n3, &count) ||
        __builtin_mul_overflow(count, static_cast<int64_t>(element_size), &bytes))
        fail_memory(name, "the size of the array overflows");
    if (bytes > MAX_ARRAY_BYTES) {
        FixedText why;
        put(why, "the array would need ");
        put_number(why, bytes);
        put(why, " bytes, more than 2 GiB");
        fail_memory(name, view(why));
    }
    return count;
}

}  // namespace rt
