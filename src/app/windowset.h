#pragma once
// The program's thirteen windows: created once at start-up in a fixed order,
// shown and hidden, never destroyed during the run.
#include <QList>

class QWidget;

namespace rq7 {

class TForm0;
class TForm1;
class TRSForm;
class TTABLE1Form;
class TMENUForm;
class TMEMOForm;
class TAboutBox;
class TGForm1;
class TGForm2;
class TTABLE2Form;
class TGraphForm;
class TPreviewForm;
class TForm2;

struct Windows {
    TForm0 *Form0 = nullptr;
    TForm1 *Form1 = nullptr;
    TRSForm *RSForm = nullptr;
    TTABLE1Form *TABLE1Form = nullptr;
    TMENUForm *MENUForm = nullptr;
    TMEMOForm *MEMOForm = nullptr;
    TAboutBox *AboutBox = nullptr;
    TGForm1 *GForm1 = nullptr;
    TGForm2 *GForm2 = nullptr;
    TTABLE2Form *TABLE2Form = nullptr;
    TGraphForm *GraphForm = nullptr;
    TPreviewForm *PreviewForm = nullptr;
    TForm2 *Form2 = nullptr;
};

// The window set; its pointers stay null until createWindows().
const Windows &windows();
// The windows created so far, in creation order.
QList<QWidget *> windowSet();
// Creates the thirteen windows in their order, connects them, then starts
// the start window's intro; a second call does nothing. (Built where every
// window class is known: program/createwindows.cpp.)
void createWindows();
// For createWindows: the slots it fills and the creation order it keeps.
Windows &windowSlots();
void addToWindowSet(QWidget *w);
// Stops every timer that uses the port: the worker windows' transfer timers,
// the start window's two timers and the measurement poll.
void StopTransferTimers();

} // namespace rq7
