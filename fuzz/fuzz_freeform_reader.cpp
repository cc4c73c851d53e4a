// Free-form reads of arbitrary file contents. The first byte gives the number
// of read statements, the next bytes one statement each; the rest is the file.
//
// A statement byte: bits 0-1 the kind (0 a read of values, 1 the same with a
// status, 2 a read of no values, 3 the same with a status), bits 2-4 the number
// of values, bits 5-6 the kind of the first value (int32, real64, real32, the
// kinds following in turn), bit 7 a rewind of the file before the statement.
// Every value read is written back as one free-form console record.
#include <cstddef>
#include <cstdint>

#include "core/runtime/files.h"
#include "core/runtime/freeform.h"
#include "fuzz/fuzz_child.h"

namespace {

constexpr int UNIT_FUZZ_INPUT = 11;

void read_statements(const uint8_t* ops, std::size_t n_ops, const std::string& path) {
    rt::SeqFile f;
    rt::open_file(f, UNIT_FUZZ_INPUT, path, rt::OPEN_KIND::MUST_EXIST, rt::ACCESS::READ);
    rt::FreeFormRecord echo;
    for (std::size_t s = 0; s < n_ops; ++s) {
        const uint8_t op = ops[s];
        if (op & 0x80) rt::rewind_file(f);
        const int kind = op & 3;
        const bool take_status = (kind & 1) != 0;
        const int n_values = (kind >= 2) ? 0 : (op >> 2) & 7;
        int value_kind = (op >> 5) & 3;
        rt::ListRead rd;
        rt::read_begin(rd, f, take_status);
        rt::record_begin(echo, rt::CONSOLE);
        for (int v = 0; v < n_values; ++v, ++value_kind) {
            switch (value_kind % 3) {
                case 0: {
                    int32_t x = -7;
                    rt::read_value(rd, x);
                    rt::record_int(echo, x);
                    break;
                }
                case 1: {
                    double x = -7.0;
                    rt::read_value(rd, x);
                    rt::record_real64(echo, x);
                    break;
                }
                default: {
                    float x = -7.0f;
                    rt::read_value(rd, x);
                    rt::record_real32(echo, x);
                    break;
                }
            }
        }
        rt::read_end(rd);
        rt::record_text(echo, rd.status == 0 ? "ok" : (rd.status < 0 ? "end" : "error"));
        rt::record_end(echo);
    }
    rt::close_file(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::size_t n_ops = static_cast<std::size_t>(data[0] % 16) + 1;
    if (n_ops > size - 1) n_ops = size - 1;
    const uint8_t* ops = data + 1;
    const std::string path = fuzz_child::scratch_root() + "/freeform_input.txt";
    fuzz_child::write_whole_file(path, data + 1 + n_ops, size - 1 - n_ops);

    pid_t pid = fuzz_child::start_child(5, 512);
    if (pid == 0) {
        read_statements(ops, n_ops, path);
        fuzz_child::child_returned();
    }
    fuzz_child::finish_child(pid);
    return 0;
}
