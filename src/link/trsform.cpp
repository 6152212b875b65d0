/*
 * Sets up the COM port window's name, title and size, then restores its saved position.
 */
#include "link/trsform.h"

#include "app/plainwindow.h"
#include "app/windowpos.h"

namespace rq7 {

TRSForm::TRSForm()
{
    setUpWindow(this, QStringLiteral("RSForm"), QStringLiteral("COM Port Set"), 250, 430);
    LoadWindowPos(QStringLiteral("rq7cfg2.pos"), this);
}

} // namespace rq7
