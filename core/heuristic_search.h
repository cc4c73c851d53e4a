// Domain-knowledge switches, the visiting order and its shuffle, and the
// optional domain-knowledge set-up routines.
#pragma once

#include <cstdint>

#include "core/runtime/arrays.h"

namespace DOMAIN_KNOWLEDGE_SUBS {

// Creates PATH_ORDER and reads the four switches from "heuristic_search.txt".
void INIT_HEURISTICSEARCH_OPERATORS();

// Top-down Fisher-Yates permutation of A with the visiting-order generator.
void SHUFFLE(rt::Array1<int32_t>& A);

// The visiting-order generator: L'Ecuyer's 1988 combined generator with a fixed
// start state, never reseeded; each call returns the next single-precision value.
float UNIFORM_RANDOM();

// State of the visiting-order generator. It runs on from one shuffle to the
// next for the whole run, so the visiting orders depend only on how many
// shuffles came before.
inline constexpr int32_t UNIFORM_START_S1 = 2147483562;
inline constexpr int32_t UNIFORM_START_S2 = 2147483398;
struct UNIFORM_STATE_RECORD {
    int32_t S1 = UNIFORM_START_S1;
    int32_t S2 = UNIFORM_START_S2;
};
inline UNIFORM_STATE_RECORD UNIFORM_STATE;

// Puts the visiting-order generator back to its start state (a fresh process).
void reset_uniform_random();

// Creates STATIC_HEURISTIC (objective, decision point, option plane) with
// every entry 1.0, so that visibility is neutral wherever nothing fills it.
void CREATE_STATIC_HEURISTIC();

// Reads "dynamic_visibility_update.txt" into the dynamic-visibility tables.
void DVU_BMPTREATMENT_INITIALISE();

// The dynamic-visibility hook of the visibility: it has no effect.
void DYNAMIC_VISIBILITY_UPDATE();

// Values of the sparse catchment-combination tables; entries never stored read
// as zero. Indices beyond the capacities end the run (408).
int32_t catcomb_value(int32_t variable, int32_t combination, int32_t item);
float catcomb_params_value(int32_t variable, int32_t combination, int32_t parameter, int32_t bmp);

}  // namespace DOMAIN_KNOWLEDGE_SUBS

namespace heuristic_search {

// No effect for the portfolio problem.
void STATIC_VISIBILITY_FACTOR_INITIALISE();

// Requires "dynamic_decision_variable.txt", counts its lines, rewinds it and
// leaves it open for the rest of the run.
void DYNAMIC_DECISION_VARIABLE_INITIALIZE();

}  // namespace heuristic_search
