/*
 * Builds the Menu setup page, with its number fields, choice boxes, status line and File and
 * Device buttons, and copies values between these controls and the MenuParams array. Entries 0 to
 * 11 of the array belong to Field[0..11] and are shown with three decimals. Entries 12 to 18 hold
 * choice indices, and entry 16 is shared by P27a and P27b. ParamsToControls shows one of those two
 * boxes according to Units. ControlsToParams then reads entry 16 from whichever box is not hidden.
 */
#include "menusetup/menupage.h"

#include "app/helpers.h"
#include "app/hover.h"
#include "menusetup/menuparams.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

namespace rq7 {

// A captioned group holding one combo box, which starts with no item chosen (index -1).
ChoiceBox::ChoiceBox(const QString &name, const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent)
{
    setObjectName(name);
    m_combo = new QComboBox(this);
    m_combo->setObjectName(name + QStringLiteral("Items"));
    m_combo->addItems(items);
    m_combo->setCurrentIndex(-1);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(6, 2, 6, 4);
    l->addWidget(m_combo);
}

int ChoiceBox::itemIndex() const { return m_combo->currentIndex(); }

// An index past the end selects the last item, and any negative index clears the choice. For
// example, 20 on the 18 threshold items selects 17. With no items, count - 1 is -1, which also
// clears it.
void ChoiceBox::setItemIndex(int i)
{
    if (i >= m_combo->count())
        i = m_combo->count() - 1;
    m_combo->setCurrentIndex(i < 0 ? -1 : i);
}

namespace {

// These are the object names of Field[0..11] in order. field() looks them up here, and the NEW-TAB
// rows take their names from entries 6 to 11.
const char *kFieldNames[12] = {"P2", "P3", "P4", "P5", "P14", "P15", "P6", "P7", "P8", "P9", "P10", "P11"};

QStringList intervalItems()
{
    // Fourteen entries, so a stored interval index runs from 0 to 13.
    return {"    1 s", "    2 s", "    5 s", "   15 s", "   30 s", "   60 s", "  120 s",
            "  300 s", "  600 s", " 1200 s", " 1800 s", " 2700 s", " 3600 s", " 7200 s"};
}

QStringList thresholdItems()
{
    // Eighteen items that alternate between > and <. Index 0 is >10%, 1 is <10%, 2 is >20%, and so
    // on up to 17, which is <90%.
    QStringList items;
    for (int k = 0; k < 9; ++k) {
        items << QStringLiteral("SIGNAL >%1% ").arg(10 * (k + 1));
        items << QStringLiteral("SIGNAL <%1% ").arg(10 * (k + 1));
    }
    return items;
}

QGroupBox *group(QWidget *parent, const char *name, const QString &caption, const QRect &r)
{
    auto *g = new QGroupBox(caption, parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setGeometry(r);
    return g;
}

// A caption label and its number field, one row of a group.
QLineEdit *numberRow(QGroupBox *g, const char *label, const QString &caption, const char *name, int y)
{
    auto *l = new QLabel(caption, g);
    l->setObjectName(QString::fromLatin1(label));
    // Room for the longest caption of both languages ("DSKALA DURCHFLUSS").
    l->setGeometry(10, y, 145, 24);
    auto *e = new QLineEdit(g);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(160, y, 105, 24);
    l->setBuddy(e);
    return e;
}

QByteArray fixed3(float v)
{
    // snprintf follows the C locale, so a decimal comma can appear. The replace turns for example
    // "2,500" into "2.500".
    char buf[512];
    std::snprintf(buf, sizeof buf, "%1.3f", double(v));
    QByteArray s(buf);
    s.replace(',', '.');
    return s;
}

} // namespace

MenuPage::MenuPage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MenuPage"));
    Namedevice = new QLabel(QStringLiteral(" Noname"), this);
    Namedevice->setObjectName(QStringLiteral("Namedevice"));
    Namedevice->setGeometry(10, 4, 880, 24);
    QFont f = Namedevice->font();
    f.setBold(true);
    Namedevice->setFont(f);

    L8 = group(this, "L8", QStringLiteral("PRESSURE"), QRect(10, 32, 280, 250));
    Field[0] = numberRow(L8, "L2", QStringLiteral("SCALE P1"), "P2", 26);
    Field[1] = numberRow(L8, "L3", QStringLiteral("SCALE P2"), "P3", 58);
    P23 = new ChoiceBox(QStringLiteral("P23"), QStringLiteral("Save Interval"), intervalItems(), L8);
    P23->setGeometry(10, 92, 260, 70);
    P26 = new ChoiceBox(QStringLiteral("P26"), QStringLiteral("Threshold"), thresholdItems(), L8);
    P26->setGeometry(10, 168, 260, 70);

    L6 = group(this, "L6", QStringLiteral("NEW-LIN"), QRect(300, 32, 280, 100));
    Field[2] = numberRow(L6, "L4", QStringLiteral("SCALE FLOW"), "P4", 26);
    Field[3] = numberRow(L6, "L5", QStringLiteral("DSCALE FLOW"), "P5", 58);

    L16 = group(this, "L16", QStringLiteral("RPM"), QRect(300, 140, 280, 100));
    Field[4] = numberRow(L16, "L14", QStringLiteral("SCALE RPM"), "P14", 26);
    Field[5] = numberRow(L16, "L15", QStringLiteral("DSCALE RPM"), "P15", 58);

    L7 = group(this, "L7", QStringLiteral("NEW-TAB"), QRect(590, 32, 290, 230));
    const char *tabLabels[6] = {"LP6", "LP7", "LP8", "LP9", "LP10", "LP11"};
    const char *tabCaptions[6] = {"F1 INP", "Q1 OUTP", "F2 INP", "Q2 OUTP", "F3 INP", "Q3 OUTP"};
    // The six NEW-TAB rows start at y = 26 and are 32 px apart, so the last one is at y = 186.
    for (int i = 0; i < 6; ++i)
        Field[6 + i] = numberRow(L7, tabLabels[i], QString::fromLatin1(tabCaptions[i]), kFieldNames[6 + i], 26 + 32 * i);

    L1 = group(this, "L1", QStringLiteral("FLOW-RPM"), QRect(10, 290, 280, 170));
    P21 = new ChoiceBox(QStringLiteral("P21"), QStringLiteral("Sel Flow-RPM"),
                        {QStringLiteral("Select off"), QStringLiteral("Select Flow"), QStringLiteral("Select RPM")}, L1);
    P21->setGeometry(10, 22, 260, 64);
    P27a = new ChoiceBox(QStringLiteral("P27a"), QStringLiteral("Sel.flow type"),
                         {QStringLiteral("NEW-LIN"), QStringLiteral("NEW-TAB"), QStringLiteral("7 GPM"),
                          QStringLiteral("40 GPM"), QStringLiteral("80 GPM"), QStringLiteral("160 GPM")},
                         L1);
    P27b = new ChoiceBox(QStringLiteral("P27b"), QStringLiteral("Sel.flow type"),
                         {QStringLiteral("NEW-LIN"), QStringLiteral("NEW-TAB"), QStringLiteral("25 LPM"),
                          QStringLiteral("150 LPM"), QStringLiteral("300 LPM"), QStringLiteral("600 LPM")},
                         L1);
    for (ChoiceBox *c : {P27a, P27b})
        c->setGeometry(10, 94, 260, 64);
    P27b->raise(); // both present at start, the EU one in front

    P13 = new ChoiceBox(QStringLiteral("P13"), QStringLiteral("Units"), {QStringLiteral("  EU "), QStringLiteral("  US ")}, this);
    P13->setGeometry(300, 250, 135, 64);
    P28 = new ChoiceBox(QStringLiteral("P28"), QStringLiteral("Language"), {QStringLiteral("ENGLISH"), QStringLiteral("GERMAN")}, this);
    P28->setGeometry(445, 250, 135, 64);
    P1 = new ChoiceBox(QStringLiteral("P1"), QStringLiteral("Backlight"), {QStringLiteral("LIGHT OFF"), QStringLiteral("LIGHT ON")}, this);
    P1->setGeometry(300, 322, 135, 64);

    // Above the Device buttons whose transfers it tells of, in the room the
    // choices leave free.
    Status = new QLabel(this);
    Status->setObjectName(QStringLiteral("Status"));
    Status->setGeometry(450, 438, 440, 24);
    Status->setFont(f);

    L9 = group(this, "L9", QStringLiteral("File"), QRect(10, 470, 430, 70));
    L10 = group(this, "L10", QStringLiteral("Device"), QRect(450, 470, 440, 70));
    // Each Device or File button is placed in its group at y = 24 and 34 px high, with its own x
    // and width.
    auto button = [](QGroupBox *g, const char *name, const QString &caption, int x, int w) {
        auto *b = new QPushButton(caption, g);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 24, w, 34);
        return b;
    };
    Clearall = button(L9, "Clearall", QStringLiteral("New device"), 10, 130);
    Readfile = button(L9, "Readfile", QStringLiteral("File read"), 150, 130);
    Writefile = button(L9, "Writefile", QStringLiteral("File save"), 290, 130);
    AllRead = button(L10, "AllRead", QStringLiteral("Menu RQ7100 read"), 10, 135);
    AllWrite = button(L10, "AllWrite", QStringLiteral("Menu RQ7100 write"), 152, 135);
    ButtonTimerWrite = button(L10, "ButtonTimerWrite", QStringLiteral("Timer RQ7100 write"), 294, 138);

    hover = new HoverGroup(this, false);
    for (QPushButton *b : {Clearall, Readfile, Writefile, AllRead, AllWrite, ButtonTimerWrite})
        hover->addButton(b);
    hover->addSurface(L9);
    hover->addSurface(L10);
}

// A linear search by object name. An unknown name returns null.
QLineEdit *MenuPage::field(const char *name) const
{
    for (int i = 0; i < 12; ++i)
        if (qstrcmp(kFieldNames[i], name) == 0)
            return Field[i];
    return nullptr;
}

void ParamsToControls(MenuPage *page)
{
    const MenuArray &p = MenuParams();
    for (int i = 0; i < 12; ++i)
        page->Field[i]->setText(QString::fromLatin1(fixed3(p[i])));
    // A choice takes the entry truncated toward zero; the clamp keeps wild
    // values (NaN, 1e30) from overflowing the conversion.
    auto index = [&](int e) {
        const float v = p[e];
        // NaN fails both tests and maps to -1, so no item is chosen. Values of 1e9 or more map to
        // 1000000, which setItemIndex clamps to the last item. Otherwise the value is truncated
        // toward zero: 2.7 selects item 2 and -0.5 selects item 0.
        if (!(v > -1e9f && v < 1e9f))
            return v > 0 ? 1000000 : -1;
        return int(std::trunc(v));
    };
    page->P13->setItemIndex(index(12));
    page->P21->setItemIndex(index(13));
    page->P23->setItemIndex(index(14));
    page->P26->setItemIndex(index(15));
    // Both flow-type boxes receive entry 16, so whichever one is shown matches the array.
    page->P27a->setItemIndex(index(16));
    page->P27b->setItemIndex(index(16));
    page->P28->setItemIndex(index(17));
    page->P1->setItemIndex(index(18));
    // Every index other than 0, including no selection, counts as US and shows P27a.
    const bool us = page->P13->itemIndex() != 0;
    page->P27a->setVisible(us);
    page->P27b->setVisible(!us);
}

void ControlsToParams(MenuPage *page)
{
    MenuArray &p = MenuParams();
    // A choice with nothing selected writes -1 here, and the loop below turns that into 0.
    p[12] = float(page->P13->itemIndex());
    p[13] = float(page->P21->itemIndex());
    p[14] = float(page->P23->itemIndex());
    p[15] = float(page->P26->itemIndex());
    p[17] = float(page->P28->itemIndex());
    p[18] = float(page->P1->itemIndex());
    // isHidden is used instead of isVisible, so this works while the page itself is not on screen.
    // If both boxes are unhidden, P27b's value is kept. If both are hidden, entry 16 keeps its old
    // value.
    if (!page->P27a->isHidden())
        p[16] = float(page->P27a->itemIndex());
    if (!page->P27b->isHidden())
        p[16] = float(page->P27b->itemIndex());
    p[19] = 0.0f;
    for (int e = 12; e <= 19; ++e)
        if (p[e] < 0)
            p[e] = 0.0f;
    // Each field's text is cut to 199 characters and converted to Latin-1 before it is parsed into
    // its entry.
    for (int i = 0; i < 12; ++i)
        p[i] = scanFloat32(page->Field[i]->text().left(199).toLatin1());
}

} // namespace rq7
