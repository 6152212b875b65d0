#pragma once
#include <QString>

class QWidget;

namespace rq7 {

// Applies the bounds stored in name (in "\ini") to window, if it reads.
void LoadWindowPos(const QString &name, QWidget *window);
// Stores window's bounds in name (in "\ini"); nothing when window is null.
void SaveWindowPos(const QString &name, const QWidget *window);

} // namespace rq7
