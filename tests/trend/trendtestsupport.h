#pragma once
// What the live trend's tests share: frames of known values, the local time
// as the recording should write it, and a file's rows as python's csv module
// reads them.
#include "trend/trendframe.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>
#include <optional>

namespace rq7test {

using rq7::kTrendSlots;
using rq7::TrendFrame;

constexpr qint64 kT0 = 1796000000000; // a December afternoon of 2026

inline QString numberText(double v) { return QString::number(v, 'g', 15); }

// "P1 bar 185.3|P2 bar -" in slot order; "none" for no frame.
inline QString described(const std::optional<TrendFrame> &f)
{
    if (!f)
        return QStringLiteral("none");
    QStringList parts;
    for (int k = 0; k < kTrendSlots; ++k)
        if (f->present[k])
            parts << QStringLiteral("%1 %2 %3").arg(f->name[k], f->unit[k], f->has[k] ? numberText(f->value[k]) : "-");
    return parts.join('|');
}

inline TrendFrame frameAt(qint64 t, double p1, bool hasP1 = true, const QString &unit = QStringLiteral("bar"))
{
    TrendFrame f;
    f.time = t;
    f.steady = t;
    f.present[0] = f.present[1] = true;
    f.has[0] = hasP1;
    f.has[1] = true;
    f.value[0] = p1;
    f.value[1] = 10;
    f.name[0] = QStringLiteral("P1");
    f.name[1] = QStringLiteral("P2");
    f.unit[0] = f.unit[1] = unit;
    return f;
}

// The file's rows as python's csv module reads them.
inline QList<QStringList> csvRows(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("python3"),
            {QStringLiteral("-c"), QStringLiteral("import csv, json, sys\n"
                                                  "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                                  "    print(json.dumps(list(csv.reader(f))))\n"),
             path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {{QStringLiteral("<python3 failed: %1>").arg(QString::fromLocal8Bit(p.readAllStandardError()))}};
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(p.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue &field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

// The local time of t in ISO 8601 with milliseconds and the UTC offset, as
// Qt writes it (with +00:00 for its "Z").
inline QString localIso(qint64 t)
{
    const int offset = QDateTime::fromMSecsSinceEpoch(t).offsetFromUtc();
    QString iso = QDateTime::fromMSecsSinceEpoch(t, Qt::OffsetFromUTC, offset).toString(Qt::ISODateWithMs);
    if (iso.endsWith('Z'))
        iso.replace(iso.size() - 1, 1, QStringLiteral("+00:00"));
    return iso;
}

} // namespace rq7test
