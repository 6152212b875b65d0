#pragma once
// The Datalogger tab's controls, built on the main window's panel: the
// status and progress, the record list, the directory grid, the four
// buttons and the transfer animation. The main window connects them.
#include "logger/loggerworker.h"

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace rq7 {

struct LoggerTab : LoggerControls {
    QLabel *RecordCaption = nullptr;
    QPushButton *View = nullptr;
    QPushButton *Upload = nullptr;
    QPushButton *Table2Show = nullptr;
    QPushButton *Table1Show = nullptr;
    QPlainTextEdit *Edit = nullptr;
};

LoggerTab buildLoggerTab(QWidget *panel);

} // namespace rq7
