// Entry point: a run takes no arguments and reads no environment.
#include "core/main.h"
#include "core/runtime/failure.h"
#include "core/runtime/signals.h"

int main() {
    rt::start_run();
    MAIN_QUORVIX_V1_6::RUN();
    rt::finish(0);
}
