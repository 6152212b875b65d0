/*
 * Shows one page picture in a fixed-size window. A label covers the window, and showPage refixes
 * both to 420 x 630, keeps a copy of the page and shows it.
 */
#include "charts/previewwindow.h"

#include "app/plainwindow.h"

#include <QLabel>
#include <QPixmap>

namespace rq7 {

TPreviewForm::TPreviewForm()
{
    setUpWindow(this, QStringLiteral("PreviewForm"), QString(), 611, 621);
    setFixedSize(size());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setGeometry(0, 0, 611, 621);
    Image1->setStyleSheet(QStringLiteral("background: white;"));
}

void TPreviewForm::showPage(const QImage &page)
{
    setFixedSize(420, 630);
    Image1->setGeometry(0, 0, 420, 630);
    // Kept so page() returns what is shown.
    m_page = page;
    Image1->setPixmap(QPixmap::fromImage(page));
    show();
    raise();
}

} // namespace rq7
