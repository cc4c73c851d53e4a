// Scratch directories, console capture and shared-state set-up for the tests of
// the portfolio problem (both programs' test binaries include this).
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
#include <vector>

#include "core/modules.h"
#include "core/runtime/files.h"

namespace portfolio_test {

// Runs each test in a fresh temporary directory.
class ScratchDir : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/quorvix_portfolio_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    void TearDown() override {
        rt::close_file(RUN_FILES::CONSTRAINT_RECORD);
        rt::close_file(RUN_FILES::SOLUTION_STORAGE);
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

// Points standard output at a file (and standard input at a file of
// enter_lines empty lines) while the console is captured.
struct ConsoleCapture {
    int saved_out = -1, saved_in = -1;
    std::string out_name, in_name;
};

inline void capture_begin(ConsoleCapture& c, int enter_lines = 0) {
    rt::flush_all();
    c.out_name = "console_capture.out";
    c.in_name = "console_capture.in";
    write_file(c.in_name, std::string(static_cast<std::size_t>(enter_lines), '\n'));
    c.saved_out = dup(1);
    c.saved_in = dup(0);
    int fo = open(c.out_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fi = open(c.in_name.c_str(), O_RDONLY);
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
    std::string text = read_file(c.out_name);
    std::remove(c.out_name.c_str());
    std::remove(c.in_name.c_str());
    return text;
}

inline int count_of(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + what.size())) ++n;
    return n;
}

// A colony of one ant over n decision points with a project table of
// n_projects rows (councils as given, rows beyond them council 0).
inline void set_up_check(int32_t n, int32_t n_projects, const std::vector<int32_t>& councils,
                         const std::vector<int32_t>& council_max, int32_t min_projects, int32_t max_projects) {
    namespace P = RUDI_PORTFOLIO_PROBLEM;
    ANT_GRAPH::N_PATHS_READ = n;
    ANT_GRAPH::N_PATHS = n;
    rt::allocate(ANT_COLONY::ANT, "ANT", 1);
    rt::allocate(ANT_COLONY::ANT(1).DECISION, "DECISION", n);
    rt::allocate(DOMAIN_KNOWLEDGE_OPERATORS::PATH_ORDER, "PATH_ORDER", n);
    for (int32_t i = 1; i <= n; ++i) {
        DOMAIN_KNOWLEDGE_OPERATORS::PATH_ORDER(i) = i;
        ANT_COLONY::ANT(1).DECISION(i) = 1;
    }
    rt::allocate(P::COUNCILID, "COUNCILID", n_projects);
    for (int32_t p = 1; p <= n_projects && p <= static_cast<int32_t>(councils.size()); ++p)
        P::COUNCILID(p) = councils[static_cast<std::size_t>(p - 1)];
    P::N_COUNCILS = static_cast<int32_t>(council_max.size());
    rt::allocate(P::COUNCIL_PROJ_MAX, "COUNCIL_PROJ_MAX", P::N_COUNCILS);
    for (int32_t c = 1; c <= P::N_COUNCILS; ++c) P::COUNCIL_PROJ_MAX(c) = council_max[static_cast<std::size_t>(c - 1)];
    rt::allocate(P::PROJ_CON, "PROJ_CON", n_projects, 2);
    P::MIN_PROJECTS = min_projects;
    P::MAX_PROJECTS = max_projects;
    P::MIN_CONSTRAINT_TOGGLE = 0;
    ANT_COLONY::CURRENT_STEP = 1;
}

}  // namespace portfolio_test
