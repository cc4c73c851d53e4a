// Scratch directories and console capture for the tests of the set-up and the
// domain-knowledge readers.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/runtime/files.h"

namespace setup_test {

// Runs each test in a fresh temporary directory.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quorvix_setup_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_, old_;
};

inline void write_file(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
}

inline std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline std::string repeat(const std::string& line, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += line;
    return s;
}

// Standard output goes to a file and standard input comes from a file of
// enter_lines empty lines while the console is captured.
struct ConsoleCapture {
    int saved_out = -1, saved_in = -1;
};

inline void point_console_at(const std::string& out_name, int enter_lines) {
    rt::flush_all();
    write_file(out_name + ".in", std::string(static_cast<std::size_t>(enter_lines), '\n'));
    int fo = open(out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fi = open((out_name + ".in").c_str(), O_RDONLY);
    dup2(fo, 1);
    dup2(fi, 0);
    close(fo);
    close(fi);
}

inline void capture_begin(ConsoleCapture& c, int enter_lines = 0) {
    rt::flush_all();
    c.saved_out = dup(1);
    c.saved_in = dup(0);
    point_console_at("console_capture.out", enter_lines);
}

inline std::string capture_end(ConsoleCapture& c) {
    rt::flush_all();
    dup2(c.saved_out, 1);
    dup2(c.saved_in, 0);
    close(c.saved_out);
    close(c.saved_in);
    std::string text = read_file("console_capture.out");
    std::remove("console_capture.out");
    std::remove("console_capture.out.in");
    return text;
}

inline int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size())) ++n;
    return n;
}

}  // namespace setup_test

// Runs stmt in a death-test child whose console goes to "child_console.out"
// (read back with setup_test::read_file after the child has ended).
#define SETUP_EXPECT_EXIT_WITH_CONSOLE(stmt, code, regex)                            \
    EXPECT_EXIT(                                                                     \
        {                                                                            \
            setup_test::point_console_at("child_console.out", 1);                    \
            stmt;                                                                    \
            rt::finish(0);                                                           \
        },                                                                           \
        ::testing::ExitedWithCode(code), regex)
