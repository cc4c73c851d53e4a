// The Pareto record and summary line of the archive files, and the dominance
// test and non-dominated selection that both filters use.
//
// A Pareto record is one line: the identifier in 20 columns, N_OBJ costs and
// N_OBJ pure costs in 20 columns with three decimals each, one blank, then
// N_PATHS decisions in 4 columns each followed by a comma. The summary line is
// five integers in 5 columns, each followed by a comma. N_OBJ and N_PATHS are
// taken from ANT_GRAPH whenever a record is written or read.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/runtime/arrays.h"
#include "core/runtime/files.h"

namespace PARETO_RECORD {

// The rows of records a filter carries from one step to the next: row k is
// ANT(k), COST(1:N_OBJ, k), PURECOST(1:N_OBJ, k) and DEC(k, 1:N_PATHS).
struct ARCHIVE_ROWS {
    rt::Array1<int32_t> ANT;
    rt::Array2<double> COST;
    rt::Array2<double> PURECOST;
    rt::Array2<int32_t> DEC;
};

// Create the four arrays of the filters' working rows (SORT_TEMP1_..., the
// non-dominated records; TEMP2_..., the records kept after duplicate removal)
// with n rows (a negative n gives none), every value 0.
void ALLOCATE_SORT_TEMP1(ARCHIVE_ROWS& rows, int32_t n);
void ALLOCATE_TEMP2(ARCHIVE_ROWS& rows, int32_t n);
void RELEASE_ROWS(ARCHIVE_ROWS& rows);

// Appends record k of the given arrays to line in the Pareto record layout;
// with value_commas a comma follows the identifier and every cost and pure
// cost (the final front file's layout).
void FORMAT_PARETO_RECORD(std::string& line, int32_t id, const rt::Array2<double>& cost,
                          const rt::Array2<double>& pure, int32_t k, const rt::Array2<int32_t>& dec,
                          bool value_commas);

// Writes one Pareto record line: id, cost(1:N_OBJ, k), pure(1:N_OBJ, k), dec(k, 1:N_PATHS).
void WRITE_PARETO_RECORD(rt::SeqFile& f, int32_t id, const rt::Array2<double>& cost,
                         const rt::Array2<double>& pure, int32_t k, const rt::Array2<int32_t>& dec);

// Writes row k of rows as one Pareto record line.
void WRITE_ROW(rt::SeqFile& f, const ARCHIVE_ROWS& rows, int32_t k);

// Writes the summary line: count, NUM_EVALUATIONS_TEMP, NUM_EVALUATIONS_TOTAL,
// NUM_ITERATIONS, N_ANTS_BUILT.
void WRITE_SUMMARY_LINE(rt::SeqFile& f, int32_t count);

// Writes an archive pass's lines: with_summary, the summary line of count
// records to "pareto_store2.txt"; then each of rows 1..count as a Pareto record
// to "pareto_store3.txt" and the same line to "pareto_store2.txt".
void WRITE_ARCHIVE_FILES(const ARCHIVE_ROWS& rows, int32_t count, bool with_summary);

// Reads the next line of f that is not blank (rt::blank_line) as one Pareto
// record into id, cost(1:N_OBJ), pure(1:N_OBJ) and dec(1:N_PATHS). A line
// that ends before its last decision field (only the comma after it may be
// missing) or a field that does not convert ends the run with 64, the end of
// the file with 24.
void READ_PARETO_RECORD(rt::SeqFile& f, int32_t& id, rt::Array1<double>& cost, rt::Array1<double>& pure,
                        rt::Array1<int32_t>& dec);

// Dominance test on pure-cost columns a and b of pc: true when record b
// dominates record a. Leaves the pair's counts in COUNT_BETTER and COUNT_EQUAL.
bool DOMINATES(const rt::Array2<double>& pc, int32_t a, int32_t b);

// Non-dominated selection of records 1..n, record i being pc(1:N_OBJ, i):
// NP(i) becomes the number of records that dominate record i, so the
// non-dominated records are those with NP(i) = 0. More than 5000 records end
// the run with 408 before anything is counted.
void SELECT_NON_DOMINATED(const rt::Array2<double>& pc, int32_t n);

// The same selection as the filters need it: NP(i) becomes 0 for exactly the
// records of 1..n that no record dominates and positive for the others (the
// full count only where records hold a NaN), without testing every pair. The
// run ends as there for more than 5000 records, and the counters are left as
// there.
void MARK_NON_DOMINATED(const rt::Array2<double>& pc, int32_t n);

// Creates KEEP with n entries: of every group of records 1..n of pure whose
// pure costs are equal in every objective (exact comparison, -0.0 equal to
// +0.0), KEEP is 1 for the first record and 0 for the others. A record
// holding a NaN equals no record and is kept.
void MARK_FIRST_OF_EQUALS(const rt::Array2<double>& pure, int32_t n, rt::Array1<uint8_t>& KEEP);

// Steps the two archive filters share: the selection on ND2_PURECOST of the
// ND2_SIZE records of NON_DOM, the copy of the non-dominated ones into
// sort_temp1, and the removal of repeated pure costs into temp2. Creates both
// sets of rows with ND2_SIZE rows (the caller releases them) and returns K, the
// number of rows kept in temp2.
int32_t FILTER_ARCHIVE(ARCHIVE_ROWS& sort_temp1, ARCHIVE_ROWS& temp2);

}  // namespace PARETO_RECORD
