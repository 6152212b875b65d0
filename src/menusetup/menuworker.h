#pragma once
// Invisible worker: the menu setup's file operations and its three transfers
// with the device (menu read, menu write, clock write), each a state machine
// that runs one step per tick of its own timer.
#include <QDateTime>
#include <QWidget>
#include <cstdint>
#include <functional>

class QPushButton;
class QTimer;

namespace rq7 {

class MenuPage;

class TMENUForm : public QWidget {
    Q_OBJECT
public:
    TMENUForm();

    QTimer *Timer1 = nullptr; // menu read
    QTimer *Timer2 = nullptr; // menu write
    QTimer *Timer3 = nullptr; // clock write

    // The page this worker serves (the main window's Menu setup page).
    MenuPage *page() const;

    // The computer's local time; tests set a fixed one.
    static std::function<QDateTime()> clock;

public slots:
    void ClearallClick();
    void ReadfileClick();
    void SaveBtnClick();
    void AllReadClick();
    void AllWriteClick();
    void TimerWriteClick();
    void Timer1Timer();
    void Timer2Timer();
    void Timer3Timer();
    // Stops a running menu transfer (the user left the page); a device left
    // in interface mode is sent 'E'.
    void abortTransfers();

private:
    bool portCheck();
    // State 0, button disabled, timer running.
    void startMachine(QTimer *timer, QPushButton *button);
    // One tick: the machine's step while its state is at most last, else
    // the finish (idle, timer stopped, button enabled); true when finished.
    bool finishedAbove(std::uint32_t last, QTimer *timer, QPushButton *button, void (TMENUForm::*step)());
    // State 0 of every machine: true when the device is in interface mode
    // (state 1); a wrong device is reported and ends the machine.
    bool handshake();
    void readStep();
    void writeStep();
    void clockStep();
    void readEnd();
    bool m_inTick = false;       // a message box runs its own event loop: no nested ticks
    bool m_readComplete = false; // this read's table arrived whole
    bool m_readHeaderOk = false;
};

} // namespace rq7
