#include "charts/transientchartwindow.h"

#include "app/plainwindow.h"

namespace rq7 {

TGForm1::TGForm1()
{
    setUpWindow(this, QStringLiteral("GForm1"), QStringLiteral("Peak Pressure P1 Graphics"), 760, 600);
    setFixedSize(size());
}

} // namespace rq7
