#pragma once
// The COM port window: port choice and the search for the device.
#include <QWidget>

namespace rq7 {

class TRSForm : public QWidget {
    Q_OBJECT
public:
    TRSForm();
};

} // namespace rq7
