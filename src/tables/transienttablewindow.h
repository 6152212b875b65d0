#pragma once
// The transient (peak pressure) table window.
#include <QWidget>

namespace rq7 {

class TTABLE1Form : public QWidget {
    Q_OBJECT
public:
    TTABLE1Form();
};

} // namespace rq7
