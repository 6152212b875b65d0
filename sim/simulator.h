#pragma once
// rq7sim: plays the RQ7100 on the master side of a pseudo-terminal. The
// program (or a test) opens the slave path like any serial port, so every
// exchange goes through the operating system's terminal layer.
//
// The device runs in its own thread; all public methods are thread-safe.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace rq7sim {

// One record or transient slot of the datalogger.
struct Recording {
    int typeCode = 29;          // 20, 21, 22 record; 29 empty record; 30, 31, 32 transient; 39 empty transient
    QList<QByteArray> entries;  // the table's entries after the header, as decimal text
};

// Everything the device knows. Loaded from an INI file or made by defaults().
struct DeviceModel {
    QByteArray identification = "RQ7K100 V2.10";
    QList<QByteArray> menu;         // menu table 250 entries, decimal text
    Recording transients[2];        // tables 1 and 2
    Recording records[224];         // tables 21..244
    QList<QByteArray> languageTable; // lines kept from "A" requests, replayed by 'C'
    bool decimalComma = false;      // 'D' frames with ',' as decimal separator
    char unitLetter = 'M';          // 'D' frame unit letter
    char layoutLetter = 'A';        // 'D' frame layout letter
    // 'D' frame channel blocks: present flag, mode letter, quantity letter each
    // ("YNO" = P1 present, current value). At most four are sent.
    QList<QByteArray> frameChannels = {"YNO", "YNP", "YNT", "YNQ"};
    quint32 seed = 1;               // drives the noise of the 'D' frame values

    static DeviceModel defaults(quint32 seed = 1);
    // INI format: see the README's simulator section. nullopt + error on a bad file.
    static std::optional<DeviceModel> load(const QString &path, QString *error = nullptr);
};

// A cut of the line in the middle of an exchange: once `afterBytes` reply
// bytes have gone out (counted from arming, or from the first request that
// starts with `from`), the rest of that reply is lost and the device falls
// silent (it reads everything, answers nothing and keeps its mode) or is
// unplugged (the pseudo-terminal closes; the program sees the line go). It
// comes back after backAfterMs (never when negative) or at endCut(): a
// silent device answers again, an unplugged one on a new pseudo-terminal,
// with the symlink of placeSymlink moved to it (slavePath() changes).
struct Cut {
    enum class Mode { Silent, Unplug };
    Mode mode = Mode::Silent;
    qint64 afterBytes = 0;
    QByteArray from;          // empty: count from arming
    int backAfterMs = -1;
    // Silent only: when back, the device first sends the rest of the reply
    // it was cut in, as a held device flushes its output on release.
    bool resume = false;
};

// Armed: waits for its `from` request; Counting: counts reply bytes;
// Unplugging: the line still open until the program has read what came
// before the cut (2 s at most; waitIdle() counts it as idle); Cut; Back.
enum class CutState { None, Armed, Counting, Unplugging, Cut, Back };

// What the device received, with the time it arrived (microseconds since start).
struct Received {
    qint64 us = 0;
    QByteArray bytes;
};

class Simulator {
public:
    explicit Simulator(DeviceModel model = DeviceModel::defaults());
    ~Simulator(); // stops
    Simulator(const Simulator &) = delete;
    Simulator &operator=(const Simulator &) = delete;

    // Opens the pseudo-terminal and starts serving. False (and error()) on failure.
    bool start();
    void stop();
    QString slavePath() const;
    QString error() const;
    // Places a symlink to the slave path (replacing an old link); false on failure.
    bool placeSymlink(const QString &linkPath);

    // Faults and test hooks.
    void setSilent(bool silent);        // reads everything, answers nothing
    void setWireRate(bool emulate);     // pace replies at 230400 baud (10 bits a byte)
    void setReplyLatency(int ms);       // waits this long before every reply
    // Delivers what the device sends as a USB-serial adapter does: in packets
    // of at most `bytes` (62 for FTDI chips); a full packet goes as soon as
    // its last byte is in, a shorter one when the adapter's latency timer
    // (16 ms by default, more on a loaded machine) runs out after its first.
    // So a reply longer than a packet reaches the program with a gap of about
    // latencyMs before its last part. bytes 0: off, every reply written as a
    // whole (or paced by the wire rate alone).
    void setBurstDelivery(int bytes, int latencyMs);
    // Called with every complete request (the single command byte, or the
    // whole line with its line ends); a value replaces the device's own reply.
    void setReplyOverride(std::function<std::optional<QByteArray>(const QByteArray &request)> f);
    void writeRaw(const QByteArray &bytes); // sends bytes unprompted
    void armCut(const Cut &cut);            // replaces an earlier cut
    void endCut();                          // the device back now (when cut)
    void disarmCut();                       // no cut to come; a cut device stays as it is
    CutState cutState() const;
    qint64 cutBytesSent() const;            // reply bytes counted towards the cut

    // Byte counts since start(); clearTranscript() leaves them alone.
    qint64 receivedTotal() const; // read from the master side
    qint64 sentTotal() const;     // written to the master side
    // Blocks until the device has received at least receivedAtLeast bytes
    // since start() and is idle: no reply pending, whether waiting out the
    // latency, being written or paced, or held back by the short wait for a
    // request's second line end, and no raw bytes queued. When it returns
    // true, every reply to every request received so far has been written
    // to the master side. False after timeoutMs. A stopped device only
    // needs the count.
    bool waitIdle(qint64 receivedAtLeast, int timeoutMs = 5000) const;

    // What the device saw and keeps.
    QList<Received> transcript() const;
    QList<Received> sent() const;         // every reply and raw write, when it went out
    void clearTranscript();               // clears transcript(), sent() and requests()
    QList<QByteArray> requests() const;  // complete requests in arrival order
    QList<QByteArray> menuValues() const; // as kept after the last 'W'
    QByteArray clockLine() const;         // last "G" line, without line ends
    QList<QByteArray> languageTable() const;
    bool interfaceMode() const;
    int hangups() const;                  // times the device saw the slave side closed
    DeviceModel model() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace rq7sim
