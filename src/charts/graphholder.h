#pragma once
// Never shown: holds the pictures the print routines build.
#include <QWidget>

namespace rq7 {

class TGraphForm : public QWidget {
    Q_OBJECT
public:
    TGraphForm();
};

} // namespace rq7
