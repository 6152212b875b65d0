#pragma once
// A page's status label that also tells when a transfer waits for a silent
// device: the waiting text with its seconds while the exchange says so, and
// the page's own text again once the device answers or the transfer ends.
// The page's own texts go through show(), so one that comes during a wait
// is the one shown after it; one set on the label directly meanwhile is
// taken as well, at the next second.
//
// What comes back after a wait is the page's value, not the label's words:
// a text read against the page's forms (message texts with %1, %2 .. for
// the value's parts) is kept as its form and parts and written again in
// the language applied when the wait ends.
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QLabel;

namespace rq7 {

class Exchange;

// shown read against form: the form's text literally, each %n any text;
// the parts by their numbers.
bool readForm(const QString &shown, const QString &form, QMap<int, QString> *parts);
QString fillForm(const QString &form, const QMap<int, QString> &parts);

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
    QLabel *label() const;

    // The shapes of the page's texts with words, in the language applied
    // now; and the text the language file gives the label, which a label
    // without a value of the page shows. Either may be empty.
    std::function<QStringList()> forms;
    std::function<QString()> fileText;
    // A language was applied: a wait told is told in its words, and the
    // value kept for after it is written in them then.
    void reword();

private:
    struct Value {
        bool fileText = false; // the language file's text: no value
        int form = -1;         // the form it was read in; -1: a text without words
        QMap<int, QString> parts;
        QString text;
    };
    Value valueOf(const QString &text) const;
    QString render(const Value &v) const;
    void onWaiting(int seconds);
    QPointer<QLabel> m_label;
    Value m_value;   // what the label shows when no wait is told
    QString m_shown; // the waiting text last put on the label
    int m_seconds = 0;
    bool m_waiting = false;
};

} // namespace rq7
