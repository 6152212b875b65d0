/*
 * Holds a chart image out of sight: holdPicture sets it as the label's pixmap and resizes the
 * label to the image's size.
 */
#include "charts/graphholder.h"

#include "app/plainwindow.h"

#include <QLabel>
#include <QPixmap>

namespace rq7 {

TGraphForm::TGraphForm()
{
    setUpWindow(this, QStringLiteral("GraphForm"), QStringLiteral(""), 1260, 1890);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 1230, 1800);
}

void TGraphForm::holdPicture(const QImage &picture)
{
    Image1->setPixmap(QPixmap::fromImage(picture));
    Image1->resize(picture.size());
}

} // namespace rq7
