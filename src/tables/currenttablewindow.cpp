#include "tables/currenttablewindow.h"

#include "app/plainwindow.h"
#include "app/windowpos.h"

namespace rq7 {

TTABLE2Form::TTABLE2Form()
{
    setUpWindow(this, QStringLiteral("TABLE2Form"), QStringLiteral("Current Data Table"), 714, 555);
    LoadWindowPos(QStringLiteral("rq7cfg7.pos"), this);
}

} // namespace rq7
