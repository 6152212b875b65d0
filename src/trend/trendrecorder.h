#pragma once
// The CSV recording of the live readings: one line per frame, written to
// the file at once, so an unplug or a crash loses at most the line being
// written. The conventions are those of src/app/csvtext.h, with each time's
// UTC offset added.
#include "trend/trendframe.h"

#include <QFile>
#include <QString>

namespace rq7 {

class TrendRecorder {
public:
    // Opens (creates or truncates) the file; false with the system's error text.
    bool start(const QString &path, QString *error);
    // One line per frame: its local date-time with milliseconds and UTC
    // offset (2026-10-25T02:30:00.600+01:00, so the hour the clocks go back
    // in autumn stays in order), then each present slot's value with '.' (an
    // empty field without a value). A header before the first line and
    // whenever the frame's layoutKey() changes.
    // False when writing failed or the file was removed; the recording then
    // stops, the whole lines already written stay (a line cut by a full disk
    // is taken back out), error() says why.
    bool add(const TrendFrame &f);
    // A comment line "# no readings from ... to ..." (Msg("TrendGap")).
    void gap(qint64 from, qint64 to);
    // A comment line "# the clock was set back from ... to ..." (Msg("TrendClockBack")).
    void clockBack(qint64 from, qint64 to);
    void stop();

    bool recording() const { return m_file.isOpen(); }
    qint64 lines() const { return m_lines; } // data lines: no header, no comment
    QString path() const { return m_path; }
    QString error() const { return m_error; }

private:
    bool write(const QString &line);
    bool fileStillThere();
    void fail(const QString &message);

    QFile m_file;
    QString m_path, m_error, m_layout;
    qint64 m_lines = 0;
    qint64 m_whole = 0; // bytes of the whole lines in the file
    bool m_header = false;
};

} // namespace rq7
