#include "link/statusline.h"

#include "app/messages.h"
#include "link/exchange.h"

#include <QLabel>

namespace rq7 {

StatusLine::StatusLine(QLabel *label, QObject *parent) : QObject(parent), m_label(label) {}

void StatusLine::follow(const Exchange *e) { connect(e, &Exchange::waiting, this, &StatusLine::onWaiting); }

void StatusLine::show(const QString &text)
{
    m_text = text;
    if (!m_waiting && m_label)
        m_label->setText(text);
}

void StatusLine::onWaiting(int seconds)
{
    if (!m_label)
        return;
    if (seconds > 0) {
        // Whatever the label showed comes back, also a text set on it directly.
        if (!m_waiting || m_label->text() != m_shown)
            m_text = m_label->text();
        m_waiting = true;
        // Read at every second, so a language applied meanwhile is followed.
        m_shown = Msg("Waiting").arg(seconds);
        m_label->setText(m_shown);
    } else if (m_waiting) {
        m_waiting = false;
        m_label->setText(m_text);
    }
}

} // namespace rq7
