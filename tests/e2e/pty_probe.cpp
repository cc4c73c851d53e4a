// The matrix asks this before it gives a run a terminal through script(1):
// status 0 where a pseudo-terminal can be opened, 1 and the reason on
// standard output where not.
#include <cstdio>

#include "tests/e2e/pty_probe.h"

int main() {
    const std::string why = pty_probe::why_no_pseudo_terminal();
    if (why.empty()) return 0;
    std::puts(why.c_str());
    return 1;
}
