/*
 * Sets this form up as a plain window under the object name MENUForm.
 */
#include "menusetup/tmenuform.h"

#include "app/plainwindow.h"

namespace rq7 {

TMENUForm::TMENUForm()
{
    setUpWindow(this, QStringLiteral("MENUForm"), QStringLiteral(""), 0, 0);
}

} // namespace rq7
