#include "portfolio/ZEMA_non_dom2.h"

#include "core/modules.h"
#include "portfolio/Pareto_record.h"

namespace ZEMA_non_dom2 {

// The archive filter: keeps the records of NON_DOM that no record dominates,
// drops repeated pure costs, and writes the rest to "pareto_store3.txt" and
// "pareto_store2.txt" (after a summary line in an archive pass; the final pass
// appends the final front without one).
void NON_DOM_SORT2() {
    PARETO_RECORD::ARCHIVE_ROWS SORT_TEMP1;
    PARETO_RECORD::ARCHIVE_ROWS TEMP2;
    const int32_t K = PARETO_RECORD::FILTER_ARCHIVE(SORT_TEMP1, TEMP2);

    PARETO_RECORD::WRITE_ARCHIVE_FILES(TEMP2, K, NON_DOM::FINAL_SORT_FLAG == 0);

    PARETO_RECORD::RELEASE_ROWS(SORT_TEMP1);
    PARETO_RECORD::RELEASE_ROWS(TEMP2);
}

}  // namespace ZEMA_non_dom2
