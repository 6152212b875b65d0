#pragma once
// The base of every tick-driven exchange with the device (measurement poll,
// menu transfers, datalogger view and upload, language download).
//
// A window owns the exchange's timer and forwards each tick to tick(); the
// exchange runs one step of its state machine per tick. A step that waits
// for a reply returns at once while the reply is still due, and the next
// tick goes on, so the event loop is never held for a byte time-out.
//
// Interface-mode steps shared by the transfers, each a small machine of its
// own driven by the caller's step (Pending until decided):
//
//   handshake:   [probe: quiet for one byte time?] --bytes--> drain, Wait
//                      | quiet
//                      v
//                 send 'P' --> [reply] --none, or a piece of "IFACE#12"--> Wait (the caller repeats)
//                                 | "IFACE#12" -> Done   | other -> Wait, the second time in a row Failed
//
//   request:     send --> [reply, cut] --> Done (reply may be empty)
//   end:         send 'E', beep --> [reply] --"MEAS"--> Done | else Wait
#include "link/replyreader.h"
#include "link/silenceclock.h"

#include <QByteArray>
#include <QObject>
#include <functional>

class QTimer;

namespace rq7 {

enum class StepResult { Pending, Wait, Done, Failed };

class Exchange : public QObject {
    Q_OBJECT
public:
    // timer: the owning window's timer for this exchange (not owned).
    explicit Exchange(QTimer *timer, QObject *parent = nullptr);

    bool running() const { return m_running; }
    QTimer *timer() const { return m_timer; }
    // True while a reply the current step asked for is still due: the
    // step goes on at a later tick.
    bool awaiting() const { return m_reader.active() || m_probing; }

    // One tick. Refused (false) while any exchange's tick is running: a
    // message box shown from a tick runs an event loop that fires timers.
    bool tick();
    // Stops without a word to the device, and leaves the buttons as the
    // finish does. What "stop every transfer timer" does to each exchange.
    void stop();
    // Stops; a device left in interface mode is sent 'E' and its reply read.
    void abandon();

    // Whether the last transfer left the device in interface mode.
    static bool deviceInInterfaceMode();
    // A transfer of its own making ('P' sent, "MEAS" read) says so.
    static void setDeviceInInterfaceMode(bool on);
    // Stops every transfer timer of the program (the menu, datalogger and
    // start window timers and the poll), as a transfer does before it starts.
    static void stopAllTransfers();
    // Set by the window set, which knows every exchange's window.
    static std::function<void()> stopAllHook;
    static bool inTick();

signals:
    void runningChanged(bool running);
    // The device has sent nothing for `seconds` whole seconds (3 and up,
    // once a second) while the transfer runs and retries; 0: that wait is
    // over (the device answered, or the transfer ended).
    void waiting(int seconds);

protected:
    // Starts the timer; the first tick runs the first step.
    void begin();
    // Stops the timer: the exchange is over.
    void finish();
    virtual void step() = 0;
    // A stop from outside: forget any reply still due.
    virtual void stopped() {}
    // Whether a tick steps while the exchange is not running (the poll's
    // timer is also started and ticked by its window directly).
    virtual bool stepsWhenStopped() const { return false; }

    StepResult handshake(const char *marker = "IFACE#12");
    // Sends what send() writes (first call), then collects the reply into
    // RxBuffer from position 0; Done with the reply's length, cut after cut
    // characters, in replyLength().
    StepResult request(const std::function<void()> &send, std::size_t cut);
    StepResult selectTable(int table, std::size_t cut);
    StepResult endSequence();
    std::size_t replyLength() const { return m_replyLength; }
    // The reply just read contains marker at one of positions 0..19.
    bool replyHas(const char *marker);

private:
    StepResult collect(std::size_t cut);
    void watchSilence();
    QTimer *m_timer;
    bool m_running = false;
    bool m_probing = false;
    int m_wrongAnswers = 0; // answers to 'P' in a row that were no piece of the marker
    ReplyReader m_reader;
    std::size_t m_replyLength = 0;
    SilenceClock m_silence;
};

// Reply limits shared by the interface-mode steps.
inline constexpr int kWrongAnswersMax = 2;        // other answers to 'P' in a row before the wrong-device box
inline constexpr std::size_t kReplyMax = 102;  // first byte + one line read
inline constexpr std::size_t kHeaderCut = 49;   // header and acknowledgement replies

} // namespace rq7
