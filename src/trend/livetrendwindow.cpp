/*
 * Builds the live trend window and the plot widget inside it. TrendPlot paints the feed's store
 * through paintTrend over a TrendView it is handed. It also turns the mouse column into a text of
 * the nearest frame's values and emits that as hovered, which the Cursor label shows.
 * LiveTrendWindow owns the view's time range. refresh runs on the one-second timer while the
 * window is shown and on each changed signal from the feed; it rewrites the status line and,
 * unless paused or hidden, moves the view's end to clock() with its start one span earlier. The
 * Record button starts or stops the feed's recorder, and a recording that stops by itself comes
 * back through recordingStopped with its message.
 */
#include "trend/livetrendwindow.h"

#include "app/hover.h"
#include "app/messages.h"
#include "app/plainwindow.h"
#include "app/prompt.h"
#include "app/windowpos.h"
#include "trend/trendfeed.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <chrono>

namespace rq7 {
namespace {

const char kPosFile[] = "rq7cfg13.pos";
// An index into kSpanMinutes {1, 5, 15, 60}, so 1 picks 5 minutes.
const int kDefaultSpan = 1; // index of 5 minutes

} // namespace

// Static and replaceable; this file reads clock for the view's end and for the suggested file
// name.
std::function<qint64()> LiveTrendWindow::clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
std::function<qint64()> LiveTrendWindow::steadyClock = [] {
    return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
};

TrendPlot::TrendPlot(const TrendStore &store, QWidget *parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("TrendPlot"));
    setMouseTracking(true);
    setMinimumSize(300, 160);
    // paintEvent fills its whole rectangle white first, so Qt need not erase the background before
    // it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TrendPlot::setView(const TrendView &v)
{
    m_view = v;
    // A still mouse reads the values now under it, as the curves move on.
    if (m_hoverX >= 0)
        emit hovered(textAt(m_hoverX));
    update();
}

void TrendPlot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    paintTrend(p, rect(), m_store, m_view);
    const QRect plot = trendPlotRect(rect(), m_store, m_view, fontMetrics());
    // The dashed line is drawn only strictly inside the plot, so it never covers the border;
    // m_hoverX of -1 always falls outside.
    if (m_hoverX > plot.left() && m_hoverX < plot.right()) {
        p.setPen(QPen(Qt::gray, 0, Qt::DashLine));
        p.drawLine(m_hoverX, plot.top() + 1, m_hoverX, plot.bottom() - 1);
    }
}

QString TrendPlot::textAt(int x) const
{
    const QRect plot = trendPlotRect(rect(), m_store, m_view, fontMetrics());
    // Empty outside the plot or for a view with no span. Otherwise trendTimeAt maps the column
    // linearly: with a 600 px plot over 5 minutes, 300 px right of its left edge reads from +
    // 150000 ms.
    if (x < plot.left() || x > plot.right() || m_view.to <= m_view.from)
        return {};
    const std::optional<TrendFrame> f = m_store.nearest(trendTimeAt(plot, m_view, x), kTrendGapMs);
    if (!f)
        return {};
    QStringList parts{QDateTime::fromMSecsSinceEpoch(f->time).toString(QStringLiteral("hh:mm:ss"))};
    for (int s = 0; s < kTrendSlots; ++s) {
        // A slot that is absent from the frame or hidden in the view adds nothing; a present slot
        // without a value shows "--".
        if (!f->present[s] || !m_view.show[s])
            continue;
        const QString value = f->has[s] ? QString::number(f->value[s], 'g', 6) : QStringLiteral("--");
        // trimmed drops the trailing space when the unit is empty.
        parts << QStringLiteral("%1 %2 %3").arg(f->name[s], value, f->unit[s]).trimmed();
    }
    return parts.join(QStringLiteral("   "));
}

void TrendPlot::mouseMoveEvent(QMouseEvent *event)
{
    m_hoverX = int(event->position().x());
    update();
    emit hovered(textAt(m_hoverX));
}

void TrendPlot::leaveEvent(QEvent *)
{
    m_hoverX = -1;
    update();
    emit hovered(QString());
}

LiveTrendWindow::LiveTrendWindow(TrendFeed &feed) : m_feed(feed)
{
    setUpWindow(this, QStringLiteral("LiveTrend"), Msg("LiveTrend"), 900, 480);
    Span = new QComboBox(this);
    Span->setObjectName(QStringLiteral("Span"));
    Span->setSizeAdjustPolicy(QComboBox::AdjustToContents); // the other language's texts are longer
    Pause = new QPushButton(this);
    Pause->setObjectName(QStringLiteral("Pause"));
    Pause->setCheckable(true);
    Record = new QPushButton(this);
    Record->setObjectName(QStringLiteral("Record"));
    Plot = new TrendPlot(feed.store(), this);
    Cursor = new QLabel(this);
    Cursor->setObjectName(QStringLiteral("Cursor"));
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setWordWrap(true);
    Status->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *bar = new QHBoxLayout;
    bar->addWidget(Span);
    bar->addWidget(Pause);
    bar->addWidget(Record);
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(Plot, 1);
    layout->addWidget(Cursor);
    layout->addWidget(Status);
    // reword fills the box first; choosing the index afterwards changes it and emits
    // currentIndexChanged, so the span lambda below sets the first view.
    reword();
    Span->setCurrentIndex(kDefaultSpan);

    m_tick = new QTimer(this);
    m_tick->setInterval(1000);
    connect(m_tick, &QTimer::timeout, this, &LiveTrendWindow::refresh);
    // Each new frame refreshes at once, without waiting for the next tick.
    connect(&feed, &TrendFeed::changed, this, &LiveTrendWindow::refresh);
    // Queued: the box waits until the frame's handler has returned, so the
    // poll and the curves go on while it is open.
    connect(&feed, &TrendFeed::recordingStopped, this, &LiveTrendWindow::recordingStopped, Qt::QueuedConnection);
    connect(Span, &QComboBox::currentIndexChanged, this, [this] {
        // A paused view keeps its end and shows the new span before it.
        TrendView v = Plot->view();
        // qMax guards index -1 of an empty box. Index 2 gives 15 × 60000 = 900000 ms.
        const qint64 span = qint64(kSpanMinutes[qMax(0, Span->currentIndex())]) * 60000;
        if (!Pause->isChecked())
            v.to = clock();
        v.from = v.to - span;
        Plot->setView(v);
    });
    // Unpausing refreshes, and that jumps the view's end to now.
    connect(Pause, &QPushButton::toggled, this, &LiveTrendWindow::refresh);
    connect(Record, &QPushButton::clicked, this, &LiveTrendWindow::RecordClick);
    connect(Plot, &TrendPlot::hovered, Cursor, &QLabel::setText);
    auto *hover = new HoverGroup(this, false);
    for (QWidget *b : {static_cast<QWidget *>(Pause), static_cast<QWidget *>(Record)})
        hover->addButton(b);
    hover->addSurface(this);
    hover->addSurface(Plot);

    // The window is centred first; LoadWindowPos may then put it at a saved place.
    centreOnScreen(this);
    LoadWindowPos(QString::fromLatin1(kPosFile), this);
    // The end of the run does not close this window: its place is kept then.
    connect(qApp, &QCoreApplication::aboutToQuit, this,
            [this] { SaveWindowPos(QString::fromLatin1(kPosFile), this); });
    refresh();
}

void LiveTrendWindow::reword()
{
    setWindowTitle(Msg("LiveTrend"));
    // The chosen span survives the refill. With signals blocked, clear and addItem do not move the
    // view.
    const int current = Span->currentIndex();
    Span->blockSignals(true);
    Span->clear();
    for (int m : kSpanMinutes)
        Span->addItem(Msg("TrendSpan").arg(m));
    Span->setCurrentIndex(current);
    Span->blockSignals(false);
    Pause->setText(Msg("TrendPause"));
    // Rewrites the status line in the new language.
    refresh();
}

void LiveTrendWindow::refresh()
{
    const TrendRecorder &r = m_feed.recorder();
    Record->setText(r.recording() ? Msg("TrendStopRecording") : Msg("TrendRecord"));
    QStringList status;
    // Each part of the status line is added only when it applies; the parts are joined with three
    // spaces.
    if (m_feed.store().size() == 0)
        status << Msg("TrendNoReadings");
    if (Pause->isChecked())
        status << Msg("TrendPaused");
    if (r.recording())
        status << Msg("TrendRecording").arg(QDir::toNativeSeparators(r.path()), QString::number(r.lines()));
    else if (!m_failure.isEmpty())
        status << m_failure;
    else
        status << Msg("TrendNotRecording");
    Status->setText(status.join(QStringLiteral("   ")));
    // Paused: the axis stands and new points wait; a hidden window draws nothing.
    if (Pause->isChecked() || !isVisible())
        return;
    TrendView v = Plot->view();
    v.to = clock();
    // Same arithmetic as the span lambda, but the end is always now here.
    v.from = v.to - qint64(kSpanMinutes[qMax(0, Span->currentIndex())]) * 60000;
    Plot->setView(v);
}

void LiveTrendWindow::RecordClick()
{
    TrendRecorder &r = m_feed.recorder();
    if (r.recording())
        r.stop();
    else
        startRecording();
    // Updates the button's text and the status line to the recorder's new state.
    refresh();
}

void LiveTrendWindow::startRecording()
{
    PromptOwner owner(this);
    FileRequest request;
    request.save = true;
    request.title = Msg("TrendRecordTitle");
    request.filter = Msg("TrendRecordFilter");
    request.defaultSuffix = QStringLiteral("csv");
    // The suggested name carries the wall clock's local date and time down to the minute.
    request.initialName = QDateTime::fromMSecsSinceEpoch(clock()).toString(QStringLiteral("'trend-'yyyyMMdd-hhmm'.csv'"));
    const QString path = prompt().chooseFile(request);
    // An empty path means no file was chosen.
    if (path.isEmpty())
        return;
    if (!mayOverwrite(path))
        return;
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QString error;
    // Cleared before start so that a success shows the recording and not an older failure.
    m_failure.clear();
    if (!m_feed.recorder().start(path, &error)) {
        // Kept for the status line, which RecordClick's refresh then shows.
        m_failure = Msg("TrendRecordFailed").arg(shown, error);
        prompt().message(m_failure, windowTitle(), Icon::Warning, Buttons::Ok);
    }
}

void LiveTrendWindow::recordingStopped(const QString &message)
{
    // Set before refresh so the status line names the reason while the box is open.
    m_failure = message;
    refresh();
    PromptOwner owner(this);
    prompt().message(message, windowTitle(), Icon::Warning, Buttons::Ok);
}

void LiveTrendWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The timer runs only while the window is shown; refresh brings the view up to now at once.
    m_tick->start();
    refresh();
}

void LiveTrendWindow::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_tick->stop();
    // The position is saved on each hide as well as on quit.
    SaveWindowPos(QString::fromLatin1(kPosFile), this);
}

} // namespace rq7
