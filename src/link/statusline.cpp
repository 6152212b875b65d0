/*
 * Keeps a status label's own value apart from the waiting text laid over it. show() stores the
 * page's text as a Value: the language file's text, a form with its parts, or plain text. It
 * writes that text unless a wait is being told. onWaiting, connected through follow(), puts the
 * waiting text up each second, and on zero seconds writes the kept Value back, rendered through
 * the forms in force then. readForm and fillForm are the two directions of the %n matching that
 * the Value rests on.
 */
#include "link/statusline.h"

#include "app/messages.h"
#include "link/exchange.h"

#include <QLabel>
#include <QRegularExpression>

namespace rq7 {

namespace {

// One shared pattern for single-digit placeholders; "%10" reads as %1 followed by a literal 0.
const QRegularExpression &placeholder()
{
    static const QRegularExpression re(QStringLiteral("%(\\d)"));
    return re;
}

} // namespace

bool readForm(const QString &shown, const QString &form, QMap<int, QString> *parts)
{
    // Literal stretches are escaped and each %n becomes a lazy group, e.g. form "Read %1 of %2"
    // against "Read 3 of 10" gives parts {1:"3", 2:"10"}; a %n repeated keeps its last capture,
    // and entries already in parts stay.
    QString pattern;
    QList<int> numbers;
    qsizetype at = 0;
    for (auto it = placeholder().globalMatch(form); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        pattern += QRegularExpression::escape(form.mid(at, m.capturedStart() - at)) + QStringLiteral("(.*?)");
        numbers << m.captured(1).toInt();
        at = m.capturedEnd();
    }
    pattern += QRegularExpression::escape(form.mid(at));
    // The whole text must match, and DotMatchesEverything lets a part span line breaks.
    const QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                                QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = re.match(shown);
    if (!m.hasMatch())
        return false;
    for (int i = 0; i < numbers.size(); ++i)
        parts->insert(numbers[i], m.captured(i + 1));
    return true;
}

// A number with no part keeps its %n as written: parts {1:"3"} fill "Read %1 of %2" as "Read 3 of
// %2".
QString fillForm(const QString &form, const QMap<int, QString> &parts)
{
    QString out;
    qsizetype at = 0;
    for (auto it = placeholder().globalMatch(form); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += form.mid(at, m.capturedStart() - at);
        out += parts.value(m.captured(1).toInt(), m.captured(0));
        at = m.capturedEnd();
    }
    return out + form.mid(at);
}

StatusLine::StatusLine(QLabel *label, QObject *parent) : QObject(parent), m_label(label)
{
    // The label's text at construction becomes the first value as plain text; no form is read for
    // it yet.
    if (label)
        m_value.text = label->text();
}

QLabel *StatusLine::label() const { return m_label; }

// Several exchanges may connect here; each one's waiting signal lands in onWaiting.
void StatusLine::follow(const Exchange *e) { connect(e, &Exchange::waiting, this, &StatusLine::onWaiting); }

// The language file's text is checked first; otherwise the first non-empty form that reads the
// text, in list order, sets form and parts; with none, form stays -1 and only the text is kept.
StatusLine::Value StatusLine::valueOf(const QString &text) const
{
    Value v;
    v.text = text;
    if (fileText && text == fileText()) {
        v.fileText = true;
        return v;
    }
    const QStringList f = forms ? forms() : QStringList();
    for (int i = 0; i < f.size(); ++i)
        if (!f[i].isEmpty() && readForm(text, f[i], &v.parts)) {
            v.form = i;
            return v;
        }
    return v;
}

QString StatusLine::render(const Value &v) const
{
    // A form index past the current list falls back to the original text, as does a text read in
    // no form.
    if (v.fileText && fileText)
        return fileText();
    if (v.form >= 0) {
        const QStringList f = forms ? forms() : QStringList();
        if (v.form < f.size())
            return fillForm(f[v.form], v.parts);
    }
    return v.text;
}

void StatusLine::show(const QString &text)
{
    // The value is replaced even during a wait, so the text given last is the one written when the
    // wait ends.
    m_value = valueOf(text);
    if (!m_waiting && m_label)
        m_label->setText(text);
}

void StatusLine::reword()
{
    // Outside a wait the label's own text is left alone.
    if (!m_waiting || !m_label)
        return;
    m_shown = Msg("Waiting").arg(m_seconds);
    m_label->setText(m_shown);
}

void StatusLine::onWaiting(int seconds)
{
    // The label is held in a QPointer, so once it is destroyed the signals are ignored.
    if (!m_label)
        return;
    if (seconds > 0) {
        // Whatever the label showed comes back, also a text set on it directly.
        if (!m_waiting || m_label->text() != m_shown)
            m_value = valueOf(m_label->text());
        m_waiting = true;
        m_seconds = seconds;
        // Read at every second, so a language applied meanwhile is followed.
        m_shown = Msg("Waiting").arg(seconds);
        m_label->setText(m_shown);
    } else if (m_waiting) {
        m_waiting = false;
        // Zero ends the wait only once, and later zeros change nothing; the kept value is rendered
        // in the language applied now.
        m_label->setText(render(m_value));
    }
}

} // namespace rq7
