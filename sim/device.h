#pragma once
// The RQ7100's protocol without a line: a complete request in, the reply
// bytes out, and the device's state (interface mode, the selected table, the
// menu values, the clock line, the language table, the frame noise). The
// simulator assembles requests from the bytes on its line and calls this
// under its mutex; tests drive it directly. Not thread-safe by itself.
#include "sim/generate.h"
#include "sim/simulator.h"

namespace rq7sim {

inline constexpr int kMaxBlock = 10000;        // entries per 'U' reply
inline constexpr int kMaxLanguageLines = 1000;
inline constexpr int kMaxHeaderLine = 101;     // a header reply is read as one line of this many bytes

inline bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// Number of line-end bytes at the end of b.
inline int trailingLineEnds(const QByteArray &b)
{
    int n = 0;
    while (n < b.size() && isLineEnd(b[b.size() - 1 - n]))
        ++n;
    return n;
}

inline QByteArray stripLineEnds(QByteArray b)
{
    b.chop(trailingLineEnds(b));
    return b;
}

class Device {
public:
    explicit Device(DeviceModel model);

    // How a request that starts with this byte is framed in the current
    // mode: a single command byte, a line (ends with its line ends), a 'W'
    // sequence (ends with LF), or nothing the device takes.
    enum class Framing { Ignored, Command, Line, Write };
    Framing framing(char first) const;

    // The reply to one complete request (the command byte, or the whole line
    // or 'W' sequence with its line ends), with its effect on the state.
    // Empty: no reply. nowUs drives the measurement frame's wave.
    QByteArray reply(const QByteArray &request, qint64 nowUs);

    bool interfaceMode() const { return iface_; }
    void setInterfaceMode(bool on) { iface_ = on; }
    int selectedTable() const { return table_; }
    QByteArray clockLine() const { return clock_; } // without line ends
    const DeviceModel &model() const { return model_; }

private:
    QByteArray lineReply(const QByteArray &text);
    QByteArray uploadReply(const QByteArray &text);
    QByteArray writeReply(const QByteArray &request);
    QByteArray frame(qint64 nowUs);

    DeviceModel model_;
    bool iface_ = false;
    int table_ = 0;
    QList<QByteArray> tableData_;
    QByteArray clock_;
    Rng frameRng_;
    double extreme_[4][2] = {{1e9, -1e9}, {1e9, -1e9}, {1e9, -1e9}, {1e9, -1e9}};
};

} // namespace rq7sim
