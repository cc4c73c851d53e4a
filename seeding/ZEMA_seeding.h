// Solution seeding from stored seed portfolios.
#pragma once

namespace ZEMA_seeding {

// Before the first iteration: reads "ZEMA_seed_projectID.csv" and
// "ZEMA_seed.csv", marks in GB the options of the best and second-best seed of
// every objective, raises their TAU and reports both on the console.
void ZEMA_SEEDING();

// The range test of a seed's scaled objective value: outside [0,1] the operator
// sees the normalisation message and the run pauses; the value is kept.
void CHECK_NORMALISED(double value);

}  // namespace ZEMA_seeding
