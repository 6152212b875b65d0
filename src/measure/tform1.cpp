/*
 * Sets up the main window's name, title and size, then restores its saved position over the
 * origin.
 */
#include "measure/tform1.h"

#include "app/plainwindow.h"
#include "app/windowpos.h"

namespace rq7 {

TForm1::TForm1()
{
    setUpWindow(this, QStringLiteral("Form1"), QStringLiteral("RQ7CFG Software for  RQ7100"), 955, 510);
    move(0, 0);
    LoadWindowPos(QStringLiteral("rq7cfg1.pos"), this);
}

} // namespace rq7
