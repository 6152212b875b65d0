#pragma once
// Invisible worker: datalogger record view and upload.
#include <QWidget>

namespace rq7 {

class TMEMOForm : public QWidget {
    Q_OBJECT
public:
    TMEMOForm();
};

} // namespace rq7
