#include "tables/transienttablewindow.h"

#include "app/plainwindow.h"
#include "app/windowpos.h"

namespace rq7 {

TTABLE1Form::TTABLE1Form()
{
    setUpWindow(this, QStringLiteral("TABLE1Form"), QStringLiteral("Peak Pressure P1"), 878, 619);
    LoadWindowPos(QStringLiteral("rq7cfg5.pos"), this);
}

} // namespace rq7
