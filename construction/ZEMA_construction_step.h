// One step of an ant's construction: the visibility, the transition
// probabilities, the selection and the local update at one decision point.
#pragma once

#include <cstdint>

namespace ZEMA_construction_step {

// The step of ant i at decision point j: what HEU_CALC, PROB_DETERMINATION,
// SELECTION and LOCAL_UPDATE do when called in this order with (i, j), every
// value, draw and console event alike. When each look-up of the step lies
// within its array, the step runs their passes in one go, with the look-ups
// found within bounds once and the visibility computed only at the decision
// point's first visit; otherwise it calls the four routines, which end the
// run where an index leaves its array.
void CONSTRUCTION_STEP(int32_t i, int32_t j);

// The four routines called one after the other: the plain form of the step.
void PLAIN_CONSTRUCTION_STEP(int32_t i, int32_t j);

}  // namespace ZEMA_construction_step
