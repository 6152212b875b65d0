#pragma once
// The current data table window.
#include <QWidget>

namespace rq7 {

class TTABLE2Form : public QWidget {
    Q_OBJECT
public:
    TTABLE2Form();
};

} // namespace rq7
