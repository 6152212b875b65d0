#pragma once
// Where a cut falls in an exchange: the phases of its replies as byte
// offsets, taken from a clean run's replies, and the whole blocks an upload
// kept in rq7cfg.tmp.
#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace rq7test {

inline const QStringList kPhases = {"before the first byte",  "inside the first reply", "between replies",
                                   "inside a block",         "at a block's last byte", "inside the last block",
                                   "inside the end"};

struct Range {
    qint64 lo = -1, hi = -1;
};

// Byte offsets of a phase in replies (each reply's length); lo < 0 when the
// exchange has no such phase (a search has one reply, no blocks).
inline Range phaseRange(const QList<QByteArray> &replies, const QString &phase, QRandomGenerator &rng)
{
    QList<qint64> start;
    qint64 at = 0;
    for (const QByteArray &r : replies) {
        start << at;
        at += r.size();
    }
    const int k = int(replies.size());
    auto end = [&](int i) { return start[i] + replies[i].size(); };
    auto inside = [&](int i) { return replies[i].size() >= 3 ? Range{start[i] + 1, end(i) - 2} : Range{}; };
    // Blocks: the data replies after a table's header ("UPLD" both), else
    // every reply between the first and the end.
    int firstBlock = 1, lastBlock = k - 2;
    QList<int> data;
    for (int i = 1; i < k - 1; ++i)
        if (replies[i].startsWith("UPLD"))
            data << i;
    if (data.size() >= 2)
        firstBlock = data[1], lastBlock = data.last();
    const bool blocks = k >= 3;
    if (phase == "before the first byte")
        return {0, 0};
    if (phase == "inside the first reply")
        return k >= 1 ? inside(0) : Range{};
    if (phase == "between replies") {
        if (k < 2)
            return {};
        const qint64 e = end(int(rng.bounded(k - 1)));
        return {e, e};
    }
    if (!blocks)
        return {};
    if (phase == "inside a block")
        return inside(firstBlock + int(rng.bounded(std::max(1, lastBlock - firstBlock))));
    if (phase == "at a block's last byte") {
        const qint64 e = end(firstBlock + int(rng.bounded(lastBlock - firstBlock + 1))) - 1;
        return {e, e};
    }
    if (phase == "inside the last block")
        return inside(lastBlock);
    if (phase == "inside the end")
        return inside(k - 1).lo < 0 ? Range{end(k - 1) - 1, end(k - 1) - 1} : inside(k - 1);
    return {};
}

// Blank-separated entries in whole blocks of rq7cfg.tmp; -1 when a block
// there is not whole.
inline qint64 wholeEntries(const QByteArray &tmp)
{
    qint64 n = 0;
    for (const QByteArray &line : tmp.split('\n')) {
        const QList<QByteArray> w = line.simplified().split(' ');
        if (line.trimmed().isEmpty())
            continue;
        if (w.size() < 3 || w[0] != "UPLD" || !line.endsWith('\r') || w.size() - 3 != w[2].toLongLong())
            return -1;
        n += w.size() - 3;
    }
    return n;
}

} // namespace rq7test
