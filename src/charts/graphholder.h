#pragma once
// Never shown: holds the chart picture the print routines read back.
#include <QWidget>

class QLabel;

namespace rq7 {

class TGraphForm : public QWidget {
    Q_OBJECT
public:
    TGraphForm();

    QLabel *Image1 = nullptr; // takes the size of the picture loaded into it
    void holdPicture(const QImage &picture);
};

} // namespace rq7
