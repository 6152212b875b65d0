#include "charts/currentchartwindow.h"

#include "app/plainwindow.h"

namespace rq7 {

TGForm2::TGForm2()
{
    setUpWindow(this, QStringLiteral("GForm2"), QStringLiteral("Current Data Graphics"), 1000, 600);
    setFixedSize(size());
}

} // namespace rq7
