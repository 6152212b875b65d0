#include "measure/mainwindow.h"

#include "app/circle.h"
#include "app/commandline.h"
#include "app/hover.h"
#include "app/messages.h"
#include "app/plainwindow.h"
#include "app/prompt.h"
#include "app/settingsfiles.h"
#include "app/startwindow.h"
#include "app/windowpos.h"
#include "app/windowset.h"
#include "app/workdir.h"
#include "charts/aboutwindow.h"
#include "charts/transientchartwindow.h"
#include "charts/currentchartwindow.h"
#include "langtool/languagetoolwindow.h"
#include "link/comlink.h"
#include "link/comwindow.h"
#include "measure/measframe.h"
#include "measure/measurementpoll.h"
#include "menusetup/menupage.h"
#include "menusetup/menuworker.h"
#include "logger/directory.h"
#include "logger/loggerworker.h"
#include "tables/transienttablewindow.h"
#include "tables/currenttablewindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>

namespace rq7 {

std::function<void(int)> TForm1::endProcess = [](int code) { QCoreApplication::exit(code); };

DisplayColours contrastColours(int p)
{
    p = qBound(0, p, 255);
    // Adding p * 256 to a 24-bit colour number (red low, blue high): past 204
    // the text's green overflows into its blue byte.
    const QColor text = p <= 204 ? QColor(51, 51 + p, 51) : QColor(51, p - 205, 52);
    return {text, QColor(153, 255 - p, 102)};
}

namespace {

void setDisplayColours(QLabel *display, const QColor &text, const QColor &background)
{
    display->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; }").arg(text.name(), background.name()));
}

const char *const kDisplayDescriptions[5] = {"channel 1 display, top left", "channel 2 display, bottom left",
                                             "channel 3 display, top right", "channel 4 display, bottom right",
                                             "large single channel display"};

// The record directory: purple data rows 1 and 2 (transients), teal from
// row 3 (records), yellow word-wrapped text; column 0 and the title row plain.
class DirectoryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.row() < 1 || index.column() < 1) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        p->fillRect(option.rect, index.row() <= 2 ? QColor(128, 0, 128) : QColor(0, 128, 128));
        p->setPen(QColor(255, 255, 0));
        p->setFont(option.font);
        p->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap,
                    index.data().toString());
    }
};

// A document on its way from the left folder to the right one; step 0..7.
QPixmap transferFrame(int step)
{
    QPixmap pm(120, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    auto folder = [&](int x) {
        p.setPen(QColor(120, 90, 0));
        p.setBrush(QColor(240, 200, 60));
        p.drawRect(x, 18, 30, 22);
        p.drawRect(x, 14, 12, 4);
    };
    folder(2);
    folder(88);
    const int x = 8 + step * 80 / 7;
    const int y = 14 - (step * (7 - step)) / 2; // a small arc
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(x, y, 16, 20);
    for (int l = 0; l < 3; ++l)
        p.drawLine(x + 3, y + 5 + l * 4, x + 13, y + 5 + l * 4);
    return pm;
}

QFrame *makePanel(QWidget *parent, const char *name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

} // namespace

TForm1::TForm1()
{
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
    Timer1->setInterval(300);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    poll = new MeasurementPoll(Timer1, this);
    connect(poll, &MeasurementPoll::frameReceived, this, &TForm1::showFrame);

    buildMenu();
    buildMeasurementTab();
    menuPage = new MenuPage(XPanel2);
    menuPage->setGeometry(0, 0, 900, 560);
    connect(menuPage->Clearall, &QPushButton::clicked, this, &TForm1::ClearallxClick);
    connect(menuPage->Readfile, &QPushButton::clicked, this, &TForm1::ReadfilexClick);
    connect(menuPage->Writefile, &QPushButton::clicked, this, &TForm1::WritefilexClick);
    connect(menuPage->AllRead, &QPushButton::clicked, this, &TForm1::AllReadxClick);
    connect(menuPage->AllWrite, &QPushButton::clicked, this, &TForm1::AllWritexClick);
    connect(menuPage->ButtonTimerWrite, &QPushButton::clicked, this, &TForm1::ButtonTimerWritexClick);
    connect(action(QStringLiteral("Open3")), &QAction::triggered, this, &TForm1::ReadfilexClick);
    connect(action(QStringLiteral("Save3")), &QAction::triggered, this, &TForm1::WritefilexClick);
    buildLoggerTab();

    // Creation.
    Panel[4]->hide();
    Tabs->setCurrentIndex(0);
    move(0, 0); // the first start, with no position file: top left
    LayoutMainWindow();
    LoadWindowPos(QStringLiteral("rq7cfg1.pos"), this);
    resetDisplayWidths();
    m_liveText = QColor(51, 51, 51);
    m_liveBackground = QColor(153, 204, 102);
    showReadingAge(true);
    XPanel1->show();
    XPanel2->hide();
    XPanel3->hide();
    connect(Kontrast, &QSlider::valueChanged, this, &TForm1::KontrastChange);
    EnterWorkDir();
    Kontrast->setValue(readContrast()); // a new position runs KontrastChange
    EnterWorkDir();
    action(QStringLiteral("Tavex"))->setVisible(deutschMarkerPresent());

    connect(Tabs, &QTabBar::currentChanged, this, [this](int t) {
        if (!m_showingTab)
            ShowTab(t);
    });
    TRSForm::showTab = [this] { ShowTab(selectedTab()); };
    connect(Process, &QCheckBox::toggled, this, &TForm1::ProcessClick);
    // A stopped poll or a lost port brings no new values: what the displays
    // hold is old from that moment.
    connect(poll, &Exchange::runningChanged, this, [this](bool running) {
        if (!running)
            m_readingAge.interrupt();
        showReadingAge();
    });
    connect(&link(), &ComLink::portLost, this, [this] {
        m_readingAge.interrupt();
        showReadingAge();
        ShowNoEcho();
    });
}

QAction *TForm1::addEntry(QMenu *m, const char *name, const QString &caption)
{
    QAction *a = m ? m->addAction(caption) : menuBar()->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    m_actions << a;
    return a;
}

QAction *TForm1::addSpacer(const char *name)
{
    // A gap in the menu bar: a few blanks wide, disabled so it opens nothing
    // and takes no click or key.
    QAction *a = menuBar()->addAction(QStringLiteral("   "));
    a->setEnabled(false);
    if (name) {
        a->setObjectName(QString::fromLatin1(name));
        m_actions << a;
    }
    return a;
}

QAction *TForm1::action(const QString &name) const
{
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
    auto sub = [&](const char *name, const QString &caption) {
        QMenu *m = bar->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        m_menus << m;
        return m;
    };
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
    connect(addEntry(language, "Tavex", QStringLiteral("Tavex")), &QAction::triggered, this, &TForm1::TavexClick);
}

void TForm1::buildMeasurementTab()
{
    static const int numbers[5] = {1, 2, 3, 4, 10};
    for (int i = 0; i < 5; ++i) {
        const int n = numbers[i];
        const bool large = i == 4;
        Panel[i] = makePanel(XPanel1, QStringLiteral("Panel%1").arg(n).toLatin1().constData());
        Panel[i]->setStyleSheet(QStringLiteral("QFrame#Panel%1 { background-color: black; }").arg(n));
        Nameprocess[i] = new QLabel(QStringLiteral("No Sensor"), Panel[i]);
        Nameprocess[i]->setObjectName(QStringLiteral("Nameprocess%1").arg(n));
        QFont lf(QStringLiteral("Arial"));
        lf.setBold(true);
        lf.setPixelSize(19);
        Nameprocess[i]->setFont(lf);
        Nameprocess[i]->setStyleSheet(QStringLiteral("color: silver; background-color: black;"));
        Shape[i] = new QFrame(Panel[i]);
        Shape[i]->setObjectName(QStringLiteral("Shape%1").arg(n));
        Shape[i]->setStyleSheet(
            QStringLiteral("QFrame#Shape%1 { border: 2px solid gray; border-radius: 12px; background: transparent; }").arg(n));
        Display[i] = new QLabel(large ? QStringLiteral("--  --  --  ") : QStringLiteral(" --  --  --  -- "), Panel[i]);
        Display[i]->setObjectName(QStringLiteral("Display%1").arg(n));
        Display[i]->setAccessibleDescription(QString::fromLatin1(kDisplayDescriptions[i]));
        QFont df(QStringLiteral("Arial"));
        df.setBold(true);
        df.setPixelSize(large ? 187 : 67);
        Display[i]->setFont(df);
        Display[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (large) {
            Nameprocess[i]->setGeometry(10, 6, 760, 22);
            Shape[i]->setGeometry(5, 32, 770, 292);
            Display[i]->setGeometry(25, 42, 730, 272);
        } else {
            Nameprocess[i]->setGeometry(10, 6, 370, 22);
            Shape[i]->setGeometry(5, 32, 380, 123);
            Display[i]->setGeometry(15, 40, 360, 107);
        }
    }

    Panel5 = makePanel(XPanel1, "Panel5");
    Kontrast = new QSlider(Qt::Vertical, Panel5);
    Kontrast->setObjectName(QStringLiteral("Kontrast"));
    Kontrast->setRange(0, 255);
    Kontrast->setValue(32);
    Kontrast->setInvertedAppearance(true); // 0 at the top, as designed
    Kontrast->setGeometry(30, 10, 30, 200);
    Kontrast->setAccessibleDescription(QStringLiteral("display contrast"));
    Process = new QCheckBox(QStringLiteral("Process         "), Panel5);
    Process->setObjectName(QStringLiteral("Process"));
    Process->setChecked(true);
    Process->setGeometry(1, 220, 88, 24);
    Shape5 = new Circle(QColor(255, 0, 0), Panel5, true);
    Shape5->setObjectName(QStringLiteral("Shape5"));
    Shape5->setAccessibleDescription(QStringLiteral("red circle: the device does not answer; press to search"));
    Shape6 = new Circle(QColor(0, 255, 0), Panel5, true);
    Shape6->setObjectName(QStringLiteral("Shape6"));
    Shape6->setAccessibleDescription(QStringLiteral("green circle: the device answers; press to search again"));
    for (Circle *c : {Shape5, Shape6}) {
        c->setGeometry(28, 262, 34, 34);
        c->hide();
        connect(c, &Circle::pressed, this, &TForm1::ShapeMouseDown);
    }
    Label10 = new QLabel(QStringLiteral("No Echo"), Panel5);
    Label10->setObjectName(QStringLiteral("Label10"));
    Label10->hide();

    hoverProcess = new HoverGroup(this, false);
    hoverProcess->addButton(Process);
    hoverProcess->addSurface(Panel5);

    // The circles follow the link's echo state, as the COM window's do.
    connect(&link(), &ComLink::echoChanged, this, [this](EchoState s) {
        Shape5->setVisible(s == EchoState::NoEcho);
        Shape6->setVisible(s == EchoState::Echo);
    });
}

void TForm1::buildLoggerTab()
{
    // Where the program keeps its files, as this system writes paths.
    Label1 = new QLabel(workPath(QString()), XPanel3);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(10, 8, 560, 20);
    Label2 = new QLabel(QStringLiteral("Upload bytes"), XPanel3);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(600, 8, 290, 20);
    Label2->hide();
    Progress = new QProgressBar(XPanel3);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setGeometry(600, 30, 290, 18);
    Progress->setTextVisible(false);
    Progress->hide();
    Fast = new QCheckBox(QStringLiteral("Fast"), XPanel3);
    Fast->setObjectName(QStringLiteral("Fast"));
    Fast->setChecked(true);
    Fast->setGeometry(600, 470, 120, 22);
    Fast->hide();
    Stoped = new QCheckBox(QStringLiteral("Stop"), XPanel3);
    Stoped->setObjectName(QStringLiteral("Stoped"));
    Stoped->setGeometry(730, 470, 120, 22);

    // The list's words come from the message table, as the directory's titles.
    auto *recordLabel = new QLabel(Msg("Msg19"), XPanel3);
    recordLabel->setObjectName(QStringLiteral("RecordCaption"));
    recordLabel->setGeometry(10, 34, 150, 18);
    Record = new QListWidget(XPanel3);
    Record->setObjectName(QStringLiteral("Record"));
    Record->setAccessibleDescription(QStringLiteral("recordings on the device"));
    for (int i = 0; i < kListEntries; ++i)
        Record->addItem(recordItemText(i));
    Record->setGeometry(10, 54, 150, 400);
    Record->setCurrentRow(0);
    recordLabel->setBuddy(Record);

    buildDirectoryGrid();

    struct B {
        QPushButton **slot;
        const char *name;
        const char *caption;
        int x;
    };
    const B buttons[] = {{&View, "View", "View", 10},
                         {&Upload, "Upload", "Upload", 160},
                         {&Table2Show, "Table2Show", "Peek data table", 310},
                         {&Table1Show, "Table1Show", "Current data table", 460}};
    hoverLogger = new HoverGroup(this, false);
    hoverLogger->addSurface(XPanel3);
    for (const B &b : buttons) {
        *b.slot = new QPushButton(QString::fromLatin1(b.caption), XPanel3);
        (*b.slot)->setObjectName(QString::fromLatin1(b.name));
        (*b.slot)->setGeometry(b.x, 500, 140, 34);
        hoverLogger->addButton(*b.slot);
    }
    connect(View, &QPushButton::clicked, this, &TForm1::ViewxClick);
    connect(Upload, &QPushButton::clicked, this, &TForm1::UploadxClick);
    connect(Table1Show, &QPushButton::clicked, this, &TForm1::TablebClick);
    connect(Table2Show, &QPushButton::clicked, this, &TForm1::TablefClick);

    for (int i = 0; i < 9; ++i) {
        Image[i] = new QLabel(XPanel3);
        Image[i]->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        Image[i]->setPixmap(transferFrame(qMin(i, 7)));
        Image[i]->setGeometry(620, 490, 120, 48);
        Image[i]->setAccessibleDescription(QStringLiteral("transfer animation"));
        Image[i]->hide();
    }
    Edit = new QPlainTextEdit(XPanel3);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->hide();
}

void TForm1::buildDirectoryGrid()
{
    TBE = new QTableWidget(3, 6, XPanel3);
    TBE->setObjectName(QStringLiteral("TBE"));
    TBE->setAccessibleDescription(QStringLiteral("record directory"));
    TBE->horizontalHeader()->hide();
    TBE->verticalHeader()->hide();
    TBE->horizontalHeader()->setDefaultSectionSize(116);
    TBE->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    TBE->verticalHeader()->setDefaultSectionSize(16);
    TBE->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    TBE->setSelectionBehavior(QAbstractItemView::SelectRows);
    TBE->setSelectionMode(QAbstractItemView::SingleSelection);
    TBE->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TBE->setItemDelegate(new DirectoryDelegate(TBE));
    TBE->setGeometry(170, 54, 720, 400);
    const QString titles[6] = {QStringLiteral("#"), Msg("Msg19"), Msg("Msg15"), Msg("Msg16"), Msg("Msg27"), Msg("Msg28")};
    for (int c = 0; c < 6; ++c) {
        auto *item = new QTableWidgetItem(titles[c]);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        TBE->setItem(0, c, item);
    }
    // Clicks only: a click on the current row selects its record again, while
    // keyboard moves and the filling of the grid select nothing.
    connect(TBE, &QTableWidget::cellClicked, this, &TForm1::TBEClick);
}

int TForm1::selectedTab() const { return Tabs->currentIndex(); }

void TForm1::LayoutMainWindow()
{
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
    Process->setGeometry(1, Process->y(), Panel5->width() - 2, Process->height());
}

void TForm1::resetDisplayWidths()
{
    for (int i = 0; i < 5; ++i)
        Display[i]->resize(Shape[i]->width() - (i == 4 ? 40 : 20), Display[i]->height());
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
    if (t == 0) {
        // Unless the device was last found silent (red circles).
        Process->setChecked(link().echo != EchoState::NoEcho);
        poll->run(Process->isChecked());
    } else {
        Process->setChecked(false);
        poll->stop();
    }
}

void TForm1::ProcessClick()
{
    if (!ComHandle())
        ComOpen();
    if (!ComHandle()) {
        if (TRSForm *rs = windows().RSForm)
            rs->setVisible(true);
        poll->stop();
        Process->setChecked(false);
        return;
    }
    ComPurge(PurgeTxAbort | PurgeRxAbort);
    poll->setPollPhase(0);
    if (Process->isChecked()) {
        for (QLabel *d : Display)
            d->clear();
        resetDisplayWidths();
    }
    poll->run(Process->isChecked());
}

void TForm1::Timer1Timer()
{
    poll->tick();
    showReadingAge();
}

void TForm1::startPoll()
{
    Process->setChecked(true);
    poll->run(true);
}

void TForm1::showFrame(const QByteArray &reply)
{
    const FrameView v = viewOfFrame(decodeMeasFrame(reply), Msg("Msg21"), Msg("Msg22"));
    if (v.layout == PanelLayout::Ignored)
        return;
    const bool four = v.layout == PanelLayout::Four;
    for (int i = 0; i < 4; ++i)
        Panel[i]->setVisible(four);
    Panel[4]->setVisible(!four);
    const int count = four ? 4 : 1;
    for (int k = 0; k < count; ++k) {
        const int i = four ? k : 4;
        Display[i]->setText(v.panel[k].display);
        if (v.panel[k].labelChanged)
            Nameprocess[i]->setText(v.panel[k].label);
        Display[i]->resize(Shape[i]->width() - (four ? 20 : 40), Display[i]->height());
    }
    m_readingAge.frameShown(link().now(), QTime::currentTime());
    showReadingAge();
}

void TForm1::showReadingAge(bool force)
{
    const qint64 now = link().now();
    const bool old = m_readingAge.isOld(now);
    const QString hint = m_readingAge.hint(now);
    // Style sheets are dear to apply: only when something changed.
    if (!force && old == m_displaysOld && hint == m_displayHint)
        return;
    m_displaysOld = old;
    m_displayHint = hint;
    const int grey = dimmedGrey(m_liveBackground.red(), m_liveBackground.green(), m_liveBackground.blue());
    const QColor text = old ? QColor(grey, grey, grey) : m_liveText;
    for (int i = 0; i < 5; ++i) {
        setDisplayColours(Display[i], text, m_liveBackground);
        Display[i]->setToolTip(hint);
        Display[i]->setAccessibleDescription(old ? hint : QString::fromLatin1(kDisplayDescriptions[i]));
    }
}

void TForm1::KontrastChange()
{
    const DisplayColours c = contrastColours(Kontrast->value());
    m_liveText = c.text;
    m_liveBackground = c.background;
    showReadingAge(true);
    resetDisplayWidths();
    writeContrast(Kontrast->value());
}

QList<TForm1::PosFile> TForm1::exitPositionFiles(bool withLanguageTool) const
{
    const Windows &w = windows();
    QList<PosFile> files = {{"rq7cfg1.pos", const_cast<TForm1 *>(this)},
                            {"rq7cfg2.pos", w.RSForm},
                            {"rq7cfg9.pos", w.AboutBox},
                            {"rq7cfg5.pos", w.TABLE1Form},
                            {"rq7cfg7.pos", w.TABLE2Form}};
    if (withLanguageTool)
        files << PosFile{"rq7cfg12.pos", w.Form2};
    return files;
}

bool TForm1::askExit()
{
    // The tool window goes first, whatever the answer.
    if (QWidget *tool = windows().Form2)
        tool->hide();
    return prompt().message(Msg("Msg1"), windowTitle(), Icon::Question, Buttons::YesNo) == Answer::Yes;
}

void TForm1::saveExitPositions(bool withLanguageTool)
{
    if (TRSForm *rs = windows().RSForm)
        rs->clearPortHint();
    for (const PosFile &f : exitPositionFiles(withLanguageTool))
        SaveWindowPos(QString::fromLatin1(f.file), f.window);
}

void TForm1::Exit1Click()
{
    const Windows &w = windows();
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
    if (!askExit()) {
        event->ignore();
        return;
    }
    saveExitPositions(false);
    const Windows &w = windows();
    if (w.RSForm)
        w.RSForm->close();
    if (w.Form2)
        w.Form2->close();
    event->accept();
    endProcess(kExitNormal);
}

void TForm1::COM2Click()
{
    Process->setChecked(false);
    if (TRSForm *rs = windows().RSForm) {
        rs->hide();
        rs->show();
        rs->raise();
        rs->activateWindow();
    }
}

void TForm1::showTableWindow(QWidget *table, QWidget *chart)
{
    Process->setChecked(false);
    if (!table)
        return;
    table->hide();
    if (chart)
        chart->hide();
    table->show();
    table->activateWindow();
    table->setFocus();
}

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
    StopTransferTimers();
    Process->setChecked(false);
    if (QWidget *f = windows().Form2)
        f->show();
}

void TForm1::ChangeClick()
{
    const bool measuring = Process->isChecked();
    Process->setChecked(false);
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
    if (chosen.isEmpty())
        return;
    QFile test(chosen);
    if (!test.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    test.close();
    // The full name as the file system spells it, no line end.
    const QString full = QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
    const QString ini = workPath(QStringLiteral("\\ini"));
    QDir().mkpath(ini);
    if (!writeWholeFile(QDir(ini).filePath(QStringLiteral("language.own")), QFile::encodeName(full)))
        return;
    if (TForm0::languageLoader)
        TForm0::languageLoader(1);
}

void TForm1::ShapeMouseDown()
{
    Process->setChecked(false);
    poll->stop();
    TRSForm *rs = windows().RSForm;
    if (!rs)
        return;
    if (rs->searchAgain()) {
        link().NoEchoCount = 0;
        ShowEcho();
        startPoll();
    }
}

void TForm1::TBEClick()
{
    const int r = TBE->currentRow();
    if (r <= 0)
        return;
    const QTableWidgetItem *cell = TBE->item(r, 1);
    const QString text = cell ? cell->text() : QString();
    if (text.isEmpty() || text == QLatin1String("0"))
        return;
    if (r - 1 < Record->count())
        Record->setCurrentRow(r - 1);
}

} // namespace rq7

namespace rq7 {

void TForm1::ClearallxClick() { windows().MENUForm->ClearallClick(); }
void TForm1::ReadfilexClick() { windows().MENUForm->ReadfileClick(); }
void TForm1::WritefilexClick() { windows().MENUForm->SaveBtnClick(); }
void TForm1::AllReadxClick() { windows().MENUForm->AllReadClick(); }
void TForm1::AllWritexClick() { windows().MENUForm->AllWriteClick(); }
void TForm1::ButtonTimerWritexClick() { windows().MENUForm->TimerWriteClick(); }
void TForm1::ViewxClick() { windows().MEMOForm->ViewClick(); }

void TForm1::UploadxClick() { windows().MEMOForm->UploadClick(); }

} // namespace rq7
