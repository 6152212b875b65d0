#pragma once
// Invisible worker: menu setup transfers and .set files.
#include <QWidget>

namespace rq7 {

class TMENUForm : public QWidget {
    Q_OBJECT
public:
    TMENUForm();
};

} // namespace rq7
