// Evaluation of an ant's portfolio and its line in "solution_storage.txt".
#pragma once

#include <cstdint>

namespace ZEMA_evaluation {

void EVALUATION(int32_t K);

}  // namespace ZEMA_evaluation
