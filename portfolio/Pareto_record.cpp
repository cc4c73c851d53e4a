#include "portfolio/Pareto_record.h"

#include <algorithm>
#include <cmath>

#include "core/modules.h"
#include "core/runtime/failure.h"
#include "core/runtime/fields.h"
#include "core/runtime/freeform.h"

namespace PARETO_RECORD {

namespace {

constexpr int ID_WIDTH = 20;
constexpr int VALUE_WIDTH = 20;
constexpr int VALUE_DECIMALS = 3;
constexpr int DECISION_WIDTH = 4;
constexpr int SUMMARY_WIDTH = 5;

// Reused for every line written, so that writing a record allocates nothing
// once the buffer has grown to the longest line.
std::string line_buffer;

// Ends the run for the record line that f has just read; how the line is
// damaged follows "input conversion error" in the diagnostic.
[[noreturn]] void conversion_failure(const rt::SeqFile& f, const std::string& how) {
    rt::fail_file(rt::ERR_CONVERSION, f.unit, f.name, "input conversion error", how);
}

[[noreturn]] void field_failure(const rt::SeqFile& f, const char* field) {
    conversion_failure(f, std::string(" in the ") + field + " field of a Pareto record");
}

void copy_row(ARCHIVE_ROWS& to, int32_t c, int32_t id, const rt::Array2<double>& cost,
              const rt::Array2<double>& pure, int32_t i, const rt::Array2<int32_t>& dec) {
    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    const int32_t n_paths = ANT_GRAPH::N_PATHS;
    to.ANT(c) = id;
    for (int32_t m = 1; m <= n_obj; ++m) {
        to.COST(m, c) = cost(m, i);
        to.PURECOST(m, c) = pure(m, i);
    }
    for (int32_t d = 1; d <= n_paths; ++d) to.DEC(c, d) = dec(i, d);
}

// Appends values(1:n_obj, k), each followed by a comma with commas. An index
// outside the array ends the run where the first value beyond it is read.
void put_value_fields(std::string& line, const rt::Array2<double>& values, int32_t k, int32_t n_obj, bool commas) {
    if (n_obj < 1) return;
    (void)values(1, k);
    if (n_obj > values.n1) (void)values(int64_t{values.n1} + 1, k);
    rt::put_fixed_fields(line, &values(1, k), 1, n_obj, VALUE_WIDTH, VALUE_DECIMALS, commas ? "," : "");
}

bool holds_nan(const double* x, int32_t n_obj) {
    bool nan = false;
    for (int32_t m = 0; m < n_obj; ++m) nan |= std::isnan(x[m]);
    return nan;
}

// Equal in every objective: -0.0 equals +0.0, a NaN equals nothing; with a
// negative count of objectives nothing is equal.
bool same_costs(const double* a, const double* b, int32_t n_obj) {
    int32_t m = 0;
    while (m < n_obj && a[m] == b[m]) ++m;
    return m == n_obj;
}

// True when x is lower than y in none of objectives 2..n_obj.
bool nowhere_lower(const double* x, const double* y, int32_t n_obj) {
    int32_t m = 1;
    while (m < n_obj && !(x[m] < y[m])) ++m;
    return m >= n_obj;
}

// Places the records order[0..count) in ascending lexicographic order of their
// costs (record s at base + s * stride), equal costs in ascending record
// order. For costs without NaN the comparison is a strict weak order, with
// -0.0 and +0.0 alike, so every group of equal costs ends up together.
void sort_by_costs(int32_t* order, int32_t count, const double* base, int64_t stride, int32_t n_obj) {
    std::sort(order, order + count, [base, stride, n_obj](int32_t p, int32_t q) {
        const double* a = base + p * stride;
        const double* b = base + q * stride;
        for (int32_t m = 0; m < n_obj; ++m) {
            if (a[m] < b[m]) return true;
            if (b[m] < a[m]) return false;
        }
        return p < q;
    });
}

}  // namespace

void ALLOCATE_SORT_TEMP1(ARCHIVE_ROWS& rows, int32_t n) {
    rt::allocate(rows.ANT, "SORT_TEMP1_ANT", n);
    rt::allocate(rows.COST, "SORT_TEMP1_COST", ANT_GRAPH::N_OBJ, n);
    rt::allocate(rows.PURECOST, "SORT_TEMP1_PURECOST", ANT_GRAPH::N_OBJ, n);
    rt::allocate(rows.DEC, "SORT_TEMP1_DEC", n, ANT_GRAPH::N_PATHS);
}

void ALLOCATE_TEMP2(ARCHIVE_ROWS& rows, int32_t n) {
    rt::allocate(rows.ANT, "TEMP2_ANT", n);
    rt::allocate(rows.COST, "TEMP2_COST", ANT_GRAPH::N_OBJ, n);
    rt::allocate(rows.PURECOST, "TEMP2_PURECOST", ANT_GRAPH::N_OBJ, n);
    rt::allocate(rows.DEC, "TEMP2_DEC", n, ANT_GRAPH::N_PATHS);
}

void RELEASE_ROWS(ARCHIVE_ROWS& rows) {
    rt::release(rows.ANT);
    rt::release(rows.COST);
    rt::release(rows.PURECOST);
    rt::release(rows.DEC);
}

void FORMAT_PARETO_RECORD(std::string& line, int32_t id, const rt::Array2<double>& cost,
                          const rt::Array2<double>& pure, int32_t k, const rt::Array2<int32_t>& dec,
                          bool value_commas) {
    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    const int32_t n_paths = ANT_GRAPH::N_PATHS;
    rt::put_int(line, id, ID_WIDTH);
    if (value_commas) rt::put_text(line, ",");
    put_value_fields(line, cost, k, n_obj, value_commas);
    put_value_fields(line, pure, k, n_obj, value_commas);
    rt::put_blanks(line, 1);
    if (n_paths >= 1) (void)dec(k, n_paths);
    if (n_paths >= 1) rt::put_int_fields(line, &dec(k, 1), dec.n1, n_paths, DECISION_WIDTH, ',');
}

void WRITE_PARETO_RECORD(rt::SeqFile& f, int32_t id, const rt::Array2<double>& cost,
                         const rt::Array2<double>& pure, int32_t k, const rt::Array2<int32_t>& dec) {
    line_buffer.clear();
    FORMAT_PARETO_RECORD(line_buffer, id, cost, pure, k, dec, false);
    rt::write_line(f, line_buffer);
}

void WRITE_ROW(rt::SeqFile& f, const ARCHIVE_ROWS& rows, int32_t k) {
    WRITE_PARETO_RECORD(f, rows.ANT(k), rows.COST, rows.PURECOST, k, rows.DEC);
}

void WRITE_SUMMARY_LINE(rt::SeqFile& f, int32_t count) {
    line_buffer.clear();
    const int32_t values[5] = {count, RUN_COUNTERS::NUM_EVALUATIONS_TEMP, RUN_COUNTERS::NUM_EVALUATIONS_TOTAL,
                               RUN_COUNTERS::NUM_ITERATIONS, RUN_COUNTERS::N_ANTS_BUILT};
    for (int32_t v : values) {
        rt::put_int(line_buffer, v, SUMMARY_WIDTH);
        rt::put_text(line_buffer, ",");
    }
    rt::write_line(f, line_buffer);
}

void WRITE_ARCHIVE_FILES(const ARCHIVE_ROWS& rows, int32_t count, bool with_summary) {
    if (with_summary) WRITE_SUMMARY_LINE(RUN_FILES::PARETO_STORE2, count);
    // The two files are written record by record in turn, the same line to each.
    for (int32_t k = 1; k <= count; ++k) {
        line_buffer.clear();
        FORMAT_PARETO_RECORD(line_buffer, rows.ANT(k), rows.COST, rows.PURECOST, k, rows.DEC, false);
        rt::write_line(RUN_FILES::PARETO_STORE3, line_buffer);
        rt::write_line(RUN_FILES::PARETO_STORE2, line_buffer);
    }
}

void READ_PARETO_RECORD(rt::SeqFile& f, int32_t& id, rt::Array1<double>& cost, rt::Array1<double>& pure,
                        rt::Array1<int32_t>& dec) {
    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    const int32_t n_paths = ANT_GRAPH::N_PATHS;
    // Blank lines are passed over as the count of the stored records passes
    // over them, so that the reads meet every record the count found.
    std::string_view line;
    do {
        if (!rt::next_line(f, line)) rt::fail_end_of_file(f);
    } while (rt::blank_line(line));
    // The field reader takes columns beyond the end of a line for blanks, which
    // would make up the costs and decisions of a record cut short; only the
    // comma after the last decision may be missing. A count below 0 gives no
    // fields, as in the reads below, and int64 holds the bound for any count.
    const int64_t n_values = n_obj > 0 ? n_obj : 0, n_decisions = n_paths > 0 ? n_paths : 0;
    const int64_t whole = ID_WIDTH + 2 * VALUE_WIDTH * n_values + (DECISION_WIDTH + 1) * n_decisions;
    if (static_cast<int64_t>(line.size()) < whole)
        conversion_failure(f, ": line " + std::to_string(f.lines_read) +
                                  " is a damaged Pareto record: it ends before its last decision field");

    int column = 1;
    if (!rt::parse_int_field(rt::column_field(line, column, ID_WIDTH), id)) field_failure(f, "identifier");
    column += ID_WIDTH;
    for (int32_t m = 1; m <= n_obj; ++m) {
        if (!rt::parse_real_field(rt::column_field(line, column, VALUE_WIDTH), cost(m))) field_failure(f, "cost");
        column += VALUE_WIDTH;
    }
    for (int32_t m = 1; m <= n_obj; ++m) {
        if (!rt::parse_real_field(rt::column_field(line, column, VALUE_WIDTH), pure(m)))
            field_failure(f, "pure cost");
        column += VALUE_WIDTH;
    }
    column += 1;  // the blank before the decisions
    static_assert(DECISION_WIDTH == 4);
    const int32_t within = n_paths < dec.n ? n_paths : dec.n;
    for (int32_t d = 0; d < within; ++d) {
        // The decisions as the filters write them, three blanks and a digit,
        // are read here; every other field goes to the field reader.
        const std::size_t at = static_cast<std::size_t>(column - 1);
        if (at + DECISION_WIDTH <= line.size() && line[at] == ' ' && line[at + 1] == ' ' && line[at + 2] == ' ' &&
            line[at + 3] >= '0' && line[at + 3] <= '9')
            dec.data[d] = line[at + 3] - '0';
        else if (!rt::parse_int_field(rt::column_field(line, column, DECISION_WIDTH), dec.data[d]))
            field_failure(f, "decision");
        column += DECISION_WIDTH + 1;  // the comma after each decision
    }
    if (n_paths > within) (void)dec(int64_t{within} + 1);
}

bool DOMINATES(const rt::Array2<double>& pc, int32_t a, int32_t b) {
    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    int32_t better = 0, equal = 0;
    for (int32_t m = 1; m <= n_obj; ++m) {
        if (pc(m, a) < pc(m, b))
            ++better;
        else if (pc(m, a) == pc(m, b))
            ++equal;
    }
    NON_DOM::COUNT_BETTER = better;
    NON_DOM::COUNT_EQUAL = equal;
    return better == 0 && equal != n_obj;
}

void SELECT_NON_DOMINATED(const rt::Array2<double>& pc, int32_t n) {
    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    if (n < 1) return;
    // Every index the loops below reach is checked here once, so a set larger
    // than NP or than the array ends the run before any record is counted.
    (void)NON_DOM::NP(n);
    if (n_obj >= 1) (void)pc(n_obj, n);
    int32_t* np = NON_DOM::NP.data;
    if (n_obj < 1) {
        // No objective is lower or equal anywhere. With no objectives the
        // equal count matches the objective count and nothing dominates
        // anything; with a negative count it never matches, so every record
        // is dominated by every record of the set, itself included.
        const int32_t dominated_by = n_obj == 0 ? 0 : n;
        for (int32_t i = 0; i < n; ++i) np[i] = dominated_by;
        DOMINATES(pc, n, n);
        return;
    }

    // The counts are those of testing every record against every record.
    // Two observations make that cheap enough for a full archive:
    // - A record b can dominate a only when a(1) < b(1) is false. With the
    //   records placed in ascending order of objective 1 (those whose first
    //   pure cost is NaN last, as they compare with nothing), the records that
    //   b may dominate form a tail of that order; the pairs before it are lower
    //   in objective 1 and are not dominated.
    // - Within the tail, b is tested against all of it at once, one objective
    //   at a time. TALLY(s) gathers LOWER for every objective in which record
    //   s is strictly lower and 1 for every objective in which the two are
    //   equal, so b dominates s exactly when the tally is below N_OBJ: nowhere
    //   lower and not equal everywhere. The tallies are whole numbers held
    //   exactly in real64, which keeps the loops free of branches and of
    //   mixed-width conversions.
    rt::Array1<int32_t> ORDER;
    rt::Array1<double> BY_OBJECTIVE, TALLY, COUNT;
    rt::allocate(ORDER, "ORDER", n);
    rt::allocate(BY_OBJECTIVE, "BY_OBJECTIVE", static_cast<int64_t>(n_obj) * n);
    rt::allocate(TALLY, "TALLY", n);
    rt::allocate(COUNT, "COUNT", n);
    const double* base = pc.data.get();
    const int64_t stride = pc.n1;
    int32_t* order = ORDER.data.get();
    for (int32_t s = 0; s < n; ++s) order[s] = s;
    std::sort(order, order + n, [base, stride](int32_t p, int32_t q) {
        const double a = base[p * stride], b = base[q * stride];
        if (std::isnan(a) != std::isnan(b)) return std::isnan(b);
        if (a < b) return true;
        if (b < a) return false;
        return p < q;
    });
    int32_t n_ordered = 0;
    while (n_ordered < n && !std::isnan(base[order[n_ordered] * stride])) ++n_ordered;

    double* by_obj = BY_OBJECTIVE.data.get();
    for (int32_t s = 0; s < n; ++s)
        for (int32_t m = 0; m < n_obj; ++m) by_obj[static_cast<int64_t>(m) * n + s] = base[order[s] * stride + m];
    double* tally = TALLY.data.get();
    double* count = COUNT.data.get();
    const double all_equal = n_obj;
    const double lower = all_equal + 1.0;

    for (int32_t j = 0; j < n; ++j) {
        const double* b = base + j * stride;
        double bm = b[0];
        const int32_t first =
            std::isnan(bm) ? 0 : static_cast<int32_t>(std::lower_bound(by_obj, by_obj + n_ordered, bm) - by_obj);
        const double* x = by_obj;
        if (n_obj == 1) {
            for (int32_t s = first; s < n; ++s)
                count[s] += (x[s] < bm ? lower : (x[s] == bm ? 1.0 : 0.0)) < all_equal ? 1.0 : 0.0;
            continue;
        }
        for (int32_t s = first; s < n; ++s) tally[s] = x[s] < bm ? lower : (x[s] == bm ? 1.0 : 0.0);
        for (int32_t m = 1; m < n_obj - 1; ++m) {
            x = by_obj + static_cast<int64_t>(m) * n;
            bm = b[m];
            for (int32_t s = first; s < n; ++s) tally[s] += x[s] < bm ? lower : (x[s] == bm ? 1.0 : 0.0);
        }
        x = by_obj + static_cast<int64_t>(n_obj - 1) * n;
        bm = b[n_obj - 1];
        for (int32_t s = first; s < n; ++s)
            count[s] += tally[s] + (x[s] < bm ? lower : (x[s] == bm ? 1.0 : 0.0)) < all_equal ? 1.0 : 0.0;
    }
    for (int32_t s = 0; s < n; ++s) np[order[s]] = static_cast<int32_t>(count[s]);
    rt::release(ORDER);
    rt::release(BY_OBJECTIVE);
    rt::release(TALLY);
    rt::release(COUNT);
    // The counters are left as the last pair of the selection leaves them.
    DOMINATES(pc, n, n);
}

void MARK_NON_DOMINATED(const rt::Array2<double>& pc, int32_t n) {
    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    if (n < 1) return;
    (void)NON_DOM::NP(n);
    if (n_obj >= 1) (void)pc(n_obj, n);
    const double* base = pc.data.get();
    const int64_t stride = pc.n1;
    bool any_nan = false;
    for (int32_t s = 0; s < n; ++s) any_nan |= holds_nan(base + s * stride, n_obj);
    // With a NaN, dominance is neither irreflexive nor transitive (a NaN
    // record dominates itself, and records that it dominates need not be
    // dominated by what dominates it), so the argument below does not hold:
    // such sets are counted pair by pair.
    if (n_obj < 1 || any_nan) {
        SELECT_NON_DOMINATED(pc, n);
        return;
    }

    // Without NaN, dominance is a strict partial order: irreflexive,
    // transitive, and two records with equal costs everywhere (-0.0 equal to
    // +0.0) are dominated by the same records. A dominated record is then
    // dominated by a non-dominated one (follow dominating records until none
    // dominates the last: the set is finite and the order has no cycles).
    // A record that dominates another is ahead of it in lexicographic order
    // (no higher anywhere, lower somewhere, so lower at the first objective in
    // which they differ). In that order, a record is therefore non-dominated
    // exactly when no non-dominated record ahead of it dominates it, and the
    // non-dominated records ahead of it are the front kept so far. A record
    // equal to the one before it shares its standing and adds nothing to the
    // front.
    rt::Array1<int32_t> ORDER;
    rt::Array1<double> FRONT;
    rt::allocate(ORDER, "ORDER", n);
    rt::allocate(FRONT, "FRONT", static_cast<int64_t>(n_obj) * n);
    int32_t* order = ORDER.data.get();
    for (int32_t s = 0; s < n; ++s) order[s] = s;
    sort_by_costs(order, n, base, stride, n_obj);
    int32_t* np = NON_DOM::NP.data;
    double* front = FRONT.data.get();
    int32_t n_front = 0, last = 0;
    const double* before = nullptr;
    for (int32_t g = 0; g < n; ++g) {
        const int32_t s = order[g];
        const double* x = base + s * stride;
        if (before != nullptr && same_costs(x, before, n_obj)) {
            np[s] = np[order[g - 1]];
            continue;
        }
        before = x;
        // Each record y of the front is ahead of x and differs from it, so y
        // dominates x exactly when x is nowhere lower; y(1) <= x(1) already.
        // The record of the front that dominated the last dominated record
        // is tried first: neighbours in the order tend to share it.
        bool dominated = n_front > 0 && nowhere_lower(x, front + static_cast<int64_t>(last) * n_obj, n_obj);
        for (int32_t f = 0; f < n_front && !dominated; ++f) {
            dominated = nowhere_lower(x, front + static_cast<int64_t>(f) * n_obj, n_obj);
            if (dominated) last = f;
        }
        np[s] = dominated ? 1 : 0;
        if (dominated) continue;
        for (int32_t m = 0; m < n_obj; ++m) front[static_cast<int64_t>(n_front) * n_obj + m] = x[m];
        ++n_front;
    }
    rt::release(ORDER);
    rt::release(FRONT);
    // The counters are left as the last pair of the plain selection leaves them.
    DOMINATES(pc, n, n);
}

void MARK_FIRST_OF_EQUALS(const rt::Array2<double>& pure, int32_t n, rt::Array1<uint8_t>& KEEP) {
    const int32_t n_obj = ANT_GRAPH::N_OBJ;
    rt::allocate(KEEP, "KEEP", n);
    if (n < 1) return;
    if (n_obj >= 1) (void)pure(n_obj, n);
    const double* base = pure.data.get();
    const int64_t stride = pure.n1;
    // Without NaN, equality in every objective is an equivalence, so a row
    // repeats a row kept before it exactly when it repeats any row before it,
    // which makes the first row of each group the one that stays. Sorting the
    // rows by pure costs, then by row number, puts every group together with
    // its first row at the front, which spares comparing each row with every
    // kept row. A row holding a NaN equals no row: it stays and is left out of
    // the sort.
    rt::Array1<int32_t> ORDER;
    rt::allocate(ORDER, "ORDER", n);
    int32_t* order = ORDER.data.get();
    int32_t ordered = 0;
    for (int32_t k = 0; k < n; ++k) {
        if (holds_nan(base + k * stride, n_obj))
            KEEP.data[k] = 1;
        else
            order[ordered++] = k;
    }
    sort_by_costs(order, ordered, base, stride, n_obj);
    for (int32_t g = 0; g < ordered; ++g) {
        const bool repeats = g > 0 && same_costs(base + order[g] * stride, base + order[g - 1] * stride, n_obj);
        KEEP.data[order[g]] = repeats ? 0 : 1;
    }
    rt::release(ORDER);
}

int32_t FILTER_ARCHIVE(ARCHIVE_ROWS& sort_temp1, ARCHIVE_ROWS& temp2) {
    const int32_t n = NON_DOM::ND2_SIZE;
    ALLOCATE_SORT_TEMP1(sort_temp1, n);
    ALLOCATE_TEMP2(temp2, n);

    MARK_NON_DOMINATED(NON_DOM::ND2_PURECOST, n);
    int32_t c = 0;
    for (int32_t i = 1; i <= n; ++i) {
        if (NON_DOM::NP(i) != 0) continue;
        ++c;
        copy_row(sort_temp1, c, NON_DOM::ND2_ANT(i), NON_DOM::ND2_COST, NON_DOM::ND2_PURECOST, i, NON_DOM::ND2_DEC);
    }

    rt::Array1<uint8_t> KEEP;
    MARK_FIRST_OF_EQUALS(sort_temp1.PURECOST, c, KEEP);
    int32_t kept = 0;
    for (int32_t k = 1; k <= c; ++k) {
        if (KEEP(k) == 0) continue;
        ++kept;
        copy_row(temp2, kept, sort_temp1.ANT(k), sort_temp1.COST, sort_temp1.PURECOST, k, sort_temp1.DEC);
    }
    rt::release(KEEP);
    return kept;
}

}  // namespace PARETO_RECORD
