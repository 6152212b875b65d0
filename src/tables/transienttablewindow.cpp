/*
 * Sets up the shared table window with this table's design and hands file reading, writing and
 * unit conversion to the transient table functions, reaching the chart only through signals. The
 * constructor builds the table before finishSetUp takes its cells and sizes, then connects each
 * button to its slot.
 */
#include "tables/transienttablewindow.h"

#include "app/messages.h"

#include <QPushButton>

namespace rq7 {

namespace {

const TableWindowDesign kDesign = {
    "TABLE1Form", "Peak Pressure P1", "rq7cfg5.pos", 878, 619, 751, 564, 781,
    {32, 112, 152, 208, 248, 296, 352}, 72, QRect(774, 456, 102, 57), QPoint(790, 528), 773,
    {{24, 185}, {200, 281}, {288, 329}, {344, 385}}, "Msg10", "Msg11", "TX1",
    "TX1 files (*.tx1)|*.tx1|Txt files (*.txt)|*.txt|Xls files (*.xls)|*.xls|Doc files (*.doc)|*.doc|All files (*.*)|*.*",
    "TX1 files (*.tx1)|*.tx1|Txt files (*.txt)|*.txt|All files (*.*)|*.*"};

// Turns four translated message texts into Latin-1 bytes for the table's captions; they are built
// anew on each call, both for the new table and for every read.
TableCaptions captions()
{
    TableCaptions c;
    c.date = Msg("Msg15").toLatin1();
    c.time = Msg("Msg16").toLatin1();
    c.interval = Msg("Msg23").toLatin1();
    c.lines = Msg("Msg14").toLatin1();
    return c;
}

} // namespace

TTABLE1Form::TTABLE1Form() : TableWindow(kDesign)
{
    newTransientTable(m_table, captions());
    finishSetUp(m_table.cells, m_table.RowCount, m_table.ColCount);
    connect(SaveTXT, &QPushButton::clicked, this, &TTABLE1Form::SaveTXTClick1);
    connect(OpenTXT, &QPushButton::clicked, this, &TTABLE1Form::OpenTXTClick1);
    connect(Copy, &QPushButton::clicked, this, &TTABLE1Form::CopyClick1);
    connect(Delete, &QPushButton::clicked, this, &TTABLE1Form::DeleteClick1);
    connect(GraphVisible, &QPushButton::clicked, this, &TTABLE1Form::GraphVisibleClick1);
    connect(CancelBtn, &QPushButton::clicked, this, &TTABLE1Form::CancelBtnClick1);
}

bool TTABLE1Form::readImage(const QByteArray &image, int typeCode, int rowCount)
{
    return ParseTransientText(m_table, image, typeCode, rowCount, captions());
}

bool TTABLE1Form::writeImage(QByteArray *image) { return ComposeTransientText(m_table, image); }

void TTABLE1Form::convert(bool eu)
{
    // True converts the table to EU units, false to US units.
    if (eu)
        convertTransientEU(m_table);
    else
        convertTransientUS(m_table);
}

void TTABLE1Form::refreshChart(bool toFront)
{
    // The chart is rebuilt from the whole table in the pressure unit the table gives; only toFront
    // also emits chartWanted.
    emit chartFilled(FillTransientChart(m_table, PressureUnit(m_table)));
    if (toFront)
        emit chartWanted();
}

} // namespace rq7
