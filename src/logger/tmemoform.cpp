/*
 * Sets up the datalogger worker window as MEMOForm, with no title.
 */
#include "logger/tmemoform.h"

#include "app/plainwindow.h"

namespace rq7 {

TMEMOForm::TMEMOForm()
{
    setUpWindow(this, QStringLiteral("MEMOForm"), QStringLiteral(""), 0, 0);
}

} // namespace rq7
