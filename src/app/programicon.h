#pragma once
// The program's icon, drawn rather than stored: a pressure gauge.
#include <QIcon>
#include <QPixmap>

namespace rq7 {

QPixmap programIconPixmap(int size);
QIcon programIcon();

} // namespace rq7
