#pragma once
// Reads one device reply without blocking. The device has no framing: a
// reply ends at the first gap of one byte time. The link stamps bytes with
// their arrival time, so each poll() takes what has arrived and tells from
// those times (and the clock) whether the gap has come yet; the caller's
// tick returns meanwhile and the next tick polls again.
//
// A line read takes bytes as ComReadByte gives them (',' becomes '.', the
// echo counter moves); a block read takes them raw, as ComRead does.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace rq7 {

class ReplyReader {
public:
    enum class Status {
        Pending, // nothing decided yet: poll again on a later tick
        Done,    // at least one byte, then the gap (or the limit)
        Silent,  // no first byte within the first wait
    };
    static constexpr int kNoFirstLimit = -1;
    static constexpr std::size_t kUnlimited = SIZE_MAX;

    // Line read from now: at most limit bytes; the first byte must come
    // within firstWaitMs (kNoFirstLimit: wait for it as long as the caller
    // keeps polling), later ones within one byte time of the one before.
    void startLine(std::size_t limit, int firstWaitMs);
    // Block read from now, as ComRead(n): the first byte within the total
    // time-out or one second, later ones within a byte wait, all of
    // it within the total time-out.
    void startBlock(std::size_t n);
    // Block reads of chunk bytes one after another, as repeated ComRead(chunk)
    // calls: the reply ends with a chunk whose last byte is endByte, with a
    // chunk read that gets nothing, or at capacity bytes. endAtOnce: a chunk
    // whose last byte so far is endByte, with nothing more arrived, ends
    // then, without waiting out the silence after it (for a device that
    // sends nothing after its reply's last byte). fullFirstWait: each chunk
    // read waits for its first byte as long as its total time-out allows,
    // not one second at most (a chunk's total is only 30 ms a byte).
    void startChunks(std::size_t capacity, std::size_t chunk, char endByte, bool endAtOnce = false,
                     bool fullFirstWait = false);

    Status poll();
    bool active() const { return m_active; }
    void cancel() { m_active = false; }
    void clear()
    {
        m_active = false;
        m_bytes.clear();
        m_all.clear();
    }

    const QByteArray &bytes() const { return m_chunked ? m_all : m_bytes; }
    std::size_t size() const { return std::size_t(bytes().size()); }

private:
    Status end(Status s, bool timedOut);
    Status pollOne();
    void beginBlock(std::size_t n, qint64 at);
    bool m_active = false;
    bool m_chunked = false;
    std::size_t m_capacity = 0;
    std::size_t m_chunk = 0;
    char m_endByte = '\0';
    bool m_endAtOnce = false;
    bool m_fullFirstWait = false;
    qint64 m_endedAt = 0; // when the last block read ended, by the arrival times
    QByteArray m_all;     // the chunks so far
    bool m_raw = false;
    std::size_t m_limit = 0;
    int m_firstWait = 0;
    qint64 m_start = 0;
    qint64 m_last = 0;
    qint64 m_total = 0; // block read: whole read's limit, ms
    QByteArray m_bytes;
};

} // namespace rq7
