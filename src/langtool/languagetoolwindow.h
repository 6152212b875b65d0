#pragma once
// The language table tool: edits and downloads the device texts.
#include <QWidget>

namespace rq7 {

class TForm2 : public QWidget {
    Q_OBJECT
public:
    TForm2();
};

} // namespace rq7
