#include "link/comwindow.h"

#include "app/hover.h"
#include "app/messages.h"
#include "app/plainwindow.h"
#include "app/windowpos.h"
#include "link/comlink.h"
#include "link/portsearch.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <algorithm>

namespace rq7 {
namespace {
// The hint line under the list and the O.K. button, as wide as the controls.
constexpr int kHintLeft = 16;
constexpr int kHintTop = 316;
constexpr int kHintWidth = 220;
constexpr int kHintMargin = 8;
} // namespace

std::function<void()> TRSForm::showTab;
std::function<void()> TRSForm::portChosen;

// The 100 entries "OFF", "COM 1" .. "COM 99"; black when the port opened the
// last time it was tried, silver otherwise; the device path as tooltip, or
// why the device did not open.
class ComListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : kComEntries; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        const int n = index.row();
        if (!index.isValid() || n < 0 || n >= kComEntries)
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return n == 0 ? QStringLiteral("OFF") : QStringLiteral("COM %1").arg(n);
        case Qt::ToolTipRole:
            if (n == 0)
                return {};
            if (link().PortRefused[n].fault != PortFault::None)
                return link().PortRefused[n].reason;
            return comPortPath(n);
        case Qt::ForegroundRole:
            return QColor(link().PortPresent[n] ? QColor(0, 0, 0) : QColor(192, 192, 192));
        default:
            return {};
        }
    }
    void refresh() { emit dataChanged(index(0), index(kComEntries - 1)); }
};

namespace {

// The COM list. A mouse click on an entry is a click even when the entry is
// selected already, so the user can retry a port after plugging the device
// in again; selection changes made by the mouse are left to that click.
class ComList : public QListView {
public:
    using QListView::QListView;
    std::function<void()> onClick;
    bool inMouseEvent() const { return m_inMouseEvent; }

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        m_pressed = e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid();
        const QScopedValueRollback<bool> mouse(m_inMouseEvent, true);
        QListView::mousePressEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent *e) override
    {
        // The second press of a double click is a second click.
        m_pressed = e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid();
        const QScopedValueRollback<bool> mouse(m_inMouseEvent, true);
        QListView::mouseDoubleClickEvent(e);
    }
    void mouseMoveEvent(QMouseEvent *e) override
    {
        const QScopedValueRollback<bool> mouse(m_inMouseEvent, true);
        QListView::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        {
            const QScopedValueRollback<bool> mouse(m_inMouseEvent, true);
            QListView::mouseReleaseEvent(e);
        }
        if (e->button() != Qt::LeftButton || !m_pressed)
            return;
        m_pressed = false;
        if (onClick)
            onClick();
    }

private:
    bool m_inMouseEvent = false;
    bool m_pressed = false; // the left button went down on an entry
};

// Keeps the entry's own colour when selected, as the list draws it.
class ComDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *opt, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(opt, index);
        const QColor c = index.data(Qt::ForegroundRole).value<QColor>();
        opt->palette.setColor(QPalette::HighlightedText, c);
        opt->palette.setColor(QPalette::Text, c);
    }
};
} // namespace

TRSForm::TRSForm()
{
    setUpWindow(this, QStringLiteral("RSForm"), QStringLiteral("COM Port Set"), 250, 330);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    buildList();
    buildConnection();

    OKBtn = new QPushButton(QStringLiteral("O.K."), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(120, 278, 116, 30);
    connect(OKBtn, &QPushButton::clicked, this, &TRSForm::OKBtnxClick);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(120, 226, 116, 44);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setText(QStringLiteral("RQ7100"));
    Image1->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128); font-weight: bold;"));
    Image1->setAccessibleDescription(QStringLiteral("device picture"));
    auto *bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(118, 224, 120, 48);

    // Below every design control, so showing it only lengthens the window.
    PortHint = new QLabel(this);
    PortHint->setObjectName(QStringLiteral("PortHint"));
    PortHint->setWordWrap(true);
    PortHint->setTextInteractionFlags(Qt::TextSelectableByMouse); // the command can be copied
    PortHint->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));
    PortHint->setGeometry(kHintLeft, kHintTop, kHintWidth, 0);
    PortHint->hide();

    hover = new HoverGroup(this, true);
    hover->addSurface(this);
    hover->addButton(Suchen);
    hover->addButton(Stop);
    hover->addButton(OKBtn);
    hover->addSurface(Connection);

    connect(&link(), &ComLink::portChanged, Baud, &QWidget::setEnabled);
    connect(&link(), &ComLink::echoChanged, this, &TRSForm::showIndicator);
    connect(&link(), &ComLink::portChanged, this, &TRSForm::forgetLostPort);
    connect(&link(), &ComLink::portLost, this, &TRSForm::showPortLost);

    m_search = new PortSearch(this);
    m_search->stopRequested = [this] { return Stop->isChecked(); };
    m_search->select = [this](int n) { searchSelects(n); };
    m_search->refresh = [this] { refreshList(); };
    connect(m_search, &PortSearch::deviceFound, this, &TRSForm::showFound);

    LoadWindowPos(QStringLiteral("rq7cfg2.pos"), this);
}

void TRSForm::buildList()
{
    Label1 = new QLabel(QStringLiteral("COM"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(16, 8, 80, 18);
    Label1->installEventFilter(this);

    m_model = new ComListModel(this);
    auto *list = new ComList(this);
    COM = list;
    COM->setObjectName(QStringLiteral("COM"));
    COM->setModel(m_model);
    COM->setItemDelegate(new ComDelegate(COM));
    COM->setSelectionMode(QAbstractItemView::SingleSelection);
    COM->setEditTriggers(QAbstractItemView::NoEditTriggers);
    COM->setGeometry(16, 28, 90, 280);
    COM->setAccessibleDescription(QStringLiteral("COM port list"));
    Label1->setBuddy(COM);
    COM->setCurrentIndex(m_model->index(0));
    // Keyboard moves select and click at once; the program's own selections
    // (selectEntry) do not click.
    connect(COM->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, list] {
        if (!m_selecting && !list->inMouseEvent())
            COMClick();
    });
    list->onClick = [this] { COMClick(); };
}

void TRSForm::buildConnection()
{
    Baud = new QGroupBox(QStringLiteral("Baud"), this);
    Baud->setObjectName(QStringLiteral("Baud"));
    Baud->setGeometry(120, 8, 116, 52);
    BaudItem = new QRadioButton(QStringLiteral("230.400"), Baud);
    BaudItem->setObjectName(QStringLiteral("BaudItem"));
    BaudItem->setChecked(true);
    BaudItem->setGeometry(10, 22, 100, 22);
    Baud->setEnabled(false);
    connect(BaudItem, &QRadioButton::clicked, this, &TRSForm::BaudClick);

    Connection = new QGroupBox(QStringLiteral("Connection"), this);
    Connection->setObjectName(QStringLiteral("Connection"));
    Connection->setGeometry(120, 68, 116, 150);
    Shape1 = new Circle(QColor(255, 0, 0), Connection);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setAccessibleDescription(QStringLiteral("red circle: the device does not answer"));
    Shape1->setGeometry(43, 22, 30, 30);
    Shape1->hide();
    Shape2 = new Circle(QColor(0, 255, 0), Connection);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Shape2->setAccessibleDescription(QStringLiteral("green circle: the device answers"));
    Shape2->setGeometry(43, 22, 30, 30);
    Shape2->hide();
    Stop = new QCheckBox(QStringLiteral("Stop"), Connection);
    Stop->setObjectName(QStringLiteral("Stop"));
    Stop->setGeometry(10, 62, 96, 22);
    Suchen = new QPushButton(QStringLiteral("Find COM"), Connection);
    Suchen->setObjectName(QStringLiteral("Suchen"));
    Suchen->setGeometry(10, 100, 96, 30);
    connect(Suchen, &QPushButton::clicked, this, &TRSForm::SuchenxClick);
}

void TRSForm::showIndicator()
{
    const EchoState s = link().echo;
    Shape1->setVisible(s == EchoState::NoEcho);
    Shape2->setVisible(s == EchoState::Echo);
}

void TRSForm::selectEntry(int n)
{
    m_selecting = true;
    COM->setCurrentIndex(m_model->index(qBound(0, n, kComEntries - 1)));
    m_selecting = false;
    link().selection = selectedEntry();
}

void TRSForm::searchSelects(int n)
{
    // The list stays as the user sees it while the window is open: a search
    // moving the selection would scroll it under the mouse.
    if (isVisible())
        link().selection = n;
    else
        selectEntry(n);
}

void TRSForm::showLinkSelection()
{
    if (selectedEntry() == link().selection)
        return;
    QScrollBar *bar = COM->verticalScrollBar();
    const int at = bar->value();
    selectEntry(link().selection);
    if (isVisible())
        bar->setValue(at);
}

int TRSForm::selectedEntry() const
{
    const QModelIndex i = COM->currentIndex();
    return i.isValid() ? i.row() : 0;
}

void TRSForm::refreshList() { m_model->refresh(); }

bool TRSForm::stopTicked() const { return Stop->isChecked(); }

bool TRSForm::searchAgain()
{
    Stop->setChecked(false);
    return ComFind();
}

bool TRSForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label1 && event->type() == QEvent::MouseButtonRelease)
        COMClick();
    return QWidget::eventFilter(watched, event);
}

// The user's choice of a port stands: a running search ends where it is,
// and the automatic searches stop, as ticking Stop does.
void TRSForm::userTakesPort()
{
    m_search->handOver();
    Stop->setChecked(true);
}

void TRSForm::COMClick()
{
    userTakesPort();
    ComClose();
    link().selection = selectedEntry();
    ComOpen();
    link().PortPresent[selectedEntry()] = ComHandle();
    refreshList();
    leaveInterfaceMode();
    if (ComIdentify()) {
        ShowEcho();
        setHint(QString());
    } else {
        ShowNoEcho();
    }
    // A device silent now may answer later: no search looks for it any more.
    if (ComHandle() && portChosen)
        portChosen();
}

void TRSForm::BaudClick()
{
    ComClose();
    Baud->setEnabled(false);
}

void TRSForm::OKBtnxClick()
{
    if (searching())
        userTakesPort(); // the entry the user sees, not the one the search is at
    ComClose();
    link().selection = selectedEntry();
    ComOpen();
    if (!ComHandle())
        return;
    hide();
    if (portChosen)
        portChosen();
}

void TRSForm::SuchenxClick()
{
    Stop->setChecked(false);
    ComFind();
}

bool TRSForm::searching() const { return m_search->running(); }

bool TRSForm::ComFind()
{
    if (searching())
        return m_search->ComFind(); // refused at once; the running one shows its hint
    const bool found = m_search->ComFind();
    showLinkSelection();
    // Ended by the user's choice of a port: the hint is that choice's.
    if (m_search->state() != SearchState::HandedOver)
        showSearchHint(found);
    return found;
}

void TRSForm::showSearchHint(bool found)
{
    if (found) {
        setHint(QString());
        return;
    }
    // A refused port says what to do about it, which tells more than that
    // nothing was found. A search stopped by the user found nothing because
    // it was stopped.
    const int n = hintEntry(link().PortRefused, kComEntries);
    const QString refusal = n ? refusalHint(n, link().PortRefused[n]) : QString();
    if (!refusal.isEmpty())
        setHint(refusal);
    else
        setHint(stopTicked() ? QString() : Msg("NoDeviceFound"));
}

void TRSForm::forgetLostPort(bool open)
{
    if (!open)
        return;
    m_openEntry = link().selection;
    // The lost port is back (the adapter plugged in again).
    if (m_lostEntry && m_openEntry == m_lostEntry)
        setHint(QString());
}

void TRSForm::showPortLost()
{
    const int n = m_openEntry;
    if (n < 1)
        return;
    showLostHint(n);
}

void TRSForm::showLostHint(int n)
{
    // The path leads, as in the refusal hints; the entry is how the list names it.
    setHint(Msg("PortLost").arg(comPortPath(n) + QStringLiteral(" (COM\u00a0%1)").arg(n)));
    m_lostEntry = n;
}

void TRSForm::rewordHint()
{
    if (m_lostEntry > 0)
        showLostHint(m_lostEntry);
    else if (!PortHint->isHidden())
        showSearchHint(false);
}

void TRSForm::setHint(const QString &text)
{
    m_lostEntry = 0;
    if (text.isEmpty()) {
        PortHint->clear();
        PortHint->hide();
        if (m_heightBeforeHint > 0)
            resize(width(), m_heightBeforeHint);
        m_heightBeforeHint = 0;
        return;
    }
    PortHint->setText(text);
    const int h = PortHint->heightForWidth(kHintWidth);
    PortHint->setGeometry(kHintLeft, kHintTop, kHintWidth, h);
    PortHint->show();
    const int base = m_heightBeforeHint > 0 ? m_heightBeforeHint : height();
    const int needed = kHintTop + h + kHintMargin;
    m_heightBeforeHint = base < needed ? base : 0;
    resize(width(), std::max(base, needed));
}

void TRSForm::showFound()
{
    QApplication::processEvents();
    if (showTab)
        showTab();
    ShowEcho();
    QApplication::processEvents();
    hide();
}

} // namespace rq7
