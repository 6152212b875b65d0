#pragma once
// A page's status label that also tells when a transfer waits for a silent
// device: the waiting text with its seconds while the exchange says so, and
// the label's own text again once the device answers or the transfer ends.
// The page's own texts go through show(), so one that comes during a wait
// is the one shown after it; one set on the label directly meanwhile is
// taken as well, at the next second.
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;

namespace rq7 {

class Exchange;

class StatusLine : public QObject {
    Q_OBJECT
public:
    StatusLine(QLabel *label, QObject *parent);
    // Tells the waits of e (several exchanges may share the line; one runs
    // at a time).
    void follow(const Exchange *e);
    // A status text of the page: shown now, or when the wait is over.
    void show(const QString &text);
    bool waiting() const { return m_waiting; }

private:
    void onWaiting(int seconds);
    QPointer<QLabel> m_label;
    QString m_text;  // what the label shows when no wait is told
    QString m_shown; // the waiting text last put on the label
    bool m_waiting = false;
};

} // namespace rq7
