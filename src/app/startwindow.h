#pragma once
// The start window: intro picture, the hidden message labels whose captions
// are the program's messages, and the start-up timers.
#include <QWidget>
#include <functional>

class QLabel;
class QTimer;

namespace rq7 {

class TForm0 : public QWidget {
    Q_OBJECT
public:
    TForm0();

    // Caption of a message label ("Msg4", "Msk19"); empty for an unknown name.
    QString caption(const QString &label) const;
    // Replaces a message label's caption, on the label and in the message
    // table that Msg() reads; false for an unknown name. Captions change only
    // here, so the two never differ.
    bool setCaption(const QString &label, const QString &text);

    // Starts the intro (Timer1). Run once the whole window set exists: a
    // window's creation can show a box whose event loop runs timers, and the
    // intro's end needs the main window.
    void startIntro();
    // Stops the intro and the automatic port search.
    void stopTransferTimers();

    QLabel *Image1 = nullptr;
    QTimer *Timer1 = nullptr;
    QTimer *Timer2 = nullptr;
    int StartCount = 0;
    int SearchCount = 0;

    // Applies the language file (mode 1 at start-up); run at intro tick 2.
    static std::function<void(int)> languageLoader;

    // What the start window asks of the other windows, set when the window
    // set is built (the start window knows none of them).
    struct Neighbours {
        QWidget *mainWindow = nullptr;
        QWidget *portWindow = nullptr;
        std::function<bool()> searchStopped; // the COM window's Stop box
        std::function<bool()> findDevice;    // the port search
        std::function<void()> startPoll;     // the main window's poll
    };
    Neighbours neighbours;

public slots:
    void Timer1Timer();
    void Timer2Timer();

protected:
    // The start window cannot be closed; the intro runs to its end.
    void closeEvent(QCloseEvent *event) override;

private:
    void showIntroPicture();
};

} // namespace rq7
