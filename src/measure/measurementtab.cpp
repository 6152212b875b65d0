// The Measurement tab: the five displays with their sensor names, the
// contrast slider, Process, the circles and the Live trend button; the
// poll's frames shown, and the displays dimmed once their reading is old.
#include "measure/mainwindow.h"

#include "app/circle.h"
#include "app/hover.h"
#include "app/messages.h"
#include "app/settingsfiles.h"
#include "app/windowset.h"
#include "link/comlink.h"
#include "link/comwindow.h"
#include "measure/measframe.h"
#include "measure/measurementpoll.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace rq7 {

// Worked numbers: the default p = 32 gives text (51,83,51) on a (153,223,102) background. p = 210
// gives text (51,5,52) on (153,45,102). A p outside 0..255 is clamped first.
DisplayColours contrastColours(int p)
{
    p = qBound(0, p, 255);
    // Adding p * 256 to a 24-bit colour number (red low, blue high): past 204
    // the text's green overflows into its blue byte.
    const QColor text = p <= 204 ? QColor(51, 51 + p, 51) : QColor(51, p - 205, 52);
    return {text, QColor(153, 255 - p, 102)};
}

namespace {

void setDisplayColours(QLabel *display, const QColor &text, const QColor &background)
{
    // Each call replaces the label's whole style sheet, with both colours in #rrggbb form.
    display->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; }").arg(text.name(), background.name()));
}

// These are indexed like Display[0..4]. showReadingAge puts them back once the reading is no
// longer old.
const char *const kDisplayDescriptions[5] = {"channel 1 display, top left", "channel 2 display, bottom left",
                                             "channel 3 display, top right", "channel 4 display, bottom right",
                                             "large single channel display"};

} // namespace

void TForm1::buildMeasurementTab()
{
    // Indices 0 to 3 are the four small displays and index 4 is the large one. Their object names
    // use the numbers 1 to 4 and 10.
    static const int numbers[5] = {1, 2, 3, 4, 10};
    for (int i = 0; i < 5; ++i) {
        const int n = numbers[i];
        const bool large = i == 4;
        Panel[i] = makePanel(XPanel1, QStringLiteral("Panel%1").arg(n).toLatin1().constData());
        Panel[i]->setStyleSheet(QStringLiteral("QFrame#Panel%1 { background-color: black; }").arg(n));
        Nameprocess[i] = new QLabel(QStringLiteral("No Sensor"), Panel[i]);
        Nameprocess[i]->setObjectName(QStringLiteral("Nameprocess%1").arg(n));
        QFont lf(QStringLiteral("Arial"));
        lf.setBold(true);
        lf.setPixelSize(19);
        Nameprocess[i]->setFont(lf);
        Nameprocess[i]->setStyleSheet(QStringLiteral("color: silver; background-color: black;"));
        Shape[i] = new QFrame(Panel[i]);
        Shape[i]->setObjectName(QStringLiteral("Shape%1").arg(n));
        Shape[i]->setStyleSheet(
            QStringLiteral("QFrame#Shape%1 { border: 2px solid gray; border-radius: 12px; background: transparent; }").arg(n));
        Display[i] = new QLabel(large ? QStringLiteral("--  --  --  ") : QStringLiteral(" --  --  --  -- "), Panel[i]);
        Display[i]->setObjectName(QStringLiteral("Display%1").arg(n));
        Display[i]->setAccessibleDescription(QString::fromLatin1(kDisplayDescriptions[i]));
        QFont df(QStringLiteral("Arial"));
        df.setBold(true);
        df.setPixelSize(large ? 187 : 67);
        Display[i]->setFont(df);
        Display[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The display sits inside its frame with an equal margin on each side. On a small panel
        // the frame spans 5..385 and the display 15..375, a 10 px margin. On the large panel they
        // span 5..775 and 25..755, a 20 px margin. resetDisplayWidths keeps these margins.
        if (large) {
            Nameprocess[i]->setGeometry(10, 6, 760, 22);
            Shape[i]->setGeometry(5, 32, 770, 292);
            Display[i]->setGeometry(25, 42, 730, 272);
        } else {
            Nameprocess[i]->setGeometry(10, 6, 370, 22);
            Shape[i]->setGeometry(5, 32, 380, 123);
            Display[i]->setGeometry(15, 40, 360, 107);
        }
    }

    Panel5 = makePanel(XPanel1, "Panel5");
    Kontrast = new QSlider(Qt::Vertical, Panel5);
    Kontrast->setObjectName(QStringLiteral("Kontrast"));
    Kontrast->setRange(0, 255);
    Kontrast->setValue(32);
    Kontrast->setInvertedAppearance(true); // 0 at the top, as designed
    Kontrast->setGeometry(30, 10, 30, 200);
    Kontrast->setAccessibleDescription(QStringLiteral("display contrast"));
    Process = new QCheckBox(QStringLiteral("Process         "), Panel5);
    Process->setObjectName(QStringLiteral("Process"));
    Process->setChecked(true);
    Process->setGeometry(1, 220, 88, 24);
    // Both circles start hidden, and only an echo state change shows one of them.
    Shape5 = new Circle(QColor(255, 0, 0), Panel5, true);
    Shape5->setObjectName(QStringLiteral("Shape5"));
    Shape5->setAccessibleDescription(QStringLiteral("red circle: the device does not answer; press to search"));
    Shape6 = new Circle(QColor(0, 255, 0), Panel5, true);
    Shape6->setObjectName(QStringLiteral("Shape6"));
    Shape6->setAccessibleDescription(QStringLiteral("green circle: the device answers; press to search again"));
    for (Circle *c : {Shape5, Shape6}) {
        c->setGeometry(28, 262, 34, 34);
        c->hide();
        connect(c, &Circle::pressed, this, &TForm1::ShapeMouseDown);
    }
    Label10 = new QLabel(QStringLiteral("No Echo"), Panel5);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->hide();

    hoverProcess = new HoverGroup(this, false);
    hoverProcess->addButton(Process);
    hoverProcess->addSurface(Panel5);

    // The circles follow the link's echo state, as the COM window's do.
    connect(&link(), &ComLink::echoChanged, this, [this](EchoState s) {
        Shape5->setVisible(s == EchoState::NoEcho);
        Shape6->setVisible(s == EchoState::Echo);
    });
}

// Each width is the frame width minus 20 for a small panel or minus 40 for the large one, which
// keeps the margins set when the tab was built. The height is left as it is.
void TForm1::resetDisplayWidths()
{
    for (int i = 0; i < 5; ++i)
        Display[i]->resize(Shape[i]->width() - (i == 4 ? 40 : 20), Display[i]->height());
}

void TForm1::ProcessClick()
{
    if (!ComHandle())
        ComOpen();
    // With no port even after trying to open it, the RS window is shown, the poll stops and
    // Process is unchecked, so the box does not stay checked while nothing is polled.
    if (!ComHandle()) {
        if (TRSForm *rs = windows().RSForm)
            rs->setVisible(true);
        poll->stop();
        Process->setChecked(false);
        return;
    }
    // Pending output and input are aborted and the phase is set to 0, whether the box was just
    // checked or unchecked. The poll's next request therefore starts fresh.
    ComPurge(PurgeTxAbort | PurgeRxAbort);
    poll->setPollPhase(0);
    // The displays are cleared only when polling starts, so stopping leaves the last values on
    // them.
    if (Process->isChecked()) {
        for (QLabel *d : Display)
            d->clear();
        resetDisplayWidths();
    }
    poll->run(Process->isChecked());
}

// The reading age is checked on every tick, so the displays dim even while no frame comes in.
void TForm1::Timer1Timer()
{
    poll->tick();
    showReadingAge();
}

void TForm1::startPoll()
{
    Process->setChecked(true);
    poll->run(true);
}

void TForm1::pollChosenPort()
{
    // Nothing happens unless polling is on and a port is open.
    if (!Process->isChecked() || !ComHandle())
        return;
    // A new port: nothing of the old one's reply is waited for.
    ComPurge(PurgeTxAbort | PurgeRxAbort);
    // Found silent: its answers count down to the green circle as after a
    // long silence (the count a fresh port starts from never gets there).
    if (link().echo == EchoState::NoEcho)
        link().NoEchoCount = kNoEchoLimit + 1;
    poll->setPollPhase(0);
    poll->run(true);
}

void TForm1::showFrame(const QByteArray &reply)
{
    const FrameView v = viewOfFrame(decodeMeasFrame(reply), Msg("Msg21"), Msg("Msg22"));
    // An ignored layout letter leaves the panels, the displays and the reading age untouched.
    if (v.layout == PanelLayout::Ignored)
        return;
    const bool four = v.layout == PanelLayout::Four;
    for (int i = 0; i < 4; ++i)
        Panel[i]->setVisible(four);
    Panel[4]->setVisible(!four);
    const int count = four ? 4 : 1;
    for (int k = 0; k < count; ++k) {
        // In the One layout, view panel 0 goes to the large Display[4].
        const int i = four ? k : 4;
        Display[i]->setText(v.panel[k].display);
        if (v.panel[k].labelChanged)
            Nameprocess[i]->setText(v.panel[k].label);
        Display[i]->resize(Shape[i]->width() - (four ? 20 : 40), Display[i]->height());
    }
    // Two clocks are recorded: the link's clock for the age and the time of day for the hint text.
    m_readingAge.frameShown(link().now(), QTime::currentTime());
    showReadingAge();
}

void TForm1::showReadingAge(bool force)
{
    const qint64 now = link().now();
    const bool old = m_readingAge.isOld(now);
    const QString hint = m_readingAge.hint(now);
    // Style sheets are dear to apply: only when something changed.
    if (!force && old == m_displaysOld && hint == m_displayHint)
        return;
    m_displaysOld = old;
    m_displayHint = hint;
    // The dimmed grey comes from the current background on each call, so it follows the contrast
    // slider.
    const int grey = dimmedGrey(m_liveBackground.red(), m_liveBackground.green(), m_liveBackground.blue());
    const QColor text = old ? QColor(grey, grey, grey) : m_liveText;
    for (int i = 0; i < 5; ++i) {
        setDisplayColours(Display[i], text, m_liveBackground);
        Display[i]->setToolTip(hint);
        Display[i]->setAccessibleDescription(old ? hint : QString::fromLatin1(kDisplayDescriptions[i]));
    }
}

void TForm1::KontrastChange()
{
    const DisplayColours c = contrastColours(Kontrast->value());
    m_liveText = c.text;
    m_liveBackground = c.background;
    // force is needed here, because a contrast change alters neither the old flag nor the hint.
    showReadingAge(true);
    resetDisplayWidths();
    writeContrast(Kontrast->value());
}

void TForm1::ShapeMouseDown()
{
    // Polling stops first. It starts again only if the RS window's new search succeeds.
    Process->setChecked(false);
    poll->stop();
    TRSForm *rs = windows().RSForm;
    if (!rs)
        return;
    if (rs->searchAgain()) {
        link().NoEchoCount = 0;
        ShowEcho();
        startPoll();
    }
}

// This uses hoverProcess, so it must run after buildMeasurementTab has created that group.
void TForm1::buildLiveTrendButton()
{
    // Under the circles, where nothing of the panel moves.
    LiveTrendButton = new QPushButton(Panel5);
    LiveTrendButton->setObjectName(QStringLiteral("LiveTrendButton"));
    LiveTrendButton->setGeometry(3, 298, 84, 20);
    hoverProcess->addButton(LiveTrendButton);
    connect(LiveTrendButton, &QPushButton::clicked, this, &TForm1::LiveTrendClick);
    rewordLiveTrend();
}

void TForm1::LiveTrendClick()
{
    emit liveTrendWanted();
}

// The menu action is renamed only if it exists. The button must already have been built.
void TForm1::rewordLiveTrend()
{
    if (QAction *a = action(QStringLiteral("LiveTrendItem")))
        a->setText(Msg("LiveTrend"));
    LiveTrendButton->setText(Msg("LiveTrend"));
    LiveTrendButton->setToolTip(Msg("LiveTrend"));
}

} // namespace rq7
