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
class MenuRead;
class MenuWrite;
class ClockWrite;
class StatusLine;

class TMENUForm : public QWidget {
    Q_OBJECT
public:
    TMENUForm();

    QTimer *Timer1 = nullptr; // menu read
    QTimer *Timer2 = nullptr; // menu write
    QTimer *Timer3 = nullptr; // clock write

    // The page this worker serves (the main window's Menu setup page), set
    // when the window set is built.
    MenuPage *page() const { return m_page; }
    void setPage(MenuPage *page);

    MenuRead *read() const { return m_read; }
    MenuWrite *write() const { return m_write; }
    ClockWrite *clockWrite() const { return m_clock; }

    // The computer's local time; tests set a fixed one.
    static std::function<QDateTime()> clock;

    // Stops the three transfers without a word to the device.
    void stopTransferTimers();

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
    void warnWrongDevice();
    MenuPage *m_page = nullptr;
    MenuRead *m_read = nullptr;
    MenuWrite *m_write = nullptr;
    ClockWrite *m_clock = nullptr;
    StatusLine *m_status = nullptr;
};

} // namespace rq7
