// The run driver: the main program of a run. Each program links its own.
#pragma once

namespace MAIN_QUORVIX_V1_6 {

// Runs one whole optimisation; returns at the normal end of the run.
void RUN();

}  // namespace MAIN_QUORVIX_V1_6
