#pragma once
// Exported files read back by tools this program did not write: Python's
// csv module and openpyxl, through tests/tables/readexport.py.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QtGlobal>

namespace rq7test {

inline QString python()
{
    // The first python3 that has openpyxl: the one on PATH, else the system's.
    const QStringList candidates{QStandardPaths::findExecutable(QStringLiteral("python3")),
                                 QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")})};
    for (const QString &p : candidates) {
        if (p.isEmpty())
            continue;
        QProcess probe;
        probe.start(p, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return p;
    }
    return {};
}

inline QJsonObject readBack(const QString &python, const char *kind, const QString &path)
{
    QProcess p;
    p.start(python, {QStringLiteral(RQ7_SOURCE_DIR "/tests/tables/readexport.py"), QLatin1String(kind), path});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("readexport.py failed: %s", p.readAllStandardError().constData());
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

inline QList<QStringList> csvRows(const QJsonObject &o)
{
    QList<QStringList> rows;
    for (const QJsonValue &r : o.value(QStringLiteral("rows")).toArray()) {
        QStringList fields;
        for (const QJsonValue &f : r.toArray())
            fields << f.toString();
        rows << fields;
    }
    return rows;
}

inline QJsonValue num(double v) { return QJsonObject{{QStringLiteral("t"), QStringLiteral("n")}, {QStringLiteral("v"), v}}; }
inline QJsonValue txt(const QString &v) { return QJsonObject{{QStringLiteral("t"), QStringLiteral("s")}, {QStringLiteral("v"), v}}; }
inline QJsonValue when(const QString &iso) { return QJsonObject{{QStringLiteral("t"), QStringLiteral("d")}, {QStringLiteral("v"), iso}}; }
inline const QJsonValue none;

// The data sheet's rows as the fixture's rows should come out, padded to
// the sheet's width as openpyxl reads it.
inline QJsonArray sheetRows(const QList<QJsonArray> &rows, int width)
{
    QJsonArray out;
    for (QJsonArray r : rows) {
        while (r.size() < width)
            r.append(none);
        out.append(r);
    }
    return out;
}

inline QString dump(const QJsonValue &v)
{
    return QString::fromUtf8(QJsonDocument(v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject())).toJson(QJsonDocument::Compact));
}

} // namespace rq7test
