#include "logger/loggerworker.h"

#include "app/plainwindow.h"

#include <QTimer>

namespace rq7 {

TMEMOForm::TMEMOForm()
{
    setUpWindow(this, QStringLiteral("MEMOForm"), QStringLiteral(""), 0, 0);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(250);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    Timer3->setInterval(1);
}

void TMEMOForm::stopTransferTimers()
{
    for (QTimer *t : {Timer1, Timer2, Timer3})
        t->stop();
}

} // namespace rq7
