// Scratch directories, file helpers and console capture for the run-time tests.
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

namespace runtime_test {

// Runs each test in a fresh temporary directory.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quorvix_runtime_XXXXXX";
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

inline int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + what.size())) ++n;
    return n;
}

// Standard output goes to a file and standard input comes from the given text
// while the console is captured.
struct ConsoleCapture {
    int saved_out = -1, saved_in = -1;
};

inline void capture_begin(ConsoleCapture& c, const std::string& input = "") {
    rt::flush_all();
    write_file("console.in", input);
    c.saved_out = dup(1);
    c.saved_in = dup(0);
    int fo = open("console.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fi = open("console.in", O_RDONLY);
    dup2(fo, 1);
    dup2(fi, 0);
    close(fo);
    close(fi);
}

inline std::string capture_end(ConsoleCapture& c) {
    rt::flush_all();
    dup2(c.saved_out, 1);
    dup2(c.saved_in, 0);
    close(c.saved_out);
    close(c.saved_in);
    return read_file("console.out");
}

}  // namespace runtime_test
