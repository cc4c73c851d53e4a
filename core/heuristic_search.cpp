#include "core/heuristic_search.h"

#include "core/modules.h"
#include "core/runtime/failure.h"
#include "core/runtime/files.h"
#include "core/runtime/freeform.h"

namespace DOMAIN_KNOWLEDGE_SUBS {

namespace {

constexpr int UNIT_HEURISTIC_SEARCH = 999;
constexpr int UNIT_DYNAMIC_VISIBILITY_UPDATE = 998;

// Capacities of the catchment-combination tables.
constexpr int32_t MAX_DYNAMIC_VARIABLES = 100;
constexpr int32_t MAX_COMBINATIONS = 1000;
constexpr int32_t MAX_CATCOMB_ITEMS = 100;
constexpr int32_t MAX_PARAMETERS = 100;
constexpr int32_t MAX_BMPS = 10;
constexpr int32_t MAX_DV_OPTIONS = 100;

constexpr std::size_t TABLE_ROWS = static_cast<std::size_t>(MAX_DYNAMIC_VARIABLES) * MAX_COMBINATIONS;

std::size_t row_of(int32_t variable, int32_t combination) {
    return static_cast<std::size_t>(variable - 1) * MAX_COMBINATIONS + static_cast<std::size_t>(combination - 1);
}

// The dense index ranges of the tables, tested from the last index to the
// first so that the diagnostic names the innermost index that overflows.
void check_catcomb_index(int64_t variable, int32_t combination, int32_t item) {
    if (item < 1 || item > MAX_CATCOMB_ITEMS) rt::fail_index("CATCOMB", item, 1, MAX_CATCOMB_ITEMS);
    if (combination < 1 || combination > MAX_COMBINATIONS) rt::fail_index("CATCOMB", combination, 1, MAX_COMBINATIONS);
    if (variable < 1 || variable > MAX_DYNAMIC_VARIABLES) rt::fail_index("CATCOMB", variable, 1, MAX_DYNAMIC_VARIABLES);
}

void check_catcomb_params_index(int64_t variable, int32_t combination, int32_t parameter, int32_t bmp) {
    if (bmp < 1 || bmp > MAX_BMPS) rt::fail_index("CATCOMB_PARAMS", bmp, 1, MAX_BMPS);
    if (parameter < 1 || parameter > MAX_PARAMETERS) rt::fail_index("CATCOMB_PARAMS", parameter, 1, MAX_PARAMETERS);
    if (combination < 1 || combination > MAX_COMBINATIONS)
        rt::fail_index("CATCOMB_PARAMS", combination, 1, MAX_COMBINATIONS);
    if (variable < 1 || variable > MAX_DYNAMIC_VARIABLES)
        rt::fail_index("CATCOMB_PARAMS", variable, 1, MAX_DYNAMIC_VARIABLES);
}

// A combination's row is created only when a value is stored in it, so a run
// that never fills the tables reserves nothing for them.
int32_t& catcomb_entry(int32_t variable, int32_t combination, int32_t item) {
    auto& rows = DOMAIN_KNOWLEDGE_OPERATORS::CATCOMB.rows;
    if (rows.empty()) rows.resize(TABLE_ROWS);
    auto& row = rows[row_of(variable, combination)];
    if (!row) row = rt::allocate_elements<int32_t>("CATCOMB", MAX_CATCOMB_ITEMS);
    return row[static_cast<std::size_t>(item - 1)];
}

float& catcomb_params_entry(int32_t variable, int32_t combination, int32_t parameter, int32_t bmp) {
    auto& rows = DOMAIN_KNOWLEDGE_OPERATORS::CATCOMB_PARAMS.rows;
    if (rows.empty()) rows.resize(TABLE_ROWS);
    auto& row = rows[row_of(variable, combination)];
    if (!row) row = rt::allocate_elements<float>("CATCOMB_PARAMS", int64_t{MAX_PARAMETERS} * MAX_BMPS);
    return row[static_cast<std::size_t>(parameter - 1) + static_cast<std::size_t>(MAX_PARAMETERS) * (bmp - 1)];
}

// One read of a whole list; a list of no entries still takes its line.
void read_list(rt::SeqFile& f, rt::Array1<int32_t>& list) {
    rt::ListRead rd;
    rt::read_begin(rd, f);
    const int32_t n = list.n;
    for (int32_t i = 1; i <= n; ++i) rt::read_value(rd, list(i));
    rt::read_end(rd);
}

}  // namespace

void INIT_HEURISTICSEARCH_OPERATORS() {
    namespace D = DOMAIN_KNOWLEDGE_OPERATORS;
    rt::allocate(D::PATH_ORDER, "PATH_ORDER", ANT_GRAPH::N_PATHS);
    // A switch line that gives its read no value (a leading comma, a slash)
    // leaves the switch off.
    D::DVU_SWITCH = 0;
    D::CONSTRAINT_SWITCH = 0;
    D::SVF_SWITCH = 0;
    D::SHUFFLE_SWITCH = 0;

    rt::SeqFile f;
    int status = rt::open_file(f, UNIT_HEURISTIC_SEARCH, "heuristic_search.txt", rt::OPEN_KIND::MUST_EXIST,
                               rt::ACCESS::READ, true);
    if (status != 0) {
        rt::free_form_line(rt::CONSOLE, "ERROR: Cannot open 'heuristic_search.txt");
        rt::pause();
    }
    // After a failed open the first read ends the run.
    int32_t n_heuristics = 0;
    rt::read_one(f, n_heuristics);
    rt::read_one(f, D::DVU_SWITCH);
    rt::read_one(f, D::CONSTRAINT_SWITCH);
    rt::read_one(f, D::SVF_SWITCH);
    rt::read_one(f, D::SHUFFLE_SWITCH);
    rt::close_file(f);
}

void reset_uniform_random() { UNIFORM_STATE = UNIFORM_STATE_RECORD{}; }

namespace {

// One step of the visiting-order generator on a state held by the caller.
float NEXT_UNIFORM(int64_t& s1, int64_t& s2) {
    s1 = 40014 * s1 % 2147483563;
    s2 = 40692 * s2 % 2147483399;
    int64_t z = s1 - s2;
    if (z <= 0) z += 2147483562;
    // z is below 2^31; rounding it to single precision and then scaling by a
    // power of two gives the nearest single-precision value to z * 2^-31.
    return static_cast<float>(z) * 0x1p-31f;
}

}  // namespace

float UNIFORM_RANDOM() {
    int64_t s1 = UNIFORM_STATE.S1;
    int64_t s2 = UNIFORM_STATE.S2;
    const float u = NEXT_UNIFORM(s1, s2);
    UNIFORM_STATE.S1 = static_cast<int32_t>(s1);
    UNIFORM_STATE.S2 = static_cast<int32_t>(s2);
    return u;
}

void SHUFFLE(rt::Array1<int32_t>& A) {
    const int32_t n = A.n;
    int32_t* a = A.data.get();
    // The generator's state is carried in locals through the shuffle and
    // stored once at its end: the exchanges cannot touch it, and nothing in
    // between draws from it.
    int64_t s1 = UNIFORM_STATE.S1;
    int64_t s2 = UNIFORM_STATE.S2;
    for (int32_t i = n; i >= 2; --i) {
        float u = NEXT_UNIFORM(s1, s2);
        float product = u * static_cast<float>(i);
        int32_t j = static_cast<int32_t>(product) + 1;
        // j lies in 1..i, so the exchange stays within the array.
        if (j < 1 || j > n) (void)A(j);
        const int32_t t = a[j - 1];
        a[j - 1] = a[i - 1];
        a[i - 1] = t;
    }
    UNIFORM_STATE.S1 = static_cast<int32_t>(s1);
    UNIFORM_STATE.S2 = static_cast<int32_t>(s2);
}

namespace {

// One read of the two columns of row r of a two-column table.
void read_pair(rt::SeqFile& f, rt::Array2<int32_t>& table, int64_t r) {
    rt::ListRead rd;
    rt::read_begin(rd, f);
    rt::read_value(rd, table(r, 1));
    rt::read_value(rd, table(r, 2));
    rt::read_end(rd);
}

}  // namespace

void DVU_BMPTREATMENT_INITIALISE() {
    namespace D = DOMAIN_KNOWLEDGE_OPERATORS;
    rt::SeqFile f;
    int status = rt::open_file(f, UNIT_DYNAMIC_VISIBILITY_UPDATE, "dynamic_visibility_update.txt",
                               rt::OPEN_KIND::MUST_EXIST, rt::ACCESS::READ, true);
    if (status != 0) {
        rt::free_form_line(rt::CONSOLE, "ERROR: Cannot open 'dynamic_visibility_update.txt");
        rt::pause();
    }

    rt::skip_record(f);
    int32_t num_treatsize_dvs = 0;
    rt::read_one(f, num_treatsize_dvs);
    rt::allocate(D::TREATSIZE_DVS, "TREATSIZE_DVS", num_treatsize_dvs);
    read_list(f, D::TREATSIZE_DVS);

    rt::skip_record(f);
    rt::read_one(f, D::NUM_BMPSIZE_DVS);
    rt::allocate(D::BMPSIZE_DVS, "BMPSIZE_DVS", D::NUM_BMPSIZE_DVS);
    read_list(f, D::BMPSIZE_DVS);

    rt::skip_record(f);
    rt::read_one(f, D::NUM_BMPTYPE_DVS);
    rt::allocate(D::BMPTYPE_DVS, "BMPTYPE_DVS", D::NUM_BMPTYPE_DVS, 2);
    const int32_t n_bmptype = D::NUM_BMPTYPE_DVS;
    for (int32_t r = 1; r <= n_bmptype; ++r) {
        read_pair(f, D::BMPTYPE_DVS, r);
    }

    rt::skip_record(f);
    // The block count is the plain sum of the three counts as read; taken in
    // 64 bits so that negative counts cannot wrap it round to a positive one.
    const int64_t n_blocks = int64_t{num_treatsize_dvs} + D::NUM_BMPSIZE_DVS + D::NUM_BMPTYPE_DVS;
    // Null values in a header leave the previous block's values in place.
    int32_t dum = 0, temp_max_numcomb = 0, temp_numparam = 0, temp_num_bmps = 0;
    for (int64_t block = 1; block <= n_blocks; ++block) {
        rt::ListRead rd;
        rt::read_begin(rd, f);
        rt::read_value(rd, dum);
        rt::read_value(rd, temp_max_numcomb);
        rt::read_value(rd, temp_numparam);
        rt::read_value(rd, temp_num_bmps);
        rt::read_end(rd);

        // A block beyond the capacity only fails when a value is due for it.
        const int64_t i = block;
        const int32_t n_comb = temp_max_numcomb;
        const int32_t n_items = D::NUM_CATCOMB_ITEMS;
        const int32_t n_bmps = temp_num_bmps;
        const int32_t n_params = temp_numparam;
        for (int32_t c = 1; c <= n_comb; ++c) {
            rt::read_begin(rd, f);
            for (int32_t item = 1; item <= n_items; ++item) {
                check_catcomb_index(i, c, item);
                int32_t v;
                if (rt::read_value(rd, v)) catcomb_entry(static_cast<int32_t>(i), c, item) = v;
            }
            for (int32_t b = 1; b <= n_bmps; ++b) {
                for (int32_t q = 1; q <= n_params; ++q) {
                    check_catcomb_params_index(i, c, q, b);
                    float v;
                    if (rt::read_value(rd, v)) catcomb_params_entry(static_cast<int32_t>(i), c, q, b) = v;
                }
            }
            rt::read_end(rd);
        }
    }

    rt::skip_record(f);
    const int64_t n_rows = int64_t{ANT_GRAPH::N_PATHS_READ} - 1;
    rt::allocate(D::BMPSIZES, "BMPSIZES", n_rows, 2);
    for (int64_t d = 1; d <= n_rows; ++d) {
        read_pair(f, D::BMPSIZES, d);
    }

    rt::skip_record(f);
    rt::skip_record(f);
    rt::allocate(D::DV_OPTIONS, "DV_OPTIONS", n_rows, MAX_DV_OPTIONS);
    int32_t dum2 = 0;
    for (int64_t d = 1; d <= n_rows; ++d) {
        rt::ListRead rd;
        rt::read_begin(rd, f);
        rt::read_value(rd, dum2);
        const int32_t n_values = dum2;
        for (int32_t v = 1; v <= n_values; ++v) {
            // Taking the entry first ends the run at the 101st value before it is read.
            float& slot = D::DV_OPTIONS(d, v);
            rt::read_value(rd, slot);
        }
        rt::read_end(rd);
    }
    rt::close_file(f);
}

void CREATE_STATIC_HEURISTIC() {
    using DOMAIN_KNOWLEDGE_OPERATORS::STATIC_HEURISTIC;
    rt::allocate(STATIC_HEURISTIC, "STATIC_HEURISTIC", ANT_GRAPH::N_OBJ, ANT_GRAPH::N_PATHS_READ, MAX_OPTIONS);
    const int64_t entries = int64_t{STATIC_HEURISTIC.n1} * STATIC_HEURISTIC.n2 * STATIC_HEURISTIC.n3;
    for (int64_t e = 0; e < entries; ++e) STATIC_HEURISTIC.data[e] = 1.0f;
}

void DYNAMIC_VISIBILITY_UPDATE() {}

int32_t catcomb_value(int32_t variable, int32_t combination, int32_t item) {
    check_catcomb_index(variable, combination, item);
    const auto& rows = DOMAIN_KNOWLEDGE_OPERATORS::CATCOMB.rows;
    if (rows.empty() || !rows[row_of(variable, combination)]) return 0;
    return rows[row_of(variable, combination)][static_cast<std::size_t>(item - 1)];
}

float catcomb_params_value(int32_t variable, int32_t combination, int32_t parameter, int32_t bmp) {
    check_catcomb_params_index(variable, combination, parameter, bmp);
    const auto& rows = DOMAIN_KNOWLEDGE_OPERATORS::CATCOMB_PARAMS.rows;
    if (rows.empty() || !rows[row_of(variable, combination)]) return 0.0f;
    return rows[row_of(variable, combination)]
               [static_cast<std::size_t>(parameter - 1) + static_cast<std::size_t>(MAX_PARAMETERS) * (bmp - 1)];
}

}  // namespace DOMAIN_KNOWLEDGE_SUBS

namespace heuristic_search {

// The static visibility of a portfolio run comes from the run driver's fill.
void STATIC_VISIBILITY_FACTOR_INITIALISE() {}

void DYNAMIC_DECISION_VARIABLE_INITIALIZE() {
    rt::SeqFile& f = RUN_FILES::DYNAMIC_DECISION_VARIABLE;
    rt::open_file(f, RUN_FILES::UNIT_DYNAMIC_DECISION_VARIABLE, "dynamic_decision_variable.txt",
                  rt::OPEN_KIND::MUST_EXIST, rt::ACCESS::READ);
    // The lines are only read past; nothing in them is kept.
    std::string_view line;
    while (rt::next_line(f, line)) {
    }
    rt::rewind_file(f);
}

}  // namespace heuristic_search
