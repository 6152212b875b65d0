// The Excel workbook: a data sheet and a chart sheet, through libxlsxwriter.
#include "tables/exportrows.h"

namespace rq7::exportrows {

ExportResult writeXlsx(const ExportSource &, const QString &, const ExportProgress &)
{
    return ExportResult{false, false, QStringLiteral("not built yet")};
}

} // namespace rq7::exportrows
