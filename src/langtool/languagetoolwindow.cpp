#include "langtool/languagetoolwindow.h"

#include "app/plainwindow.h"
#include "app/windowpos.h"
#include "link/comlink.h"

namespace rq7 {

TForm2::TForm2()
{
    setUpWindow(this, QStringLiteral("Form2"), QStringLiteral("Language download"), 800, 600);
    // While this window is open the device answers slowly: the port opens
    // with the long per-byte wait.
    link().slowWanted = [this] { return isVisible(); };
    LoadWindowPos(QStringLiteral("rq7cfg12.pos"), this);
}

} // namespace rq7
