/*
 * Keeps the window slots and their creation order in file-local globals that createWindows fills.
 */
#include "app/windowset.h"

namespace rq7 {
namespace {
Windows g_windows;
QList<QWidget *> g_order;
} // namespace

const Windows &windows() { return g_windows; }
QList<QWidget *> windowSet() { return g_order; }

Windows &windowSlots() { return g_windows; }

void addToWindowSet(QWidget *w) { g_order << w; }

} // namespace rq7
