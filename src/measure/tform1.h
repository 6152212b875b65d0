#pragma once
// The main window: Measurement, Menu setup and Datalogger tabs.
#include <QMainWindow>

namespace rq7 {

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    TForm1();
};

} // namespace rq7
