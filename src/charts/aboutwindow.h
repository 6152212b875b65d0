#pragma once
// The About window.
#include <QWidget>

namespace rq7 {

class TAboutBox : public QWidget {
    Q_OBJECT
public:
    TAboutBox();
};

} // namespace rq7
