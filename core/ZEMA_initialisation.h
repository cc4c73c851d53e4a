// Set-up of the run parameters, the decision graph and the colony.
#pragma once

namespace ZEMA_initialisation {

// Fixes the problem type, reads "ACO_input.txt", "seed_input.txt" and
// "decision_variable_input.txt", builds the graph and creates the colony.
void INITIALISE_ZEMA_PARAMETERS();

// Builds PATH from N_OBJ, TAU0, N_PATHS_READ and NUM_EDGES.
void INITIALISE_ANT_GRAPH();

}  // namespace ZEMA_initialisation
