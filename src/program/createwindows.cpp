// The one place that knows every window class: builds the window set in its
// order and connects the windows that work together, so the subsystems need
// not include one another the other way round.
#include "app/printing.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "program/applylanguage.h"
#include "program/livetrend.h"
#include "program/valuelabels.h"
#include "charts/aboutwindow.h"
#include "charts/currentchartwindow.h"
#include "charts/graphholder.h"
#include "charts/previewwindow.h"
#include "charts/transientchartwindow.h"
#include "langtool/languagedownload.h"
#include "langtool/languagetoolwindow.h"
#include "link/comwindow.h"
#include "link/exchange.h"
#include "logger/loggerworker.h"
#include "measure/mainwindow.h"
#include "menusetup/menuworker.h"
#include "tables/currenttablewindow.h"
#include "tables/transienttablewindow.h"

#include <QCheckBox>
#include <QLineEdit>

namespace rq7 {
namespace {

template <class T> T *make(T *&slot)
{
    slot = new T();
    addToWindowSet(slot);
    return slot;
}

} // namespace

void createWindows()
{
    if (!windowSet().isEmpty())
        return;
    Windows &w = windowSlots();
    make(w.Form0);
    make(w.Form1);
    connectLiveTrend(*w.Form1);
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
    LoggerControls logger;
    logger.Label1 = w.Form1->Label1;
    logger.Label2 = w.Form1->Label2;
    logger.Stoped = w.Form1->Stoped;
    logger.Fast = w.Form1->Fast;
    logger.Progress = w.Form1->Progress;
    logger.Record = w.Form1->Record;
    logger.TBE = w.Form1->TBE;
    for (QLabel *image : w.Form1->Image)
        logger.Image << image;
    w.MEMOForm->setControls(logger);
    TForm0::Neighbours &n = w.Form0->neighbours;
    n.mainWindow = w.Form1;
    n.portWindow = w.RSForm;
    n.searchStopped = [rs = w.RSForm] { return rs->stopTicked(); };
    n.findDevice = [rs = w.RSForm] { return rs->ComFind(); };
    n.startPoll = [main = w.Form1] { main->startPoll(); };
    TGForm1 *chart = w.GForm1;
    QObject::connect(w.TABLE1Form, &TTABLE1Form::chartFilled, chart, &TGForm1::showChart);
    QObject::connect(w.TABLE1Form, &TTABLE1Form::chartCleared, chart, &TGForm1::clearPoints);
    QObject::connect(w.TABLE1Form, &TTABLE1Form::titleChanged, chart->Edit1, &QLineEdit::setText);
    QObject::connect(w.TABLE1Form, &TTABLE1Form::chartWanted, chart,
                     [chart, table = w.TABLE1Form] { chart->bringUp(*table); });
    TGForm2 *chart2 = w.GForm2;
    chart2->setTable(&w.TABLE2Form->table());
    // The export's chart shows the channels the chart window shows.
    w.TABLE2Form->chartColumns = [chart2] {
        QList<int> columns;
        for (int k = 0; k < kChannels; ++k)
            if (chart2->Graph[k]->isChecked())
                columns << k + 3;
        return columns;
    };
    // The chart is drawn a moment later: the table is on the screen first,
    // and a large table's reading and drawing never hold the window together.
    QObject::connect(w.TABLE2Form, &TTABLE2Form::chartRefill, chart2, &TGForm2::refillSoon);
    QObject::connect(w.TABLE2Form, &TTABLE2Form::chartHideWanted, chart2, &QWidget::hide, Qt::QueuedConnection);
    QObject::connect(w.TABLE2Form, &TTABLE2Form::titleChanged, chart2->Edit1, &QLineEdit::setText);
    QObject::connect(
        w.TABLE2Form, &TTABLE2Form::chartWanted, chart2, [chart2, table = w.TABLE2Form] { chart2->bringUp(*table); },
        Qt::QueuedConnection);
    TPreviewForm *preview = w.PreviewForm;
    previewHooks().show = [preview](const QImage &page) { preview->showPage(page); };
    previewHooks().visible = [preview] { return preview->isVisible(); };
    previewHooks().hide = [preview] { preview->hide(); };
    Exchange::stopAllHook = StopTransferTimers;
    // What the value labels show now is no value yet.
    noteBuiltTexts();
    giveStatusLinesTheirWords();
    // Tests may have put their own in first.
    if (!TForm0::languageLoader)
        TForm0::languageLoader = ApplyLanguage;
    // Only now may the intro run: its end needs the whole set.
    w.Form0->startIntro();
}

void StopTransferTimers()
{
    const Windows &w = windows();
    if (w.MENUForm)
        w.MENUForm->stopTransferTimers();
    if (w.MEMOForm)
        w.MEMOForm->stopTransferTimers();
    if (w.Form0)
        w.Form0->stopTransferTimers();
    if (w.Form1)
        w.Form1->stopTransferTimers();
    // The port carries one exchange at a time: a language download, still
    // going or given up, ends and leaves the device measuring.
    if (w.Form2)
        w.Form2->download->end();
}

} // namespace rq7
