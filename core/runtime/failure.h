// Run-ending failures. Every failure the optimiser does not check itself ends
// the run here: one diagnostic line on the error stream, every open file and
// the console flushed, and the error number as the exit status. Nothing on the
// way out allocates, so that memory exhaustion ends the run the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace rt {

enum ERROR_NUMBER : int {
    ERR_END_OF_FILE = 24,
    ERR_FILE_NOT_FOUND = 29,
    ERR_OPEN_FAILED = 30,
    ERR_WRITE_FAILED = 38,
    ERR_NO_MEMORY = 41,
    ERR_SYNTAX = 59,
    ERR_CONVERSION = 64,
    ERR_INDEX = 408,
};

// Text built in a fixed buffer, for the diagnostics: text beyond the capacity
// is dropped, and a line put in always keeps its line end.
struct FixedText {
    static constexpr std::size_t CAPACITY = 4096;
    char data[CAPACITY];
    std::size_t size = 0;
};

void put(FixedText& t, std::string_view s);
void put_number(FixedText& t, int64_t v);
std::string_view view(const FixedText& t);

// Appends the diagnostic line of a failure on a file, naming its stream number
// and its name; detail follows what.
void put_file_diagnostic(FixedText& t, int error_number, int unit, std::string_view file, std::string_view what,
                         std::string_view detail = {});

// Ends the run with a diagnostic that carries only the error number and text.
[[noreturn]] void fail(int error_number, std::string_view what);

// Ends the run with a diagnostic naming the stream number and the file.
[[noreturn]] void fail_file(int error_number, int unit, std::string_view file, std::string_view what,
                            std::string_view detail = {});

// A token of the input as a diagnostic quotes it: in double quotes, at most
// 40 characters shown, "..." where it is cut, a double quote or a backslash
// as \" or \\ (two of the 40), and every byte outside printable ASCII as \xNN
// (four), so that a huge or binary token gives a short line that reads back
// one way.
std::string quoted_token(std::string_view token);

// Ends the run for an index outside the bounds of an array (error 408).
[[noreturn, gnu::cold]] void fail_index(const char* array, int64_t index, int64_t lower, int64_t upper);

// Ends the run for an allocation that cannot be made (error 41).
[[noreturn]] void fail_memory(const char* array, std::string_view why);

// The allocator's last resort (installed as the new-handler): any allocation
// that cannot be made, a string's or a container's as much as an array's, ends
// the run with error 41. Names the array being created, if one is.
[[noreturn]] void out_of_memory();
extern const char* ARRAY_BEING_ALLOCATED;

// Ends the run stopped by a signal: every file flushed, one diagnostic naming
// the signal, exit status 128 + its number.
[[noreturn, gnu::cold]] void stop_for_signal(int signal);

// Normal end of the run: flushes and closes every open file and the console
// and exits with the given status; a write that fails then makes it 38 (the
// other files are still flushed). A stop signal that came after the last stop
// point still ends the run as stopped.
[[noreturn]] void finish(int status);

}  // namespace rt
