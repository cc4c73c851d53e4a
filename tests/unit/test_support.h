// Helpers every test binary shares: scratch directories, small file and text
// helpers, and console capture (standard output into a file, standard input
// from a file) for routines that write to the console or pause.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/runtime/failure.h"
#include "core/runtime/files.h"

namespace test_support {

// The line a pause shows before it waits for standard input.
inline const std::string PROMPT = " Press Enter to continue.";

// Runs each test in a fresh temporary directory, removed afterwards.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        old_ = std::filesystem::current_path();
        std::string tmpl = std::filesystem::temp_directory_path().string() + "/quorvix_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_, old_;
};

inline void write_file(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary | std::ios::trunc) << text;
}

inline std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// How many times what occurs in text, occurrences not overlapping.
inline int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size())) ++n;
    return n;
}

inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

inline std::string repeat(const std::string& line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += line;
    return s;
}

inline std::string enter_lines_text(int enter_lines) {
    return std::string(static_cast<std::size_t>(enter_lines), '\n');
}

// Points standard output at out_name and standard input at in_name, which is
// written with input first. Nothing is restored: for a child that ends the run.
inline void point_console_at(const std::string& out_name, const std::string& in_name, const std::string& input) {
    rt::flush_all();
    write_file(in_name, input);
    const int fo = ::open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int fi = ::open(in_name.c_str(), O_RDONLY);
    ::dup2(fo, 1);
    ::dup2(fi, 0);
    ::close(fo);
    ::close(fi);
}

// The same with enter_lines empty lines on standard input (from out_name.in).
inline void point_console_at(const std::string& out_name, int enter_lines) {
    point_console_at(out_name, out_name + ".in", enter_lines_text(enter_lines));
}

// Standard output and input as they were before capture_begin, and the files
// that stand in for them meanwhile.
struct ConsoleCapture {
    int saved_out = -1, saved_in = -1;
    std::string out_name, in_name;
};

// Captures the console with the given text on standard input. The files lie in
// the temporary directory (named by process) so that tests without a scratch
// directory can capture too.
inline void capture_begin(ConsoleCapture& c, const std::string& input) {
    rt::flush_all();
    const std::string base =
        std::filesystem::temp_directory_path().string() + "/quorvix_console_" + std::to_string(::getpid());
    c.out_name = base + ".out";
    c.in_name = base + ".in";
    c.saved_out = ::dup(1);
    c.saved_in = ::dup(0);
    point_console_at(c.out_name, c.in_name, input);
}

// Captures the console with enter_lines empty lines on standard input (each
// resumes one pause; after them a pause meets the end of input).
inline void capture_begin(ConsoleCapture& c, int enter_lines = 0) {
    capture_begin(c, enter_lines_text(enter_lines));
}

// Ends the capture and gives the console text written meanwhile.
inline std::string capture_end(ConsoleCapture& c) {
    rt::flush_all();
    ::dup2(c.saved_out, 1);
    ::dup2(c.saved_in, 0);
    ::close(c.saved_out);
    ::close(c.saved_in);
    std::string text = read_file(c.out_name);
    std::remove(c.out_name.c_str());
    std::remove(c.in_name.c_str());
    return text;
}

}  // namespace test_support

// Runs stmt in a death-test child whose console goes to "child_console.out" in
// the current directory, with one empty line on standard input (read it back
// with read_file after the child has ended).
#define EXPECT_EXIT_WITH_CONSOLE(stmt, code, regex)                   \
    EXPECT_EXIT(                                                      \
        {                                                             \
            test_support::point_console_at("child_console.out", 1);   \
            stmt;                                                     \
            rt::finish(0);                                            \
        },                                                            \
        ::testing::ExitedWithCode(code), regex)
