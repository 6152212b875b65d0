#pragma once
// The print preview window.
#include <QWidget>

namespace rq7 {

class TPreviewForm : public QWidget {
    Q_OBJECT
public:
    TPreviewForm();
};

} // namespace rq7
