#pragma once
// The live trend window: the poll's readings of the last minutes as curves,
// the values under the mouse, and the CSV recording started and stopped
// here. The feed lives for the whole run, so the store fills and a
// recording goes on while this window is closed.
#include "trend/trendpaint.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace rq7 {

class TrendFeed;

// The curves: paintTrend over the view the window gives it.
class TrendPlot : public QWidget {
    Q_OBJECT
public:
    TrendPlot(const TrendStore &store, QWidget *parent);
    void setView(const TrendView &v);
    const TrendView &view() const { return m_view; }
    // "hh:mm:ss  P1 12.3 bar  ..." of the frame nearest to x; empty outside
    // the plot or where no frame is near.
    QString textAt(int x) const;

signals:
    void hovered(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    const TrendStore &m_store;
    TrendView m_view;
    int m_hoverX = -1; // the mouse's column over the plot, -1 when away
};

class LiveTrendWindow : public QWidget {
    Q_OBJECT
public:
    explicit LiveTrendWindow(TrendFeed &feed);

    // Wall clock in ms since the epoch, for the frames' times and the view,
    // and a monotonic clock in ms that orders the frames; tests replace them.
    static std::function<qint64()> clock;
    static std::function<qint64()> steadyClock;
    static constexpr int kSpanMinutes[4] = {1, 5, 15, 60};

    QComboBox *Span = nullptr;
    QPushButton *Pause = nullptr;
    QPushButton *Record = nullptr;
    TrendPlot *Plot = nullptr;
    QLabel *Cursor = nullptr; // the values under the mouse
    QLabel *Status = nullptr;

    // The texts again, in the language applied.
    void reword();

public slots:
    void RecordClick();
    // The status line and, unless paused, the view up to now.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void startRecording();
    void recordingStopped(const QString &message);
    TrendFeed &m_feed;
    QTimer *m_tick = nullptr; // moves the time axis while no frame comes
    QString m_failure;        // why the last recording stopped
};

} // namespace rq7
