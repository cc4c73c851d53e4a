// The fixed-column readers: the seeding toggle's six-column integer field and
// the Pareto record of the archive files. The first byte gives the record
// layout (low four bits: number of objectives 0-4, high four bits: number of
// decisions 0-8); the rest is the file.
//
// Besides crashes, each record read is checked to survive a round trip: the
// line written from it, read back and written again, is the same line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/modules.h"
#include "core/runtime/arrays.h"
#include "core/runtime/fields.h"
#include "core/runtime/files.h"
#include "portfolio/Pareto_record.h"
#include "fuzz/fuzz_child.h"

namespace {

constexpr int UNIT_FUZZ_INPUT = 11;
constexpr int UNIT_ROUND_TRIP = 12;

struct RECORD_BUFFER {
    int32_t id = 0;
    rt::Array1<double> cost, pure;
    rt::Array1<int32_t> dec;
    rt::Array2<double> cost_row, pure_row;
    rt::Array2<int32_t> dec_row;
};

void allocate_buffer(RECORD_BUFFER& b) {
    rt::allocate(b.cost, "TEMP1_COST", ANT_GRAPH::N_OBJ);
    rt::allocate(b.pure, "TEMP1_PURECOST", ANT_GRAPH::N_OBJ);
    rt::allocate(b.dec, "TEMP1_DEC", ANT_GRAPH::N_PATHS);
    rt::allocate(b.cost_row, "COST", ANT_GRAPH::N_OBJ, 1);
    rt::allocate(b.pure_row, "PURECOST", ANT_GRAPH::N_OBJ, 1);
    rt::allocate(b.dec_row, "DEC", 1, ANT_GRAPH::N_PATHS);
}

// Reads one record and returns the line written from it.
std::string read_and_format(rt::SeqFile& f, RECORD_BUFFER& b) {
    PARETO_RECORD::READ_PARETO_RECORD(f, b.id, b.cost, b.pure, b.dec);
    for (int32_t m = 1; m <= ANT_GRAPH::N_OBJ; ++m) {
        b.cost_row(m, 1) = b.cost(m);
        b.pure_row(m, 1) = b.pure(m);
    }
    for (int32_t d = 1; d <= ANT_GRAPH::N_PATHS; ++d) b.dec_row(1, d) = b.dec(d);
    std::string line;
    PARETO_RECORD::FORMAT_PARETO_RECORD(line, b.id, b.cost_row, b.pure_row, 1, b.dec_row, false);
    return line;
}

// Lines as the sequential file sees them: a final line without a line end
// counts, an empty remainder after the last line end does not.
std::size_t count_lines(const uint8_t* data, std::size_t size) {
    std::size_t lines = 0;
    for (std::size_t i = 0; i < size; ++i)
        if (data[i] == '\n') ++lines;
    if (size > 0 && data[size - 1] != '\n') ++lines;
    return lines;
}

void read_records(const std::string& path, const std::string& trip_path, std::size_t n_lines) {
    RECORD_BUFFER b;
    allocate_buffer(b);
    rt::SeqFile f;
    rt::open_file(f, UNIT_FUZZ_INPUT, path, rt::OPEN_KIND::MUST_EXIST, rt::ACCESS::READ);
    std::vector<std::string> written;
    for (std::size_t i = 0; i < n_lines; ++i) written.push_back(read_and_format(f, b));
    rt::close_file(f);

    // Lines holding asterisks (a value too wide for its field) are not records
    // any more; the others must read back to themselves.
    rt::SeqFile trip;
    rt::open_file(trip, UNIT_ROUND_TRIP, trip_path, rt::OPEN_KIND::OPEN_OR_CREATE, rt::ACCESS::WRITE);
    std::vector<std::string> kept;
    for (const std::string& line : written) {
        if (line.find('*') != std::string::npos) continue;
        rt::write_line(trip, line);
        kept.push_back(line);
    }
    rt::rewind_file(trip);
    for (const std::string& line : kept) {
        const std::string again = read_and_format(trip, b);
        if (again != line) {
            std::fprintf(stderr, "fuzz: Pareto record round trip changed\n  [%s]\nto\n  [%s]\n", line.c_str(),
                         again.c_str());
            std::abort();
        }
    }
    rt::close_file(trip);
}

// The fields that never end a run are read in the fuzzing process itself.
void read_fields_in_process(const uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string_view first = text.substr(0, text.find('\n'));
    int32_t toggle = 0;
    (void)rt::parse_int_field(rt::column_field(first, 1, 6), toggle);
    for (int column = 1; column <= static_cast<int>(first.size()) + 1 && column <= 200; column += 3) {
        double v = 0.0;
        int32_t n = 0;
        (void)rt::parse_real_field(rt::column_field(first, column, 20), v);
        (void)rt::parse_int_field(rt::column_field(first, column, 4), n);
        (void)rt::parse_int_field(rt::column_field(first, column, 20), n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const uint8_t layout = data[0];
    ++data;
    --size;
    read_fields_in_process(data, size);

    const std::string path = fuzz_child::scratch_root() + "/pareto_input.txt";
    const std::string trip_path = fuzz_child::scratch_root() + "/pareto_round_trip.txt";
    fuzz_child::write_whole_file(path, data, size);
    const std::size_t n_lines = count_lines(data, size);

    pid_t pid = fuzz_child::start_child(5, 512);
    if (pid == 0) {
        ANT_GRAPH::N_OBJ = (layout & 0x0F) % 5;
        ANT_GRAPH::N_PATHS = (layout >> 4) % 9;
        read_records(path, trip_path, n_lines);
        fuzz_child::child_returned();
    }
    fuzz_child::finish_child(pid);
    return 0;
}
