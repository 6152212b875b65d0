#pragma once
// The current data chart window.
#include <QWidget>

namespace rq7 {

class TGForm2 : public QWidget {
    Q_OBJECT
public:
    TGForm2();
};

} // namespace rq7
