#include "app/windowset.h"

#include "app/startwindow.h"
#include "charts/aboutwindow.h"
#include "charts/transientchartwindow.h"
#include "charts/currentchartwindow.h"
#include "charts/graphholder.h"
#include "charts/previewwindow.h"
#include "langtool/languagetoolwindow.h"
#include "link/comwindow.h"
#include "logger/loggerworker.h"
#include "measure/mainwindow.h"
#include "menusetup/menuworker.h"
#include "tables/transienttablewindow.h"
#include "tables/currenttablewindow.h"

#include "link/exchange.h"
#include "measure/measurementpoll.h"

#include <QTimer>

namespace rq7 {
namespace {
Windows g_windows;
QList<QWidget *> g_order;

template <class T> T *make(T *&slot)
{
    slot = new T();
    g_order << slot;
    return slot;
}
} // namespace

const Windows &windows() { return g_windows; }
QList<QWidget *> windowSet() { return g_order; }

void createWindows()
{
    if (!g_order.isEmpty())
        return;
    Windows &w = g_windows;
    make(w.Form0);
    make(w.Form1);
    make(w.RSForm);
    make(w.TABLE1Form);
    make(w.MENUForm);
    make(w.MEMOForm);
    make(w.AboutBox);
    make(w.GForm1);
    make(w.GForm2);
    make(w.TABLE2Form);
    make(w.GraphForm);
    make(w.PreviewForm);
    make(w.Form2);
    w.MENUForm->setPage(w.Form1->menuPage);
    Exchange::stopAllHook = StopTransferTimers;
    w.Form0->startIntro();
}

} // namespace rq7

namespace rq7 {

void StopTransferTimers()
{
    const Windows &w = g_windows;
    if (w.MENUForm)
        w.MENUForm->stopTransferTimers();
    if (w.MEMOForm)
        w.MEMOForm->stopTransferTimers();
    if (w.Form0)
        w.Form0->stopTransferTimers();
    if (w.Form1)
        w.Form1->stopTransferTimers();
}

} // namespace rq7
