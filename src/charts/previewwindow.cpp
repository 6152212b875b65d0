#include "charts/previewwindow.h"

#include "app/plainwindow.h"

namespace rq7 {

TPreviewForm::TPreviewForm()
{
    setUpWindow(this, QStringLiteral("PreviewForm"), QStringLiteral(""), 611, 621);
    setFixedSize(size());
}

} // namespace rq7
