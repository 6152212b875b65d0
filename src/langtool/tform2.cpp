/*
 * Sets up the language download window at 800 by 600, then restores its stored position.
 */
#include "langtool/tform2.h"

#include "app/plainwindow.h"
#include "app/windowpos.h"

namespace rq7 {

TForm2::TForm2()
{
    setUpWindow(this, QStringLiteral("Form2"), QStringLiteral("Language download"), 800, 600);
    LoadWindowPos(QStringLiteral("rq7cfg12.pos"), this);
}

} // namespace rq7
