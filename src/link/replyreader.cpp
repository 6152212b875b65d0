/*
 * Reads replies without blocking: the start methods set the limits and the start time, and each
 * poll() takes the bytes the link has queued. It judges the first-byte wait and the gaps by each
 * byte's arrival stamp, not by when the tick ran. Line reads turn ',' into '.', count each byte
 * and count a closing time-out; block reads keep bytes raw under a whole-read limit. Chunked reads
 * chain block reads, each starting where the last one ended by the stamps, and gather them in
 * m_all.
 */
#include "link/replyreader.h"

#include "link/comlink.h"

#include <algorithm>

namespace rq7 {

void ReplyReader::startLine(std::size_t limit, int firstWaitMs)
{
    m_active = true;
    m_chunked = false;
    m_raw = false;
    m_limit = limit;
    m_firstWait = firstWaitMs;
    m_start = m_last = link().now();
    m_total = 0;
    m_bytes.clear();
}

void ReplyReader::beginBlock(std::size_t n, qint64 at)
{
    ComLink &l = link();
    m_active = true;
    m_raw = true;
    m_limit = n;
    // The whole-read limit is n byte times plus the interval wait; the first-byte wait is that
    // total capped at kFirstBlockByteMaxMs, unless a chunked read asked for the full wait.
    m_total = qint64(n) * l.perByteMs() + l.intervalWaitMs();
    m_firstWait = int(m_chunked && m_fullFirstWait ? m_total : std::min<qint64>(m_total, kFirstBlockByteMaxMs));
    m_start = m_last = at;
    m_bytes.clear();
}

void ReplyReader::startBlock(std::size_t n)
{
    m_chunked = false;
    m_fullFirstWait = false;
    beginBlock(n, link().now());
}

void ReplyReader::startChunks(std::size_t capacity, std::size_t chunk, char endByte, bool endAtOnce,
                              bool fullFirstWait)
{
    m_chunked = true;
    m_endAtOnce = endAtOnce;
    m_fullFirstWait = fullFirstWait;
    m_capacity = capacity;
    // A chunk of 0 becomes 1, so each read asks for at least one byte; a capacity of 0 leaves
    // nothing to read, so the reader goes inactive at once.
    m_chunk = std::max<std::size_t>(chunk, 1);
    m_endByte = endByte;
    m_all.clear();
    beginBlock(std::min(m_chunk, m_capacity), link().now());
    if (m_capacity == 0)
        m_active = false;
}

ReplyReader::Status ReplyReader::end(Status s, bool timedOut)
{
    m_active = false;
    // A line read ends with one byte read that timed out, as ComReadLine's does.
    if (timedOut && !m_raw)
        link().countTimeout();
    return s;
}

ReplyReader::Status ReplyReader::poll()
{
    if (!m_chunked)
        return pollOne();
    while (m_active) {
        const Status s = pollOne();
        if (s == Status::Pending)
            return s;
        if (s == Status::Silent)
            break;
        m_all += m_bytes;
        // The reply ends on a chunk ending with endByte, or at capacity; otherwise the next chunk
        // is sized to what capacity leaves. Example: capacity 10, chunk 4, 8 bytes read: the next
        // read asks for 2.
        if (m_all.endsWith(m_endByte) || std::size_t(m_all.size()) >= m_capacity)
            break;
        // The next chunk read begins where this one ended.
        beginBlock(std::min(m_chunk, m_capacity - std::size_t(m_all.size())), m_endedAt);
    }
    m_active = false;
    return m_all.isEmpty() ? Status::Silent : Status::Done;
}

ReplyReader::Status ReplyReader::pollOne()
{
    if (!m_active)
        return m_bytes.isEmpty() ? Status::Silent : Status::Done;
    ComLink &l = link();
    l.pump();
    const qint64 gapWait = m_raw ? l.blockGapWaitMs() : l.byteWaitMs();
    // Each byte is judged by when it arrived, so a slow tick reads the same
    // reply a waiting reader would have read.
    while (std::size_t(m_bytes.size()) < m_limit && l.hasByte()) {
        const qint64 at = std::max(l.nextArrival(), m_start);
        if (m_bytes.isEmpty()) {
            // A late first byte ends the read Silent, dated to the end of the first wait; the byte
            // is not taken and stays queued for the next read.
            if (m_firstWait != kNoFirstLimit && at - m_start >= m_firstWait) {
                m_endedAt = m_start + m_firstWait;
                return end(Status::Silent, true);
            }
        } else if (at - m_last >= gapWait || (m_raw && at - m_start >= m_total)) {
            m_endedAt = std::min(m_last + gapWait, m_start + m_total);
            return end(Status::Done, true);
        }
        char c = l.takeRaw();
        if (!m_raw) {
            if (c == ',')
                c = '.';
            l.countByte();
        }
        m_bytes.append(c);
        m_last = std::max(at, m_last);
    }
    // Full, or endAtOnce with endByte last and nothing more queued: Done at once, without counting
    // a time-out.
    if (std::size_t(m_bytes.size()) >= m_limit
        || (m_chunked && m_endAtOnce && !m_bytes.isEmpty() && m_bytes.endsWith(m_endByte) && !l.hasByte())) {
        m_endedAt = m_last;
        return end(Status::Done, false);
    }
    const qint64 now = l.now();
    if (m_bytes.isEmpty()) {
        m_endedAt = now;
        if (m_firstWait != kNoFirstLimit && now - m_start >= m_firstWait)
            return end(Status::Silent, true);
        if (!l.isOpen() && m_firstWait != kNoFirstLimit)
            return end(Status::Silent, true); // nothing can come
        return Status::Pending;
    }
    m_endedAt = m_raw ? std::min(m_last + gapWait, m_start + m_total) : m_last + gapWait;
    if (now - m_last >= gapWait || (m_raw && now - m_start >= m_total) || !l.isOpen())
        return end(Status::Done, true);
    return Status::Pending;
}

} // namespace rq7
