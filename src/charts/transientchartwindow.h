#pragma once
// The transient chart window.
#include <QWidget>

namespace rq7 {

class TGForm1 : public QWidget {
    Q_OBJECT
public:
    TGForm1();
};

} // namespace rq7
