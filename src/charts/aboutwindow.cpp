/*
 * Builds the About window from fixed-geometry children on a raised panel: the program icon, name
 * and version labels, an empty word-wrapped comment label, two bold lines and an O.K. button that
 * hides the window. Hover feedback covers the button, the window and the panel.
 */
#include "charts/aboutwindow.h"

#include "app/hover.h"
#include "app/plainwindow.h"
#include "app/programicon.h"
#include "app/windowpos.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace rq7 {

namespace {

// Our product family name, on the About panel and as its tooltip.
const char *const kProductFamily = "Hydraulic Service Instruments";

// Makes a one-line label 18 pixels high in 13-pixel Arial, optionally bold, with its object name
// set; the parent widget takes it as a child.
QLabel *label(QWidget *parent, const char *name, const QString &text, int x, int y, int w, bool bold)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    f.setBold(bold);
    l->setFont(f);
    l->setGeometry(x, y, w, 18);
    return l;
}

} // namespace

TAboutBox::TAboutBox()
{
    setUpWindow(this, QStringLiteral("AboutBox"), QStringLiteral("About"), 353, 213);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setGeometry(8, 8, 337, 161);
    Panel1->setToolTip(QString::fromLatin1(kProductFamily));
    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setGeometry(8, 8, 33, 33);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(programIconPixmap(66));
    ProductName = label(Panel1, "ProductName", QStringLiteral(" Product Name  --  Rq7cfg"), 56, 10, 270, false);
    Version = label(Panel1, "Version", QStringLiteral("Version  V1.12 / May 2013"), 56, 30, 270, false);
    Comments = new QLabel(Panel1);
    Comments->setObjectName(QStringLiteral("Comments"));
    Comments->setWordWrap(true);
    Comments->setGeometry(56, 52, 270, 36);
    Label1 = label(Panel1, "Label1", QString::fromLatin1(kProductFamily), 8, 100, 320, true);
    Label2 = label(Panel1, "Label2", QStringLiteral("Duvuvevo Dezirezer Izuvov Irivudez RQ7100"), 8, 124, 320, true);
    OKButton = new QPushButton(QStringLiteral("O.K."), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(139, 178, 75, 25);
    hover = new HoverGroup(this, false);
    hover->addButton(OKButton);
    hover->addSurface(this);
    hover->addSurface(Panel1);
    // O.K. only hides the window, because windows live for the whole run, so the same window can
    // be shown again.
    connect(OKButton, &QPushButton::clicked, this, &QWidget::hide);
    // Centring comes first, so the window stays centred when the position file is missing or
    // unreadable; a stored place overrides it and is kept on a screen.
    centreOnScreen(this);
    LoadWindowPos(QStringLiteral("rq7cfg9.pos"), this);
}

} // namespace rq7
