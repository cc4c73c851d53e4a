#include "portfolio/ZEMA_evaluation.h"
