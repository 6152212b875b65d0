#include "charts/graphholder.h"

#include "app/plainwindow.h"

namespace rq7 {

TGraphForm::TGraphForm()
{
    setUpWindow(this, QStringLiteral("GraphForm"), QStringLiteral(""), 1260, 1890);
}

} // namespace rq7
