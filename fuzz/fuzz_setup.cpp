// The set-up of a whole input directory. The input is split at each "@@@\n"
// into the contents of the input files, in the order of INPUT_FILES; files
// beyond the last piece are left out of the directory. The later program's
// set-up runs on them; when the problem it built is small, a few iterations
// and the end of the run follow, with the number of iterations and of ants cut
// down so that one input stays fast.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/modules.h"
#include "core/run_driver.h"
#include "fuzz/fuzz_child.h"

namespace {

constexpr const char* INPUT_FILES[] = {
    "ACO_input.txt",           "seed_input.txt",           "decision_variable_input.txt",
    "heuristic_search.txt",    "dynamic_decision_variable.txt", "dynamic_visibility_update.txt",
    "RUDI_Portfolio_data.csv", "RUDI_Portfolio_constraints.csv", "zema_seeding_toggle.txt",
    "ZEMA_seed_projectID.csv", "ZEMA_seed.csv",
};
constexpr std::string_view SEPARATOR = "@@@\n";

constexpr int32_t MAX_FUZZ_ITERATIONS = 3;
constexpr int32_t MAX_FUZZ_ANTS = 4;
// Work of one ant (options times objectives, decision points, councils and
// project lines) up to which the iterations are run.
constexpr int64_t MAX_ANT_WORK = 100000;

void write_input_directory(const std::string& dir, const uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (const char* name : INPUT_FILES) {
        const std::size_t cut = rest.find(SEPARATOR);
        const std::string_view piece = rest.substr(0, cut);
        fuzz_child::write_whole_file(dir + "/" + name, reinterpret_cast<const uint8_t*>(piece.data()),
                                     piece.size());
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + SEPARATOR.size());
    }
}

int64_t ant_work() {
    int64_t work = int64_t{ANT_GRAPH::N_PATHS} + RUDI_PORTFOLIO_PROBLEM::N_COUNCILS +
                   RUDI_PORTFOLIO_PROBLEM::N_PROJECTS();
    const int64_t n_obj = std::max<int64_t>(ANT_GRAPH::N_OBJ, 1);
    for (int32_t j = 1; j <= ANT_GRAPH::PATH.n; ++j)
        work += std::max<int64_t>(ANT_GRAPH::PATH(j).EDGE_COUNT, 0) * n_obj;
    return work;
}

void run_setup_and_iterations(const std::string& dir) {
    if (chdir(dir.c_str()) != 0) _exit(121);
    fuzz_child::shared_page()->phase = fuzz_child::PHASE_SETUP;
    RUN_DRIVER::RUN_START();
    if (ant_work() > MAX_ANT_WORK) return;
    ACO_PROGRAM_CONTROL::N_ITER = std::min(ACO_PROGRAM_CONTROL::N_ITER, MAX_FUZZ_ITERATIONS);
    ACO_PROGRAM_CONTROL::N_ANTS = std::min(ACO_PROGRAM_CONTROL::N_ANTS, MAX_FUZZ_ANTS);
    fuzz_child::shared_page()->phase = fuzz_child::PHASE_ITERATIONS;
    RUN_DRIVER::RUN_ITERATIONS(true);
    fuzz_child::shared_page()->phase = fuzz_child::PHASE_END;
    RUN_DRIVER::RUN_END();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string dir = fuzz_child::scratch_root() + "/run";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directory(dir);
    write_input_directory(dir, data, size);

    pid_t pid = fuzz_child::start_child(5, 1536);
    if (pid == 0) {
        run_setup_and_iterations(dir);
        fuzz_child::child_returned();
    }
    fuzz_child::finish_child(pid);
    return 0;
}
