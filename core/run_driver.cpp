#include "core/run_driver.h"

#include <cfloat>
#include <cmath>
#include <string>

#include "construction/ZEMA_construction_step.h"
#include "construction/ZEMA_global_update.h"
#include "core/ZEMA_initialisation.h"
#include "core/heuristic_search.h"
#include "core/modules.h"
#include "core/runtime/fields.h"
#include "core/runtime/freeform.h"
#include "core/runtime/run_ends.h"
#include "core/runtime/signals.h"
#include "portfolio/Pareto_record.h"
#include "portfolio/RUDI_Portfolio_Problem.h"
#include "portfolio/RUDI_Portfolio_common.h"
#include "portfolio/ZEMA_evaluation.h"
#include "portfolio/ZEMA_non_dom2.h"
#include "portfolio/ZEMA_non_dom_sort.h"
#include "seeding/ZEMA_seeding.h"

namespace RUN_DRIVER {

namespace {

using rt::ACCESS;
using rt::OPEN_KIND;

void open_output(rt::SeqFile& f, int unit, const char* name) {
    rt::open_file(f, unit, name, OPEN_KIND::OPEN_OR_CREATE, ACCESS::WRITE);
}

// "test_statheu.txt": option planes 1 and 2 in one free-form write, the
// objective running fastest, then the decision point, then the plane.
void DUMP_STATIC_HEURISTIC() {
    using DOMAIN_KNOWLEDGE_OPERATORS::STATIC_HEURISTIC;
    rt::SeqFile dump;
    open_output(dump, UNIT_TEST_STATHEU, "test_statheu.txt");
    rt::FreeFormRecord r;
    rt::record_begin(r, dump);
    const int32_t n_obj = ANT_GRAPH::N_OBJ, n_paths = ANT_GRAPH::N_PATHS_READ;
    for (int32_t plane = 1; plane <= 2; ++plane)
        for (int32_t j = 1; j <= n_paths; ++j)
            for (int32_t i = 1; i <= n_obj; ++i) rt::record_real32(r, STATIC_HEURISTIC(i, j, plane));
    rt::record_end(r);
    rt::close_file(dump);
}

// The seeding toggle: an integer in columns 1 to 6 of the first line.
void READ_SEEDING_TOGGLE() {
    rt::SeqFile toggle;
    rt::open_file(toggle, UNIT_SEEDING_TOGGLE, "zema_seeding_toggle.txt", OPEN_KIND::OPEN_OR_CREATE, ACCESS::READ);
    std::string_view line;
    if (!rt::next_line(toggle, line)) rt::fail_end_of_file(toggle);
    if (!rt::parse_int_field(rt::column_field(line, 1, 6), ZEMA_SEEDING_TOGGLE))
        rt::fail_file(rt::ERR_CONVERSION, toggle.unit, toggle.name,
                      "input conversion error: columns 1 to 6 of line 1 hold no integer");
    rt::close_file(toggle);
}

// One record read back into row k of the archive arrays.
void STORE_RECORD(int32_t k, int32_t id, const rt::Array1<double>& cost, const rt::Array1<double>& pure,
                  const rt::Array1<int32_t>& dec) {
    NON_DOM::ND2_ANT(k) = id;
    for (int32_t m = 1; m <= ANT_GRAPH::N_OBJ; ++m) {
        NON_DOM::ND2_COST(m, k) = cost(m);
        NON_DOM::ND2_PURECOST(m, k) = pure(m);
    }
    for (int32_t d = 1; d <= ANT_GRAPH::N_PATHS; ++d) NON_DOM::ND2_DEC(k, d) = dec(d);
}

// Row from of the archive arrays copied into row to.
void MOVE_RECORD(int32_t from, int32_t to) {
    NON_DOM::ND2_ANT(to) = NON_DOM::ND2_ANT(from);
    for (int32_t m = 1; m <= ANT_GRAPH::N_OBJ; ++m) {
        NON_DOM::ND2_COST(m, to) = NON_DOM::ND2_COST(m, from);
        NON_DOM::ND2_PURECOST(m, to) = NON_DOM::ND2_PURECOST(m, from);
    }
    for (int32_t d = 1; d <= ANT_GRAPH::N_PATHS; ++d) NON_DOM::ND2_DEC(to, d) = NON_DOM::ND2_DEC(from, d);
}

void ALLOCATE_ARCHIVE(int32_t n) {
    rt::allocate(NON_DOM::ND2_COST, "ND2_COST", ANT_GRAPH::N_OBJ, n);
    rt::allocate(NON_DOM::ND2_PURECOST, "ND2_PURECOST", ANT_GRAPH::N_OBJ, n);
    rt::allocate(NON_DOM::ND2_DEC, "ND2_DEC", n, ANT_GRAPH::N_PATHS);
    rt::allocate(NON_DOM::ND2_ANT, "ND2_ANT", n);
}

void RELEASE_ARCHIVE() {
    rt::release(NON_DOM::ND2_COST);
    rt::release(NON_DOM::ND2_PURECOST);
    rt::release(NON_DOM::ND2_DEC);
    rt::release(NON_DOM::ND2_ANT);
}

// The read buffer of one record (MAIN_FINAL_RECORD).
struct FINAL_RECORD {
    int32_t TEMP1_ANT = 0;
    rt::Array1<double> TEMP1_COST, TEMP1_PURECOST;
    rt::Array1<int32_t> TEMP1_DEC;
};

void ALLOCATE_RECORD_BUFFER(FINAL_RECORD& b) {
    rt::allocate(b.TEMP1_COST, "TEMP1_COST", ANT_GRAPH::N_OBJ);
    rt::allocate(b.TEMP1_PURECOST, "TEMP1_PURECOST", ANT_GRAPH::N_OBJ);
    rt::allocate(b.TEMP1_DEC, "TEMP1_DEC", ANT_GRAPH::N_PATHS);
}

// Number of lines of "pareto_store3.txt", each counted by a read of its first
// integer; the read passes over blank lines (rt::blank_line), as the reads of
// the records do. A line that does not begin with one means the archive is
// damaged: the run stops with the conversion error rather than build a front
// from it.
int32_t COUNT_ARCHIVE_LINES() {
    using RUN_FILES::PARETO_STORE3;
    rt::open_file(PARETO_STORE3, RUN_FILES::UNIT_PARETO_STORE3, "pareto_store3.txt", OPEN_KIND::OPEN_OR_CREATE,
                  ACCESS::WRITE);
    int32_t lines = 0;
    for (;;) {
        rt::ListRead rd;
        int32_t DUMMY = 0;
        rt::read_begin(rd, PARETO_STORE3, true);
        rt::read_value(rd, DUMMY);
        rt::read_end(rd);
        if (rd.status < 0) break;
        if (rd.status > 0) {
            rt::free_form_line(rt::CONSOLE, "ERROR:pareto_store3.txt file read failed");
            rt::pause();
            rt::fail_file(rt::ERR_CONVERSION, PARETO_STORE3.unit, PARETO_STORE3.name,
                          "input conversion error: line " + std::to_string(PARETO_STORE3.lines_read) +
                              " does not begin with a record identifier");
        }
        ++lines;
    }
    rt::close_file(PARETO_STORE3);
    return lines;
}

// The final front: every record of "pareto_store3.txt" that does not repeat
// the pure costs of a record kept before it, filtered once more by the archive
// filter as the final pass.
void FINAL_FRONT() {
    using RUN_FILES::PARETO_STORE3;
    const int32_t lines = COUNT_ARCHIVE_LINES();
    rt::open_file(PARETO_STORE3, RUN_FILES::UNIT_PARETO_STORE3, "pareto_store3.txt", OPEN_KIND::OPEN_OR_CREATE,
                  ACCESS::WRITE);
    FINAL_RECORD buffer;
    ALLOCATE_RECORD_BUFFER(buffer);
    ALLOCATE_ARCHIVE(lines);
    for (int32_t i = 1; i <= lines; ++i) {
        PARETO_RECORD::READ_PARETO_RECORD(PARETO_STORE3, buffer.TEMP1_ANT, buffer.TEMP1_COST, buffer.TEMP1_PURECOST,
                                          buffer.TEMP1_DEC);
        STORE_RECORD(i, buffer.TEMP1_ANT, buffer.TEMP1_COST, buffer.TEMP1_PURECOST, buffer.TEMP1_DEC);
    }
    // Every record is read before any is dropped: the comparisons cannot end
    // the run, so only the reads can, and in the same order.
    rt::Array1<uint8_t> KEEP;
    PARETO_RECORD::MARK_FIRST_OF_EQUALS(NON_DOM::ND2_PURECOST, lines, KEEP);
    int32_t kept = 0;
    for (int32_t i = 1; i <= lines; ++i) {
        if (KEEP(i) == 0) continue;
        ++kept;
        if (kept != i) MOVE_RECORD(i, kept);
    }
    rt::release(KEEP);
    NON_DOM::ND2_SIZE = kept;
    NON_DOM::FINAL_SORT_FLAG = 1;
    ZEMA_non_dom2::NON_DOM_SORT2();
    RELEASE_ARCHIVE();
}

}  // namespace

void FILL_STATIC_HEURISTIC() {
    using DOMAIN_KNOWLEDGE_OPERATORS::STATIC_HEURISTIC;
    using RUDI_PORTFOLIO_PROBLEM::PROJECT_COSTS;
    const int32_t n_paths = ANT_GRAPH::N_PATHS_READ, n_obj = ANT_GRAPH::N_OBJ;
    const int32_t n_projects = RUDI_PORTFOLIO_PROBLEM::N_PROJECTS();
    const float unselected = static_cast<float>(RUDI_PORTFOLIO_PROBLEM::UNSELECTED_HEURISTIC);
    for (int32_t j = 1; j <= n_paths; ++j) {
        for (int32_t i = 1; i <= n_obj; ++i) {
            // The scale of an objective runs over every project line, also those
            // that no decision point stands for; values that are not numbers are
            // passed over.
            float mn = FLT_MAX, mx = -FLT_MAX;
            for (int32_t p = 1; p <= n_projects; ++p) {
                float v = PROJECT_COSTS(i, p);
                if (v < mn) mn = v;
                if (v > mx) mx = v;
            }
            float value = PROJECT_COSTS(i, j);
            if (mn > 0.0f)
                STATIC_HEURISTIC(i, j, 2) = value / mx;
            else if (value == 0.0f)
                STATIC_HEURISTIC(i, j, 2) = 0.0f;
            else
                STATIC_HEURISTIC(i, j, 2) = (value - mx) / (mn - mx);
            STATIC_HEURISTIC(i, j, 1) = unselected;
        }
    }
}

void RUN_START() {
    using namespace DOMAIN_KNOWLEDGE_OPERATORS;
    // The first file the run opens: another run that holds it ends this one
    // before any file is written.
    open_output(RUN_FILES::PARETO_STORE1, RUN_FILES::UNIT_PARETO_STORE1, "pareto_store1.txt");
    rt::lock_directory_of_run(RUN_FILES::PARETO_STORE1);
    open_output(RUN_FILES::PARETO_STORE2, RUN_FILES::UNIT_PARETO_STORE2, "pareto_store2.txt");
    open_output(RUN_FILES::PARETO_STORE3, RUN_FILES::UNIT_PARETO_STORE3, "pareto_store3.txt");
    open_output(RUN_FILES::NUM_EVALUATIONS, RUN_FILES::UNIT_NUM_EVALUATIONS, "num_evaluations.txt");
    open_output(RUN_FILES::SOLUTION_STORAGE, RUN_FILES::UNIT_SOLUTION_STORAGE, "solution_storage.txt");
    NON_DOM::FINAL_SORT_FLAG = 0;

    ZEMA_initialisation::INITIALISE_ZEMA_PARAMETERS();
    auto& seeds = ACO_PROGRAM_CONTROL::SEEDS;
    LIN_FEEDBACK_SHIFT_REG::INIT_SEEDS(seeds(1), seeds(2), seeds(3), seeds(4), seeds(5));
    DOMAIN_KNOWLEDGE_SUBS::INIT_HEURISTICSEARCH_OPERATORS();
    if (DVU_SWITCH == 1) DOMAIN_KNOWLEDGE_SUBS::DVU_BMPTREATMENT_INITIALISE();
    if (SVF_SWITCH == 1) heuristic_search::STATIC_VISIBILITY_FACTOR_INITIALISE();
    if (CONSTRAINT_SWITCH == 1) heuristic_search::DYNAMIC_DECISION_VARIABLE_INITIALIZE();
    RUDI_PORTFOLIO_PROBLEM::INITIALISE_RUDI_PORTFOLIO_PROBLEM();

    DOMAIN_KNOWLEDGE_SUBS::CREATE_STATIC_HEURISTIC();
    if (SVF_SWITCH == 1) FILL_STATIC_HEURISTIC();
    DUMP_STATIC_HEURISTIC();

    ITERATIONS_SINCE_ARCHIVE = 0;
    NON_DOM::ND2_SIZE = 1;
    RUN_COUNTERS::NUM_ITERATIONS = 0;
    RUN_COUNTERS::N_ANTS_BUILT = 0;
    RUN_COUNTERS::NUM_EVALUATIONS_TEMP = 0;
    RUN_COUNTERS::NUM_EVALUATIONS_TOTAL = 0;
    RUN_COUNTERS::NUM_STUCTURALLY_INFEASIBLE = 0;
    RUN_COUNTERS::NUM_NOT_FOUND = 0;

    READ_SEEDING_TOGGLE();
    if (ZEMA_SEEDING_TOGGLE == 1) ZEMA_seeding::ZEMA_SEEDING();
}

void ITERATION_BANNER(int32_t iteration) {
    rt::FreeFormRecord r;
    static constexpr char RULE[] =
        "***************************************************************************";
    static_assert(sizeof RULE - 1 == 75);
    rt::free_form_line(rt::CONSOLE, RULE);
    rt::record_begin(r, rt::CONSOLE);
    rt::record_text(r, "Iteration ");
    rt::record_int(r, iteration);
    rt::record_text(r, ", ");
    rt::record_end(r);
    rt::record_begin(r, rt::CONSOLE);
    rt::record_text(r, "Max Ants");
    rt::record_int(r, ACO_PROGRAM_CONTROL::N_ANTS);
    rt::record_text(r, ", ");
    rt::record_end(r);
    rt::record_begin(r, rt::CONSOLE);
    rt::record_text(r, "Seeds");
    for (int32_t s = 1; s <= 5; ++s) rt::record_int(r, ACO_PROGRAM_CONTROL::SEEDS(s));
    rt::record_text(r, ", ");
    rt::record_end(r);
    rt::record_begin(r, rt::CONSOLE);
    rt::record_end(r);
}

void BUILD_ANT(int32_t J, int32_t iteration) {
    ANT_RECORD& ant = ANT_COLONY::ANT(J);
    auto& PATH_ORDER = DOMAIN_KNOWLEDGE_OPERATORS::PATH_ORDER;
    ++RUN_COUNTERS::N_ANTS_BUILT;
    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    for (int32_t o = 1; o <= n_obj; ++o) {
        ant.PK(o) = LIN_FEEDBACK_SHIFT_REG::LFSR258();
        ant.PK2(o) = LIN_FEEDBACK_SHIFT_REG::LFSR258();
    }
    const int32_t n_paths = ANT_GRAPH::N_PATHS;
    // More decision points than CON has entries end the run here, at the
    // first entry beyond its capacity.
    if (n_paths > ant.CON.size()) (void)ant.CON(int64_t{ant.CON.size()} + 1);
    for (int32_t k = 0; k < n_paths; ++k) ant.CON.data[k] = 1.0;
    for (int32_t k = 0; k < PATH_ORDER.n; ++k) PATH_ORDER.data[k] = k + 1;
    if (DOMAIN_KNOWLEDGE_OPERATORS::SHUFFLE_SWITCH == 1) DOMAIN_KNOWLEDGE_SUBS::SHUFFLE(PATH_ORDER);
    ANT_COLONY::CURRENT_STEP = 0;
    RUDI_PORTFOLIO_PROBLEM::MIN_CONSTRAINT_TOGGLE = 0;
    RUDI_PORTFOLIO_PROBLEM::START_TALLY(J);
    for (int32_t step = 1; step <= n_paths; ++step) {
        ANT_COLONY::CURRENT_STEP = step;
        const int32_t K = PATH_ORDER(step);
        // Visibility, transition probabilities, selection and local update.
        ZEMA_construction_step::CONSTRUCTION_STEP(J, K);
    }
    RUDI_PORTFOLIO_PROBLEM::STOP_TALLY();
    // Two lines per ant: (text, 2-column integer) twice, then once.
    static std::string line;
    line.clear();
    rt::put_text(line, "min_constraint_toggle");
    rt::put_int(line, RUDI_PORTFOLIO_PROBLEM::MIN_CONSTRAINT_TOGGLE / 2, 2);
    rt::put_text(line, "iter");
    rt::put_int(line, iteration, 2);
    rt::write_line(RUN_FILES::CONSTRAINT_RECORD, line);
    line.clear();
    rt::put_text(line, "ant");
    rt::put_int(line, J, 2);
    rt::write_line(RUN_FILES::CONSTRAINT_RECORD, line);
    RUDI_PORTFOLIO_PROBLEM::MIN_CONSTRAINT_TOGGLE = 0;
    ZEMA_evaluation::EVALUATION(J);
}

void ARCHIVE_PASS() {
    using RUN_FILES::PARETO_STORE1;
    rt::close_file(PARETO_STORE1);
    open_output(PARETO_STORE1, RUN_FILES::UNIT_PARETO_STORE1, "pareto_store1.txt");
    --NON_DOM::ND2_SIZE;
    const int32_t n = NON_DOM::ND2_SIZE;
    ALLOCATE_ARCHIVE(n);
    FINAL_RECORD buffer;
    ALLOCATE_RECORD_BUFFER(buffer);
    for (int32_t i = 1; i <= n; ++i) {
        PARETO_RECORD::READ_PARETO_RECORD(PARETO_STORE1, buffer.TEMP1_ANT, buffer.TEMP1_COST, buffer.TEMP1_PURECOST,
                                          buffer.TEMP1_DEC);
        STORE_RECORD(i, buffer.TEMP1_ANT, buffer.TEMP1_COST, buffer.TEMP1_PURECOST, buffer.TEMP1_DEC);
    }
    ZEMA_non_dom2::NON_DOM_SORT2();
    RELEASE_ARCHIVE();
    NON_DOM::ND2_SIZE = 1;
    ITERATIONS_SINCE_ARCHIVE = 0;
    RUN_COUNTERS::NUM_EVALUATIONS_TEMP = 0;
    rt::close_file(PARETO_STORE1);
    open_output(PARETO_STORE1, RUN_FILES::UNIT_PARETO_STORE1, "pareto_store1.txt");
}

void RUN_ITERATIONS(bool with_banner) {
    const int32_t n_iter = ACO_PROGRAM_CONTROL::N_ITER;
    // The two logs hold the same ants wherever the run stops.
    rt::keep_together(RUN_FILES::SOLUTION_STORAGE);
    rt::keep_together(RUN_FILES::CONSTRAINT_RECORD);
    for (int32_t iteration = 1; iteration <= n_iter; ++iteration) {
        ++ITERATIONS_SINCE_ARCHIVE;
        ++RUN_COUNTERS::NUM_ITERATIONS;
        if (with_banner) ITERATION_BANNER(iteration);
        const int32_t n_ants = ACO_PROGRAM_CONTROL::N_ANTS;
        // A stop signal ends the run between two ants, when both logs hold
        // the same ants.
        for (int32_t J = 1; J <= n_ants; ++J) {
            rt::stop_if_signalled();
            rt::mark_stop_point();
            BUILD_ANT(J, iteration);
        }
        ZEMA_non_dom_sort::NON_DOM_SORT();
        ZEMA_global_update::GLOBAL_UPDATE();
        if (ITERATIONS_SINCE_ARCHIVE == ACO_PROGRAM_CONTROL::ARCHIVE_INTERVAL) ARCHIVE_PASS();
        // A console log written to a file or a pipe keeps up with the iterations.
        rt::flush_file(rt::CONSOLE);
        // The end of an iteration is a stop point too, so that a run with few
        // or no ants obeys a stop as soon as one between ants would.
        rt::mark_stop_point();
        rt::stop_if_signalled();
    }
}

void RUN_END() {
    // Records written since the last archive pass would otherwise never reach
    // the final front.
    if (NON_DOM::ND2_SIZE > 1) ARCHIVE_PASS();
    rt::close_file(RUN_FILES::SOLUTION_STORAGE);
    rt::close_file(RUN_FILES::PARETO_STORE3);
    rt::close_file(RUN_FILES::NUM_EVALUATIONS);
    FINAL_FRONT();
    rt::close_file(RUN_FILES::PARETO_STORE1);
    rt::close_file(RUN_FILES::PARETO_STORE2);
    rt::close_file(RUN_FILES::PARETO_STORE3);
    rt::close_file(RUN_FILES::NUM_EVALUATIONS);
}

}  // namespace RUN_DRIVER
