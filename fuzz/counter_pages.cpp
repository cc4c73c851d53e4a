// Linked last and compiled without instrumentation: it lets fuzz_child.h map
// the coverage counters shared with the forked children, without which their
// coverage would never reach libFuzzer.
//
// The linker puts the counter section right after .data, and this unit's
// .data last in it: one page-aligned page here makes the counters start on a
// page boundary, so no variable shares a page with them at the front. At the
// back they share a page only with the PC table, which nothing writes. The
// unit names the sections' bounds itself, which an instrumented unit must not
// (the instrumentation declares them too, and its own reference would resolve
// to nothing).
extern "C" {
__attribute__((used, aligned(4096))) char quorvix_fuzz_data_tail[4096] = {1};

extern char __start___sancov_cntrs[];
extern char __stop___sancov_cntrs[];
extern char __start___sancov_pcs[];
extern char __stop___sancov_pcs[];

void quorvix_fuzz_counter_bounds(char** begin, char** end, char** pcs_begin, char** pcs_end) {
    *begin = __start___sancov_cntrs;
    *end = __stop___sancov_cntrs;
    *pcs_begin = __start___sancov_pcs;
    *pcs_end = __stop___sancov_pcs;
}
}
