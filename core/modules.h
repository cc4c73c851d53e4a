// The process-wide records of a run. One instance of each exists for the whole
// run; set-up fills them and fixes their array sizes (the archive arrays of
// NON_DOM excepted). Each record is a namespace of plain data named after the
// module that holds it; arrays are the checked 1-based arrays of the run-time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/runtime/arrays.h"
#include "core/runtime/files.h"

// Fixed capacities of the data model.
inline constexpr int32_t MAX_OBJECTIVES = 10;        // entries of GB
inline constexpr int32_t MAX_OPTIONS = 100;          // entries of CON, option planes of STATIC_HEURISTIC
inline constexpr int32_t MAX_EDGE_COUNTS = 1000;     // entries of NUM_EDGES
inline constexpr int32_t MAX_FILTER_RECORDS = 5000;  // entries of NP

// One option of a decision point.
struct EDGE_RECORD {
    rt::Array1<double> TAU;  // pheromone per objective
    rt::Array1<double> HEU;  // visibility per objective
    double PROB = 0.0;       // transition probability for the ant being built
    rt::Fixed1<double, MAX_OBJECTIVES> GB{{}, "GB"};  // marks: 0 none, 1 best, 2 second best, 3 both
};

// One decision point.
struct PATH_RECORD {
    int32_t EDGE_COUNT = 0;
    rt::Array1<EDGE_RECORD> EDGE;
    // HEU of the options holds what the visibility routine computes for this
    // decision point: set by its first computation, after which every later
    // one would give the same values.
    bool HEU_CURRENT = false;
};

// One ant.
struct ANT_RECORD {
    rt::Array1<int32_t> DECISION;  // option chosen at each decision point
    rt::Array1<double> RANDOM;     // draw made at each decision point
    rt::Array1<double> PC;         // objective vector compared by the Pareto filters
    rt::Array1<double> COST;       // raw objective vector
    rt::Array1<double> PK;         // weights of the objectives' pheromone
    rt::Array1<double> PK2;        // weights of the objectives' visibility
    rt::Fixed1<double, MAX_OPTIONS> CON{{}, "CON"};  // availability factor per option number
};

namespace ACO_PROGRAM_CONTROL {
inline char PROBLEM_TYPE[5] = "    ";
inline int32_t N_ITER = 0;
inline int32_t N_ANTS = 0;
inline int32_t ARCHIVE_INTERVAL = 0;
inline rt::Fixed1<int32_t, 5> SEEDS{{}, "SEEDS"};
}  // namespace ACO_PROGRAM_CONTROL

namespace PARA {
inline double ALPHA = 0.0;
inline double BETA = 0.0;
inline double DECAY_RATE = 0.0;
inline double TAU0 = 0.0;
inline double RESERVED_REAL = 0.0;  // read from "ACO_input.txt", no effect
inline int32_t DEPOSIT_BEST = 0;
inline int32_t DEPOSIT_SECOND = 0;
}  // namespace PARA

namespace ANT_GRAPH {
inline int32_t N_OBJ = 0;
inline int32_t NUM_CONSTRAINTS = 0;
inline int32_t N_PATHS_READ = 0;
inline rt::Fixed1<int32_t, MAX_EDGE_COUNTS> NUM_EDGES{{}, "NUM_EDGES"};
inline int32_t N_PATHS = 0;
inline rt::Array1<double> MIN_OBJFN;
inline rt::Array1<double> MAX_OBJFN;
inline rt::Array1<PATH_RECORD> PATH;
}  // namespace ANT_GRAPH

namespace ANT_COLONY {
inline rt::Array1<ANT_RECORD> ANT;
inline int32_t CURRENT_STEP = 0;
inline rt::Array1<int32_t> CURRENT_PATH;
}  // namespace ANT_COLONY

namespace RUN_COUNTERS {
inline int32_t NUM_ITERATIONS = 0;
inline int32_t N_ANTS_BUILT = 0;
inline int32_t NUM_EVALUATIONS_TEMP = 0;
inline int32_t NUM_EVALUATIONS_TOTAL = 0;
inline int32_t NUM_STUCTURALLY_INFEASIBLE = 0;
inline int32_t NUM_NOT_FOUND = 0;
}  // namespace RUN_COUNTERS

namespace NON_DOM {
inline int32_t ND2_SIZE = 0;
inline rt::Array1<int32_t> ND2_ANT;
inline rt::Array2<double> ND2_COST;      // (objective, record)
inline rt::Array2<double> ND2_PURECOST;  // (objective, record)
inline rt::Array2<int32_t> ND2_DEC;      // (record, decision point)
inline int32_t FINAL_SORT_FLAG = 0;
// Working data of the dominance test.
inline rt::Fixed1<int32_t, MAX_FILTER_RECORDS> NP{{}, "NP"};
inline int32_t COUNT_BETTER = 0;
inline int32_t COUNT_EQUAL = 0;
}  // namespace NON_DOM

// Catchment-combination tables of the dynamic-visibility input. Their dense
// capacity (100 variables x 1000 combinations x 100 items, and x 10 BMPs for
// the parameters) is hundreds of megabytes, so a combination's entries are
// allocated only when a value is stored in it; everything else reads as zero.
struct CATCOMB_TABLE {
    std::vector<std::unique_ptr<int32_t[]>> rows;  // (variable, combination) -> 100 items
};
struct CATCOMB_PARAMS_TABLE {
    std::vector<std::unique_ptr<float[]>> rows;  // (variable, combination) -> 100 params x 10 BMPs
};

namespace DOMAIN_KNOWLEDGE_OPERATORS {
inline int32_t DVU_SWITCH = 0;
inline int32_t CONSTRAINT_SWITCH = 0;
inline int32_t SVF_SWITCH = 0;
inline int32_t SHUFFLE_SWITCH = 0;
inline rt::Array1<int32_t> PATH_ORDER;
inline rt::Array3<float> STATIC_HEURISTIC;  // (objective, decision point, option)
// Dynamic-visibility tables, loaded when DVU_SWITCH is 1 and read by nothing.
inline rt::Array1<int32_t> TREATSIZE_DVS;
inline int32_t NUM_BMPSIZE_DVS = 0;
inline rt::Array1<int32_t> BMPSIZE_DVS;
inline int32_t NUM_BMPTYPE_DVS = 0;
inline rt::Array2<int32_t> BMPTYPE_DVS;
inline CATCOMB_TABLE CATCOMB;
inline int32_t NUM_CATCOMB_ITEMS = 0;
inline CATCOMB_PARAMS_TABLE CATCOMB_PARAMS;
inline rt::Array2<int32_t> BMPSIZES;
inline rt::Array2<float> DV_OPTIONS;
}  // namespace DOMAIN_KNOWLEDGE_OPERATORS

// The shared part of the portfolio problem; decision point j is project j.
namespace RUDI_PORTFOLIO_PROBLEM {
inline rt::Array1<int32_t> COUNCILID;
inline rt::Array1<int32_t> PROJECTID;
inline rt::Array1<int32_t> BMP_TYPEID;
inline rt::Array1<int32_t> EXPERT_SCORE;
inline rt::Array2<float> PROJECT_COSTS;  // (objective, project)
inline int32_t UNSELECTED_HEURISTIC = 0;
inline int32_t PORTFOLIO_RESERVED_2 = 0;
inline int32_t MIN_PROJECTS = 0;
inline int32_t MAX_PROJECTS = 0;
inline int32_t PORTFOLIO_RESERVED_5 = 0;
inline int32_t PORTFOLIO_RESERVED_6 = 0;
inline int32_t PORTFOLIO_RESERVED_7 = 0;
inline int32_t PORTFOLIO_RESERVED_8 = 0;
inline int32_t N_COUNCILS = 0;                // the later program's per-council limits
inline rt::Array1<int32_t> COUNCIL_PROJ_MAX;  // (council)
inline rt::Array2<int32_t> PROJ_CON;          // (project, option): 1 allowed, 0 forbidden
inline int32_t MIN_CONSTRAINT_TOGGLE = 0;
// Running count of the projects taken so far in the construction that the run
// driver is building (ant TALLY_ANT, complete for the decision points visited
// before step TALLY_STEP), so that the permission check of a step need not
// recount every earlier step. TALLY_ANT 0: no construction is being tallied.
inline int32_t TALLY_ANT = 0;
inline int32_t TALLY_STEP = 0;
inline int32_t TALLY_TAKEN = 0;
inline rt::Array1<int32_t> TALLY_BY_COUNCIL;  // (council)
// Inside a tallied construction, the outcome of the first permission check of
// step TALLY_CHECKED_STEP (0: none yet), which the further checks of that step
// (one per option) reuse: the permission stored in row TALLY_CHECKED_ROW of
// PROJ_CON (0: no row), and whether the minimum-project rule bound (each check
// counts it) or could not be met (each check reports it).
inline int32_t TALLY_CHECKED_STEP = 0;
inline int32_t TALLY_CHECKED_ROW = 0;
inline int32_t TALLY_CHECKED_LEAVE_OUT = 1;
inline int32_t TALLY_CHECKED_TAKE = 1;
inline bool TALLY_CHECKED_MINIMUM_BINDS = false;
inline bool TALLY_CHECKED_MINIMUM_UNMET = false;
// Set by START_TALLY: whether every extent that the first permission check of
// a step of ant TALLY_ANT reads holds each index the visiting order can name
// (see START_TALLY). No such extent changes during a run.
inline bool TALLY_WITHIN_BOUNDS = false;

// The number of project lines: the common extent of the project arrays.
inline int32_t N_PROJECTS() { return COUNCILID.n; }
}  // namespace RUDI_PORTFOLIO_PROBLEM

// The run's seeded random stream: L'Ecuyer's combined Tausworthe generator.
namespace LIN_FEEDBACK_SHIFT_REG {
struct LFSR_STATE_RECORD {
    uint64_t LFSR_Z1 = 0, LFSR_Z2 = 0, LFSR_Z3 = 0, LFSR_Z4 = 0, LFSR_Z5 = 0;
};
inline LFSR_STATE_RECORD LFSR_STATE;

void INIT_SEEDS(int32_t i1, int32_t i2, int32_t i3, int32_t i4, int32_t i5);

// The next value of the stream. Inline, so that the construction step and the
// selection carry it without a call.
inline double LFSR258() {
    LFSR_STATE_RECORD& s = LFSR_STATE;
    uint64_t b;
    b = ((s.LFSR_Z1 << 1) ^ s.LFSR_Z1) >> 53;
    s.LFSR_Z1 = ((s.LFSR_Z1 & ~uint64_t{0x1}) << 10) ^ b;
    b = ((s.LFSR_Z2 << 24) ^ s.LFSR_Z2) >> 50;
    s.LFSR_Z2 = ((s.LFSR_Z2 & ~uint64_t{0x1FF}) << 5) ^ b;
    b = ((s.LFSR_Z3 << 3) ^ s.LFSR_Z3) >> 23;
    s.LFSR_Z3 = ((s.LFSR_Z3 & ~uint64_t{0xFFF}) << 29) ^ b;
    b = ((s.LFSR_Z4 << 5) ^ s.LFSR_Z4) >> 24;
    s.LFSR_Z4 = ((s.LFSR_Z4 & ~uint64_t{0x1FFFF}) << 23) ^ b;
    b = ((s.LFSR_Z5 << 3) ^ s.LFSR_Z5) >> 33;
    s.LFSR_Z5 = ((s.LFSR_Z5 & ~uint64_t{0x7FFFFF}) << 8) ^ b;
    uint64_t x = s.LFSR_Z1 ^ s.LFSR_Z2 ^ s.LFSR_Z3 ^ s.LFSR_Z4 ^ s.LFSR_Z5;
    // Read as signed and shifted by one half: the conversion rounds to
    // nearest, so both ends of [0, 1] can occur.
    double signed_value = static_cast<double>(static_cast<int64_t>(x));
    return signed_value * 0x1p-64 + 0.5;
}

}  // namespace LIN_FEEDBACK_SHIFT_REG

// The streams that the run driver opens and the routines of the portfolio
// problem write through, with the stream numbers that diagnostics name.
namespace RUN_FILES {
inline constexpr int UNIT_PARETO_STORE1 = 123;
inline constexpr int UNIT_PARETO_STORE2 = 523;
inline constexpr int UNIT_PARETO_STORE3 = 562;
inline constexpr int UNIT_NUM_EVALUATIONS = 654;
inline constexpr int UNIT_SOLUTION_STORAGE = 909;
inline constexpr int UNIT_CONSTRAINT_RECORD = 707;
inline constexpr int UNIT_DYNAMIC_DECISION_VARIABLE = 347;
inline constexpr int UNIT_FINAL_PARETO = 446;

inline rt::SeqFile PARETO_STORE1;
inline rt::SeqFile PARETO_STORE2;
inline rt::SeqFile PARETO_STORE3;
inline rt::SeqFile NUM_EVALUATIONS;
inline rt::SeqFile SOLUTION_STORAGE;
inline rt::SeqFile CONSTRAINT_RECORD;
inline rt::SeqFile DYNAMIC_DECISION_VARIABLE;
}  // namespace RUN_FILES
