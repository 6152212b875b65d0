#include "app/startwindow.h"

#include "app/windowset.h"
#include "app/workdir.h"
#include "link/comwindow.h"
#include "measure/mainwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QCheckBox>
#include <QTimer>

namespace rq7 {

std::function<void(int)> TForm0::languageLoader;

namespace {

const MessageLabel kLabels[] = {
    {"Msg0", "English"},
    {"Msg1", "Close rq7cfg RQ7100 ? "},
    {"Msg2", "None COM selection"},
    {"Msg3", "COM error "},
    {"Msg4", "Transfer O.K."},
    {"Msg5", "Menu"},
    {"Msg6", "Bad data format"},
    {"Msg7", "Transfer aborted"},
    {"Msg8", "Data overwrite ?"},
    {"Msg9", "Menu"},
    {"Msg10", "Save Table"},
    {"Msg11", "Open Table"},
    {"Msg12", "Save Table"},
    {"Msg13", "Open Table"},
    {"Msg14", "Lines"},
    {"Msg15", "Date"},
    {"Msg16", "Time"},
    {"Msg17", "Print page"},
    {"Msg18", "Lines"},
    {"Msg19", "Records"},
    {"Msk19", "Save menu setup to file"},
    {"Msg20", "Open file to set menu"},
    {"Msg21", "None sensor"},
    {"Msg22", "None units"},
    {"Msg23", "Interval"},
    {"Msg24", "No Record"},
    {"Msg25", "Records"},
    {"Msg26", "Upload"},
    {"Msg27", "Bytes"},
    {"Msg28", "Capacity %"},
    {"Msg30", "Error"},
    {"Msg31", "Incorrect hardware version"},
    {"Msg32", "Time"},
};

constexpr int kIntroTicks = 30;
constexpr int kMaxSearches = 201;

} // namespace

const MessageLabel *messageLabels(int *count)
{
    *count = int(sizeof kLabels / sizeof kLabels[0]);
    return kLabels;
}

TForm0::TForm0()
{
    setObjectName(QStringLiteral("Form0"));
    setWindowTitle(QStringLiteral("RQ7CFG Software for RQ7100"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(693, 616);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(166, 202, 240)); // sky blue
    setPalette(pal);
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setAccessibleDescription(QStringLiteral("intro picture"));

    for (const MessageLabel &m : kLabels) {
        auto *l = new QLabel(QString::fromLatin1(m.caption), this);
        l->setObjectName(QString::fromLatin1(m.name));
        l->hide();
    }

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TForm0::Timer1Timer);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(2000);
    connect(Timer2, &QTimer::timeout, this, &TForm0::Timer2Timer);

    setWorkDir(QDir::currentPath());
    hide();
    Timer1->start();
}

QString TForm0::caption(const QString &label) const
{
    const QLabel *l = findChild<QLabel *>(label, Qt::FindDirectChildrenOnly);
    return l && l != Image1 ? l->text() : QString();
}

bool TForm0::setCaption(const QString &label, const QString &text)
{
    QLabel *l = findChild<QLabel *>(label, Qt::FindDirectChildrenOnly);
    if (!l || l == Image1)
        return false;
    l->setText(text);
    return true;
}

void TForm0::showIntroPicture()
{
    Image1->setGeometry(0, 0, width() - 20, height() - 20);
    EnterWorkSubdir(QString());
    const QString name = QStringLiteral("rq7intro.jpg");
    if (QFileInfo::exists(name)) {
        // Always the JPEG decoder, whatever the bytes claim to be; a file that
        // does not decode leaves the window without picture.
        QImageReader reader(name, "jpeg");
        reader.setDecideFormatFromContent(false);
        const QImage img = reader.read();
        if (!img.isNull())
            Image1->setPixmap(QPixmap::fromImage(img));
    }
    show();
}

void TForm0::Timer1Timer()
{
    ++StartCount;
    if (StartCount < 10) {
        for (QWidget *w : windowSet())
            if (w != this)
                w->hide();
    }
    if (StartCount == 1)
        showIntroPicture();
    else if (StartCount == 2) {
        if (languageLoader)
            languageLoader(1);
    } else if (StartCount == kIntroTicks) {
        hide();
        if (QWidget *main = windows().Form1)
            main->show();
        Timer1->stop();
        Timer2->start();
    }
}

void TForm0::Timer2Timer()
{
    TRSForm *rs = windows().RSForm;
    if (!rs)
        return;
    if (rs->Stop->isChecked()) {
        Timer2->stop(); // the automatic search ends for good
        return;
    }
    ++SearchCount;
    Timer2->stop();
    if (rs->ComFind()) {
        rs->hide();
        if (TForm1 *main = windows().Form1)
            main->startPoll();
        return;
    }
    // The first failure is silent; the second brings up the port choice.
    if (SearchCount == 2)
        rs->show();
    if (SearchCount <= kMaxSearches - 1)
        Timer2->start();
}

QString Msg(const char *label)
{
    const TForm0 *f = windows().Form0;
    if (f)
        return f->caption(QString::fromLatin1(label));
    for (const MessageLabel &m : kLabels)
        if (qstrcmp(m.name, label) == 0)
            return QString::fromLatin1(m.caption);
    return {};
}

} // namespace rq7
