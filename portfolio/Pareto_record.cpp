#include "portfolio/Pareto_record.h"
