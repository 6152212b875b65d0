/*
 * Builds and runs the main window: a tab bar over three page panels, a main menu whose actions and
 * menus are kept in lists and looked up by object name, the measurement poll on Timer1, and the
 * Datalogger widgets taken from rq7::buildLoggerTab. ShowTab switches pages, aborts the menu and
 * logger transfers of the pages left, and polls only on the Measurement page. Leaving through an
 * Exit entry or the window's close asks first, then saves window positions, closes RSForm and
 * Form2 and calls endProcess. The Menu setup and Datalogger buttons only forward to the worker
 * windows found through windows().
 */
#include "measure/mainwindow.h"

#include "app/commandline.h"
#include "app/hover.h"
#include "app/messages.h"
#include "app/plainwindow.h"
#include "app/prompt.h"
#include "app/settingsfiles.h"
#include "app/startwindow.h"
#include "app/userfile.h"
#include "app/windowpos.h"
#include "app/windowset.h"
#include "app/workdir.h"
#include "charts/aboutwindow.h"
#include "charts/transientchartwindow.h"
#include "charts/currentchartwindow.h"
#include "langtool/languagetoolwindow.h"
#include "link/comlink.h"
#include "link/comwindow.h"
#include "measure/measurementpoll.h"
#include "menusetup/menupage.h"
#include "menusetup/menuworker.h"
#include "logger/loggertab.h"
#include "logger/loggerworker.h"
#include "tables/transienttablewindow.h"
#include "tables/currenttablewindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTableWidget>
#include <QTimer>

namespace rq7 {

// By default ends the Qt event loop with the given code; tests put their own function here so that
// exiting does not end the test process.
std::function<void(int)> TForm1::endProcess = [](int code) { QCoreApplication::exit(code); };

QFrame *makePanel(QWidget *parent, const char *name)
{
    // Parented to the given widget, which deletes it, and named so that it can be found by object
    // name.
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

TForm1::TForm1()
{
    // 955 by 510 is the Measurement page's size, the same size LayoutMainWindow sets for tab 0.
    setUpWindow(this, QStringLiteral("Form1"), QStringLiteral("RQ7CFG Software for  RQ7100"), 955, 510);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Client"));
    setCentralWidget(central);
    TabControl1 = new QWidget(central);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    Tabs = new QTabBar(TabControl1);
    Tabs->setObjectName(QStringLiteral("TabBar"));
    Tabs->addTab(QStringLiteral("Measurement"));
    Tabs->addTab(QStringLiteral("Menu setup"));
    Tabs->addTab(QStringLiteral("Datalogger"));
    Tabs->setGeometry(0, 0, 930, 26);
    XPanel1 = makePanel(TabControl1, "XPanel1");
    XPanel2 = makePanel(TabControl1, "XPanel2");
    XPanel3 = makePanel(TabControl1, "XPanel3");

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Every 300 ms Timer1 runs Timer1Timer, and the poll runs on the same timer.
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    poll = new MeasurementPoll(Timer1, this);
    connect(poll, &MeasurementPoll::frameReceived, this, &TForm1::showFrame);

    // buildMenu must come before the connections below, which look up its actions by name; action
    // returns null for a name that was never added.
    buildMenu();
    buildMeasurementTab();
    buildLiveTrendButton();
    menuPage = new MenuPage(XPanel2);
    menuPage->setGeometry(0, 0, 900, 560);
    connect(menuPage->Clearall, &QPushButton::clicked, this, &TForm1::ClearallxClick);
    connect(menuPage->Readfile, &QPushButton::clicked, this, &TForm1::ReadfilexClick);
    connect(menuPage->Writefile, &QPushButton::clicked, this, &TForm1::WritefilexClick);
    connect(menuPage->AllRead, &QPushButton::clicked, this, &TForm1::AllReadxClick);
    connect(menuPage->AllWrite, &QPushButton::clicked, this, &TForm1::AllWritexClick);
    connect(menuPage->ButtonTimerWrite, &QPushButton::clicked, this, &TForm1::ButtonTimerWritexClick);
    // Open3 and Save3 get no handler in buildMenu and are joined here to the menu page's file
    // slots.
    connect(action(QStringLiteral("Open3")), &QAction::triggered, this, &TForm1::ReadfilexClick);
    connect(action(QStringLiteral("Save3")), &QAction::triggered, this, &TForm1::WritefilexClick);
    buildLoggerTab();

    // Creation.
    Panel[4]->hide();
    Tabs->setCurrentIndex(0);
    // Placed before LoadWindowPos so that a saved position, when there is one, wins.
    move(0, 0); // the first start, with no position file: top left
    // Sizes the window for tab 0 before the saved position is applied.
    LayoutMainWindow();
    LoadWindowPos(QStringLiteral("rq7cfg1.pos"), this);
    resetDisplayWidths();
    m_liveText = QColor(51, 51, 51);
    m_liveBackground = QColor(153, 204, 102);
    // true forces the displays to be drawn in the live colours set just above.
    showReadingAge(true);
    XPanel1->show();
    XPanel2->hide();
    XPanel3->hide();
    connect(Kontrast, &QSlider::valueChanged, this, &TForm1::KontrastChange);
    EnterWorkDir();
    Kontrast->setValue(readContrast()); // a new position runs KontrastChange
    EnterWorkDir();
    // The Tavex entry shows only when deutschMarkerPresent reports true.
    action(QStringLiteral("Tavex"))->setVisible(deutschMarkerPresent());

    connect(Tabs, &QTabBar::currentChanged, this, [this](int t) {
        // Skipped while a menu entry changes the tab, because that entry calls ShowTab itself.
        if (!m_showingTab)
            ShowTab(t);
    });
    // Static hooks on TRSForm let the port window show the current tab again and start polling a
    // chosen port.
    TRSForm::showTab = [this] { ShowTab(selectedTab()); };
    TRSForm::portChosen = [this] { pollChosenPort(); };
    connect(Process, &QCheckBox::toggled, this, &TForm1::ProcessClick);
    // A stopped poll or a lost port brings no new values: what the displays
    // hold is old from that moment.
    connect(poll, &Exchange::runningChanged, this, [this](bool running) {
        // Only a stop interrupts the reading age; a restart just redraws it.
        if (!running)
            m_readingAge.interrupt();
        showReadingAge();
    });
    connect(&link(), &ComLink::portLost, this, [this] {
        // A lost port also marks the readings as old and shows the no-echo state.
        m_readingAge.interrupt();
        showReadingAge();
        ShowNoEcho();
    });
}

QAction *TForm1::addEntry(QMenu *m, const char *name, const QString &caption)
{
    // A null menu puts the entry on the menu bar itself.
    QAction *a = m ? m->addAction(caption) : menuBar()->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    // Recorded so that action(name) can find it; when names repeat, the first one added wins.
    m_actions << a;
    return a;
}

QAction *TForm1::addSpacer(const char *name)
{
    // A gap in the menu bar: a few blanks wide, disabled so it opens nothing
    // and takes no click or key.
    QAction *a = menuBar()->addAction(QStringLiteral("   "));
    a->setEnabled(false);
    // Unnamed spacers stay out of m_actions, so action cannot find them.
    if (name) {
        a->setObjectName(QString::fromLatin1(name));
        m_actions << a;
    }
    return a;
}

QAction *TForm1::action(const QString &name) const
{
    // Searches in order of creation and returns null when no action has the name.
    for (QAction *a : m_actions)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

QMenu *TForm1::menu(const QString &name) const
{
    for (QMenu *m : m_menus)
        if (m->objectName() == name)
            return m;
    return nullptr;
}

void TForm1::buildMenu()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // The menu and its bar action share one name, but only the menu goes into m_menus, for
    // menu(name).
    auto sub = [&](const char *name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        m_menus << m;
        return m;
    };
    // A top-level Exit entry that comes before the spacer and the File menu.
    connect(addEntry(nullptr, "Exit1", QStringLiteral("Exit")), &QAction::triggered, this, &TForm1::Exit1Click);
    addSpacer(nullptr);

    QMenu *file = sub("File", QStringLiteral("&File"));
    connect(addEntry(file, "Open2", QStringLiteral("Open data table")), &QAction::triggered, this,
            [] { windows().TABLE2Form->OpenTXTClick2(); });
    connect(addEntry(file, "Save2", QStringLiteral("Save data table")), &QAction::triggered, this,
            [] { windows().TABLE2Form->SaveTXTClick2(); });
    file->addSeparator()->setObjectName(QStringLiteral("N4"));
    connect(addEntry(file, "Open1", QStringLiteral("Open Transient table")), &QAction::triggered, this,
            [] { windows().TABLE1Form->OpenTXTClick1(); });
    connect(addEntry(file, "Save1", QStringLiteral("Save transient table")), &QAction::triggered, this,
            [] { windows().TABLE1Form->SaveTXTClick1(); });
    file->addSeparator()->setObjectName(QStringLiteral("N3"));
    addEntry(file, "Open3", QStringLiteral("Open menu table"));
    addEntry(file, "Save3", QStringLiteral("Save menu table"));
    file->addSeparator()->setObjectName(QStringLiteral("N2"));
    connect(addEntry(file, "Exit2", QStringLiteral("&Exit")), &QAction::triggered, this, &TForm1::Exit1Click);

    QMenu *com = sub("COM1", QStringLiteral("&COM"));
    connect(addEntry(com, "COM2", QStringLiteral("&Sel COM")), &QAction::triggered, this, &TForm1::COM2Click);

    QMenu *device = sub("Device1", QStringLiteral("&Action"));
    auto tabEntry = [&](const char *name, const QString &caption, int t) {
        // m_showingTab keeps the currentChanged handler from acting, and ShowTab is called
        // directly so it runs even when t is already the current tab and no signal comes.
        connect(addEntry(device, name, caption), &QAction::triggered, this, [this, t] {
            m_showingTab = true;
            Tabs->setCurrentIndex(t);
            m_showingTab = false;
            ShowTab(t);
        });
    };
    tabEntry("Meas", QStringLiteral("Measurement"), 0);
    tabEntry("Menub", QStringLiteral("&Menu RQ7100"), 1);
    tabEntry("Memob", QStringLiteral("RQ7100 read"), 2);
    device->addSeparator()->setObjectName(QStringLiteral("N5"));
    connect(addEntry(device, "Tableb", QStringLiteral("Data table")), &QAction::triggered, this, &TForm1::TablebClick);
    connect(addEntry(device, "Tablef", QStringLiteral("Trans table")), &QAction::triggered, this, &TForm1::TablefClick);
    connect(addEntry(device, "LiveTrendItem", Msg("LiveTrend")), &QAction::triggered, this, &TForm1::LiveTrendClick);

    QMenu *info = sub("Info", QStringLiteral("&Info"));
    connect(addEntry(info, "About", QStringLiteral("&About")), &QAction::triggered, this, &TForm1::AboutClick);
    addSpacer("N1");

    QMenu *language = sub("Language", QStringLiteral("Language"));
    connect(addEntry(language, "Change", QStringLiteral("Change")), &QAction::triggered, this, &TForm1::ChangeClick);
    connect(addEntry(language, "Installnew", QStringLiteral("Install new")), &QAction::triggered, this,
            &TForm1::InstallnewClick);
    // The language file gives the entries hints; the menus show them.
    for (QMenu *m : m_menus)
        m->setToolTipsVisible(true);
    // Tavex is added after the tooltip loop, but that setting belongs to the Language menu, so its
    // hint shows too.
    connect(addEntry(language, "Tavex", QStringLiteral("Tavex")), &QAction::triggered, this, &TForm1::TavexClick);
}

void TForm1::buildLoggerTab()
{
    // The tab builder returns the widgets, and they are copied into the window's fields so that
    // the slots can reach them.
    const LoggerTab t = rq7::buildLoggerTab(XPanel3);
    Label1 = t.Label1;
    Label2 = t.Label2;
    Progress = t.Progress;
    Fast = t.Fast;
    Stoped = t.Stoped;
    Record = t.Record;
    TBE = t.TBE;
    Edit = t.Edit;
    View = t.View;
    Upload = t.Upload;
    Table2Show = t.Table2Show;
    Table1Show = t.Table1Show;
    // value(i) yields null for any image the builder did not supply, so all 9 slots are set.
    for (int i = 0; i < 9; ++i)
        Image[i] = t.Image.value(i);
    // Hover effects for the logger panel and its four buttons.
    hoverLogger = new HoverGroup(this, false);
    hoverLogger->addSurface(XPanel3);
    for (QPushButton *b : {View, Upload, Table2Show, Table1Show})
        hoverLogger->addButton(b);
    connect(View, &QPushButton::clicked, this, &TForm1::ViewxClick);
    connect(Upload, &QPushButton::clicked, this, &TForm1::UploadxClick);
    connect(Table1Show, &QPushButton::clicked, this, &TForm1::TablebClick);
    connect(Table2Show, &QPushButton::clicked, this, &TForm1::TablefClick);
    // Clicks only: a click on the current row selects its record again, while
    // keyboard moves and the filling of the grid select nothing.
    connect(TBE, &QTableWidget::cellClicked, this, &TForm1::TBEClick);
}

int TForm1::selectedTab() const { return Tabs->currentIndex(); }

void TForm1::LayoutMainWindow()
{
    // Tab 0 gets a height of 510 and the other tabs 710, with the tab control 200 taller to match.
    const bool first = selectedTab() == 0;
    resize(955, first ? 510 : 710);
    keepOnScreen(this); // where the user put it, unless the new height hangs off
    TabControl1->setGeometry(10, 30, 930, first ? 420 : 620);
    XPanel1->setGeometry(10, 30, 900, 335);
    XPanel2->setGeometry(10, 30, 900, 560);
    XPanel3->setGeometry(10, 30, 900, 560);
    Panel[0]->setGeometry(5, 10, 390, 160);
    Panel[1]->setGeometry(5, 175, 390, 160);
    Panel[2]->setGeometry(395, 10, 390, 160);
    Panel[3]->setGeometry(395, 175, 390, 160);
    Panel[4]->setGeometry(5, 5, 780, 330);
    Panel5->setGeometry(800, 10, 90, 320);
    // Process keeps its y and its height and spans Panel5 less one pixel on each side: a width of
    // 90 gives 88.
    Process->setGeometry(1, Process->y(), Panel5->width() - 2, Process->height());
}

void TForm1::stopTransferTimers() { poll->stop(); }

void TForm1::ShowTab(int t)
{
    // A menu transfer belongs to its page: leaving the page ends it, so a
    // device that never answers cannot keep the port busy unseen.
    if (t != 1)
        if (TMENUForm *m = windows().MENUForm)
            m->abortTransfers();
    if (t != 2)
        if (TMEMOForm *m = windows().MEMOForm)
            m->abortTransfers();
    LayoutMainWindow();
    XPanel1->setVisible(t == 0);
    XPanel2->setVisible(t == 1);
    XPanel3->setVisible(t == 2);
    // Leaving Measurement unticks Process and stops the poll, so no other page polls.
    if (t == 0) {
        // Unless the device was last found silent (red circles).
        Process->setChecked(link().echo != EchoState::NoEcho);
        // A change of the tick emits toggled and runs ProcessClick, and the poll is started or
        // stopped here either way.
        poll->run(Process->isChecked());
    } else {
        Process->setChecked(false);
        poll->stop();
    }
}

QList<TForm1::PosFile> TForm1::exitPositionFiles(bool withLanguageTool) const
{
    const Windows &w = windows();
    // const_cast is needed only because the list holds non-const window pointers.
    QList<PosFile> files = {{"rq7cfg1.pos", const_cast<TForm1 *>(this)},
                            {"rq7cfg2.pos", w.RSForm},
                            {"rq7cfg9.pos", w.AboutBox},
                            {"rq7cfg5.pos", w.TABLE1Form},
                            {"rq7cfg7.pos", w.TABLE2Form}};
    // Only the Exit menu path includes the language tool's file.
    if (withLanguageTool)
        files << PosFile{"rq7cfg12.pos", w.Form2};
    return files;
}

bool TForm1::askExit()
{
    // The tool window goes first, whatever the answer.
    if (QWidget *tool = windows().Form2)
        tool->hide();
    // Only Yes confirms; any other answer keeps the program running.
    return prompt().message(Msg("Msg1"), windowTitle(), Icon::Question, Buttons::YesNo) == Answer::Yes;
}

void TForm1::saveExitPositions(bool withLanguageTool)
{
    // The port hint is cleared before RSForm's position is saved.
    if (TRSForm *rs = windows().RSForm)
        rs->clearPortHint();
    for (const PosFile &f : exitPositionFiles(withLanguageTool))
        SaveWindowPos(QString::fromLatin1(f.file), f.window);
}

void TForm1::Exit1Click()
{
    const Windows &w = windows();
    // A No answer leaves everything open and unsaved.
    if (!askExit())
        return;
    saveExitPositions(true);
    if (w.RSForm)
        w.RSForm->close();
    if (w.Form2)
        w.Form2->close();
    endProcess(kExitNormal);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open.
    if (!askExit()) {
        event->ignore();
        return;
    }
    // Unlike Exit1Click, this writes no position file for the language tool.
    saveExitPositions(false);
    const Windows &w = windows();
    if (w.RSForm)
        w.RSForm->close();
    if (w.Form2)
        w.Form2->close();
    event->accept();
    // The event is accepted first, and then endProcess ends the event loop.
    endProcess(kExitNormal);
}

void TForm1::COM2Click()
{
    // Unticking Process, when it was ticked, runs ProcessClick through toggled.
    Process->setChecked(false);
    if (TRSForm *rs = windows().RSForm) {
        // Hiding and then showing brings the port window up again even when it is already open,
        // and raise puts it in front.
        rs->hide();
        rs->show();
        rs->raise();
        rs->activateWindow();
    }
}

void TForm1::showTableWindow(QWidget *table, QWidget *chart)
{
    // Process is unticked on any table click, even when there is no table window.
    Process->setChecked(false);
    if (!table)
        return;
    // The chart is hidden along with the table, but only the table is shown again, and it takes
    // the focus.
    table->hide();
    if (chart)
        chart->hide();
    table->show();
    table->activateWindow();
    table->setFocus();
}

// Data table pairs TABLE2Form with GForm2, and Trans table pairs TABLE1Form with GForm1.
void TForm1::TablebClick() { showTableWindow(windows().TABLE2Form, windows().GForm2); }

void TForm1::TablefClick() { showTableWindow(windows().TABLE1Form, windows().GForm1); }

void TForm1::AboutClick()
{
    if (QWidget *a = windows().AboutBox) {
        a->hide();
        a->show();
    }
}

void TForm1::TavexClick()
{
    // As leaving a page: a menu transfer, view or upload under way is
    // abandoned and says so, and the device is sent 'E'. The tool's own
    // download, when one runs, goes on.
    const Windows &w = windows();
    if (w.MENUForm) {
        w.MENUForm->abortTransfers();
        w.MENUForm->stopTransferTimers();
    }
    if (w.MEMOForm) {
        w.MEMOForm->abortTransfers();
        w.MEMOForm->stopTransferTimers();
    }
    // Only Form0's timers are stopped here.
    if (w.Form0)
        w.Form0->stopTransferTimers();
    // The main window's own poll stops as well, and Process is unticked.
    stopTransferTimers();
    Process->setChecked(false);
    if (QWidget *f = w.Form2)
        f->show();
}

void TForm1::ChangeClick()
{
    // The tick is saved and cleared so that no poll runs while the language loads, and it is
    // restored only on the Measurement page.
    const bool measuring = Process->isChecked();
    Process->setChecked(false);
    // The loader hook may be unset; it is called with 2 here and with 1 after Install new.
    if (TForm0::languageLoader)
        TForm0::languageLoader(2);
    if (selectedTab() == 0)
        Process->setChecked(measuring);
}

void TForm1::InstallnewClick()
{
    const QString chosen = prompt().chooseFile(
        fileRequest(false, action(QStringLiteral("Installnew"))->text(),
                    QStringLiteral("TXX files (*.txx)|*.txx|Txt files (*.txt)|*.txt|All files (*.*)|*.*"),
                    QStringLiteral("TXX"), QStringLiteral("*.TXX")));
    // An empty name ends here with no message.
    if (chosen.isEmpty())
        return;
    // Opened as a table's file is: a pipe would hang the open.
    QFile test(chosen);
    QString error;
    switch (openUserFile(test, &error)) {
    // Failed returns without a message, while NotRegular shows a warning with the file's name.
    case UserFileOpen::Opened: break;
    case UserFileOpen::NotRegular:
        prompt().message(notRegularText(chosen), Msg("WarningCaption"), Icon::Warning, Buttons::Ok);
        return;
    case UserFileOpen::Failed: return;
    }
    // The file is opened only to check it, and it is closed before its name is stored.
    test.close();
    // The full name as the file system spells it, no line end.
    const QString full = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
    // The ini folder under the work directory is created when it is missing.
    const QString ini = workPath(QStringLiteral("\\ini"));
    QDir().mkpath(ini);
    // The file holds only the name, in the file system's encoding; a failed write stops before the
    // loader runs.
    if (!writeWholeFile(QDir(ini).filePath(QStringLiteral("language.own")), QFile::encodeName(full)))
        return;
    if (TForm0::languageLoader)
        TForm0::languageLoader(1);
}

void TForm1::TBEClick()
{
    // Grid row r shows list entry r − 1, and row 0 or no selection (−1) is skipped; for example, a
    // click on row 3 selects list row 2.
    const int r = TBE->currentRow();
    if (r <= 0)
        return;
    const QTableWidgetItem *cell = TBE->item(r, 1);
    const QString text = cell ? cell->text() : QString();
    // A row whose second cell is empty or 0 selects nothing.
    if (text.isEmpty() || text == QLatin1String("0"))
        return;
    // Rows past the end of the list select nothing.
    if (r - 1 < Record->count())
        Record->setCurrentRow(r - 1);
}

} // namespace rq7

namespace rq7 {

// Writefile maps to SaveBtnClick and ButtonTimerWrite maps to TimerWriteClick; the others keep
// their names.
void TForm1::ClearallxClick() { windows().MENUForm->ClearallClick(); }
void TForm1::ReadfilexClick() { windows().MENUForm->ReadfileClick(); }
void TForm1::WritefilexClick() { windows().MENUForm->SaveBtnClick(); }
void TForm1::AllReadxClick() { windows().MENUForm->AllReadClick(); }
void TForm1::AllWritexClick() { windows().MENUForm->AllWriteClick(); }
void TForm1::ButtonTimerWritexClick() { windows().MENUForm->TimerWriteClick(); }
// Both Datalogger buttons reach MEMOForm: View as ViewClick and Upload as UploadClick.
void TForm1::ViewxClick() { windows().MEMOForm->ViewClick(); }

void TForm1::UploadxClick() { windows().MEMOForm->UploadClick(); }

} // namespace rq7
