/*
 * Builds the fixed-size start window and drives start-up with two timers. Timer1 ticks every 100
 * ms: tick 1 shows the intro picture, tick 2 runs the language loader, and tick 30 hides this
 * window, shows the main window and starts Timer2. Timer2 runs the automatic port search every 2 s
 * through the neighbours callbacks. The hidden labels made in the constructor carry the message
 * captions, which setCaption keeps in step with the message table.
 */
#include "app/startwindow.h"

#include "app/messages.h"
#include "app/windowset.h"
#include "app/workdir.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QTimer>

namespace rq7 {

// Static, so it can be set before any start window exists. When it is empty, tick 2 does nothing.
std::function<void(int)> TForm0::languageLoader;

namespace {

// At 100 ms per tick, 30 ticks keep the intro up for about three seconds.
constexpr int kIntroTicks = 30;
// SearchCount is raised before each search and the timer restarts only while it is at most 200, so
// at most 201 searches run.
constexpr int kMaxSearches = 201;

} // namespace

TForm0::TForm0()
{
    setObjectName(QStringLiteral("Form0"));
    setWindowTitle(QStringLiteral("RQ7CFG Software for RQ7100"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(693, 616);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(166, 202, 240)); // sky blue
    setPalette(pal);
    // The size is fixed just above, so rect() already gives the final size for centring.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setAccessibleDescription(QStringLiteral("intro picture"));

    int count = 0;
    const MessageLabel *labels = messageLabels(&count);
    for (int i = 0; i < count; ++i) {
        // Each label is named after its message, which is how setCaption finds it.
        auto *l = new QLabel(Msg(labels[i].name), this);
        l->setObjectName(QString::fromLatin1(labels[i].name));
        l->hide();
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TForm0::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(2000);
    connect(Timer2, &QTimer::timeout, this, &TForm0::Timer2Timer);

    setWorkDir(QDir::currentPath());
    hide();
}

void TForm0::startIntro() { Timer1->start(); }

void TForm0::closeEvent(QCloseEvent *event) { event->ignore(); }

void TForm0::stopTransferTimers()
{
    Timer1->stop();
    Timer2->stop();
}

QString TForm0::caption(const QString &label) const
{
    return isMessageLabel(label) ? Msg(label.toLatin1().constData()) : QString();
}

bool TForm0::setCaption(const QString &label, const QString &text)
{
    // The table is checked and updated first, so an unknown name changes neither the table nor a
    // label.
    if (!setMessageCaption(label, text))
        return false;
    if (QLabel *l = findChild<QLabel *>(label, Qt::FindDirectChildrenOnly))
        l->setText(text);
    return true;
}

void TForm0::showIntroPicture()
{
    Image1->setGeometry(0, 0, width() - 20, height() - 20);
    EnterWorkSubdir(QString());
    const QString name = QStringLiteral("rq7intro.jpg");
    if (QFileInfo::exists(name)) {
        // Always the JPEG decoder, whatever the bytes claim to be; a file that
        // does not decode leaves the window without picture.
        QImageReader reader(name, "jpeg");
        // The reader is told to use JPEG, whatever the file's bytes say it is.
        reader.setDecideFormatFromContent(false);
        const QImage img = reader.read();
        if (!img.isNull())
            Image1->setPixmap(QPixmap::fromImage(img));
    }
    show();
}

void TForm0::Timer1Timer()
{
    ++StartCount;
    // During ticks 1 to 9 every other window of the set is hidden again, so none shows during the
    // intro's first 900 ms.
    if (StartCount < 10) {
        for (QWidget *w : windowSet())
            if (w != this)
                w->hide();
    }
    if (StartCount == 1)
        showIntroPicture();
    else if (StartCount == 2) {
        if (languageLoader)
            languageLoader(1);
    } else if (StartCount == kIntroTicks) {
        hide();
        if (neighbours.mainWindow)
            neighbours.mainWindow->show();
        // Stopping Timer1 here means StartCount never passes 30, so this branch runs once.
        Timer1->stop();
        Timer2->start();
    }
}

void TForm0::Timer2Timer()
{
    QWidget *rs = neighbours.portWindow;
    // Without a port window or search callback, the tick returns and Timer2 keeps firing.
    if (!rs || !neighbours.findDevice)
        return;
    if (neighbours.searchStopped && neighbours.searchStopped()) {
        Timer2->stop(); // the automatic search ends for good
        return;
    }
    ++SearchCount;
    // Stopped before the search, so no tick fires again while findDevice runs; it is restarted
    // below only after a failure.
    Timer2->stop();
    // On success the port window is hidden, polling starts, and Timer2 stays stopped.
    if (neighbours.findDevice()) {
        rs->hide();
        if (neighbours.startPoll)
            neighbours.startPoll();
        return;
    }
    // The first failure is silent; the second brings up the port choice.
    if (SearchCount == 2)
        rs->show();
    // At SearchCount 201 this check fails and the automatic search ends.
    if (SearchCount <= kMaxSearches - 1)
        Timer2->start();
}

} // namespace rq7
