// The steps of a run that both programs' run drivers share: set-up in its
// order, the iterations with their ants and archive passes, and the final front.
#pragma once

#include <cstdint>

namespace RUN_DRIVER {

inline constexpr int UNIT_TEST_STATHEU = 2347;
inline constexpr int UNIT_SEEDING_TOGGLE = 1319;

inline int32_t ITERATIONS_SINCE_ARCHIVE = 0;
inline int32_t ZEMA_SEEDING_TOGGLE = 0;

// Opens the output files, runs every set-up step in its order, builds and
// dumps the static visibility, resets the counters and runs the seeding when
// "zema_seeding_toggle.txt" holds 1.
void RUN_START();

// Fills option planes 1 and 2 of STATIC_HEURISTIC from UNSELECTED_HEURISTIC
// and the project costs (called when SVF_SWITCH is 1).
void FILL_STATIC_HEURISTIC();

// Runs iterations 1..N_ITER; the later program prints the iteration banner at
// the start of each.
void RUN_ITERATIONS(bool with_banner);

// The five console records that open an iteration.
void ITERATION_BANNER(int32_t iteration);

// Builds and evaluates ant J in the given iteration.
void BUILD_ANT(int32_t J, int32_t iteration);

// Reads back "pareto_store1.txt" and hands its records to the archive filter.
void ARCHIVE_PASS();

// After the last iteration: the closing archive pass for records still
// waiting, the final front, and the closing of the run's files.
void RUN_END();

}  // namespace RUN_DRIVER
