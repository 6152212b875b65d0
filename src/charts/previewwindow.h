#pragma once
// The print preview window: a built page picture, unscaled from the
// top-left corner.
#include <QImage>
#include <QWidget>

class QLabel;

namespace rq7 {

class TPreviewForm : public QWidget {
    Q_OBJECT
public:
    TPreviewForm();

    QLabel *Image1 = nullptr;
    // Sized to 420 x 630, shown, and given the page (without waiting).
    void showPage(const QImage &page);
    const QImage &page() const { return m_page; }

private:
    QImage m_page;
};

} // namespace rq7
