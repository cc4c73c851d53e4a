#include "portfolio/ZEMA_non_dom2.h"

#include <string>

#include "core/modules.h"
#include "core/runtime/files.h"
#include "portfolio/Pareto_record.h"

namespace ZEMA_non_dom2 {

// The archive filter of the earlier program: an archive pass writes the
// archive files as the later program does; the final pass writes the final
// front to "final_pareto.csv" alone, replacing what the file held.
void NON_DOM_SORT2() {
    PARETO_RECORD::ARCHIVE_ROWS SORT_TEMP1;
    PARETO_RECORD::ARCHIVE_ROWS TEMP2;
    const int32_t K = PARETO_RECORD::FILTER_ARCHIVE(SORT_TEMP1, TEMP2);

    if (NON_DOM::FINAL_SORT_FLAG == 0) {
        PARETO_RECORD::WRITE_ARCHIVE_FILES(TEMP2, K, true);
    } else {
        // Opened only now, so a run that ends before this point leaves an
        // older final front in place.
        rt::SeqFile FINAL_PARETO;
        rt::open_file(FINAL_PARETO, RUN_FILES::UNIT_FINAL_PARETO, "final_pareto.csv", rt::OPEN_KIND::OPEN_OR_CREATE,
                      rt::ACCESS::WRITE);
        PARETO_RECORD::WRITE_SUMMARY_LINE(FINAL_PARETO, K);
        std::string line;
        for (int32_t k = 1; k <= K; ++k) {
            line.clear();
            PARETO_RECORD::FORMAT_PARETO_RECORD(line, TEMP2.ANT(k), TEMP2.COST, TEMP2.PURECOST, k, TEMP2.DEC, true);
            rt::write_line(FINAL_PARETO, line);
        }
        rt::close_file(FINAL_PARETO);
    }

    PARETO_RECORD::RELEASE_ROWS(SORT_TEMP1);
    PARETO_RECORD::RELEASE_ROWS(TEMP2);
}

}  // namespace ZEMA_non_dom2
