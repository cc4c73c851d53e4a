// Run-ending failures. Every failure the optimiser does not check itself ends
// the run here: one diagnostic line on the error stream, every open file and
// the console flushed, and the error number as the exit status.
#pragma once

#include <cstdint>
#include <string>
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

// Ends the run with a diagnostic that carries only the error number and text.
[[noreturn]] void fail(int error_number, std::string_view what);

// Ends the run with a diagnostic naming the stream number and the file.
[[noreturn]] void fail_file(int error_number, int unit, std::string_view file, std::string_view what);

// The diagnostic line that fail_file writes, for failures noted while the run
// is already ending.
std::string file_diagnostic(int error_number, int unit, std::string_view file, std::string_view what);

// A token of the input as a diagnostic quotes it: in double quotes, at most
// about 40 characters, "..." where it is cut, and every byte outside printable
// ASCII as \xNN, so that a huge or binary token gives a short, readable line.
std::string quoted_token(std::string_view token);

// Ends the run for an index outside the bounds of an array (error 408).
[[noreturn, gnu::cold]] void fail_index(const char* array, int64_t index, int64_t lower, int64_t upper);

// Ends the run for an allocation that cannot be made (error 41).
[[noreturn]] void fail_memory(const char* array, std::string_view why);

// Normal end of the run: flushes and closes every open file and the console
// and exits with the given status; a write that fails then makes it 38 (the
// other files are still flushed).
[[noreturn]] void finish(int status);

}  // namespace rt
