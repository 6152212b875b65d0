#include "charts/aboutwindow.h"

#include "app/plainwindow.h"
#include "app/windowpos.h"

namespace rq7 {

TAboutBox::TAboutBox()
{
    setUpWindow(this, QStringLiteral("AboutBox"), QStringLiteral("About"), 353, 213);
    centreOnScreen(this);
    LoadWindowPos(QStringLiteral("rq7cfg9.pos"), this);
}

} // namespace rq7
