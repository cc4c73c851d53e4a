#include "core/runtime/failure.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/runtime/arrays.h"
#include "core/runtime/files.h"

namespace rt {

namespace {

bool ending = false;

void write_stderr(const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        ssize_t n = ::write(2, s.data() + done, s.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Flushes what the run wrote before the failure, then reports it. A write that
// fails while flushing (a full disk) does not keep the other files from being
// flushed; its own diagnostic follows the first one.
[[noreturn]] void end_with(int error_number, const std::string& diagnostic) {
    std::string more;
    if (!ending) {
        ending = true;
        more = flush_all_at_end(false);
    }
    write_stderr(diagnostic);
    write_stderr(more);
    std::_Exit(error_number);
}

}  // namespace

void fail(int error_number, std::string_view what) {
    std::string d = "QUORVIX: error " + std::to_string(error_number) + ": ";
    d.append(what);
    d.push_back('\n');
    end_with(error_number, d);
}

std::string file_diagnostic(int error_number, int unit, std::string_view file, std::string_view what) {
    std::string d = "QUORVIX: error " + std::to_string(error_number) + ": stream " + std::to_string(unit) + ", file \"";
    d.append(file);
    d.append("\": ");
    d.append(what);
    d.push_back('\n');
    return d;
}

void fail_file(int error_number, int unit, std::string_view file, std::string_view what) {
    end_with(error_number, file_diagnostic(error_number, unit, file, what));
}

std::string quoted_token(std::string_view token) {
    constexpr std::size_t SHOWN = 40;
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string q(1, '"');
    std::size_t width = 0, i = 0;
    for (; i < token.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(token[i]);
        const bool printable = c >= 0x20 && c < 0x7f;
        width += printable ? 1 : 4;
        if (width > SHOWN) break;
        if (printable) {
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
    std::string what = "index " + std::to_string(index) + " is outside the bounds " + std::to_string(lower) + ":" +
                       std::to_string(upper) + " of " + array;
    fail(ERR_INDEX, what);
}

void fail_memory(const char* array, std::string_view why) {
    std::string what = "insufficient memory for ";
    what += array;
    what += ": ";
    what.append(why);
    fail(ERR_NO_MEMORY, what);
}

void finish(int status) {
    ending = true;
    std::string failed = flush_all_at_end(true);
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
    if (bytes > MAX_ARRAY_BYTES)
        fail_memory(name, "the array would need " + std::to_string(bytes) + " bytes, more than 2 GiB");
    return count;
}

}  // namespace rt
