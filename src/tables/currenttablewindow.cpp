/*
 * Shows the current data table in the shared table window. Message texts become Latin-1 captions
 * for the table's cells, and a custom delegate paints the value cells in their channel's colour.
 * The base window's file and copy actions call back into readImage, writeImage and convert, which
 * use the current table's functions. After a read, write or delete, the chart is refilled, raised,
 * hidden or cleared through signals.
 */
#include "tables/currenttablewindow.h"

#include "app/messages.h"
#include "tables/channelfill.h"
#include "tables/tablemodel.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableView>

namespace rq7 {

namespace {

const TableWindowDesign kDesign = {
    "TABLE2Form", "Current Data Table", "rq7cfg7.pos", 714, 555, 590, 500, 619,
    {32, 112, 152, 200, 240, 288, 328}, 72, QRect(611, 384, 101, 57), QPoint(626, 464), 608,
    {{40, 185}, {200, 265}, {288, 313}, {328, 353}}, "Msg12", "Msg13", "TX2",
    "TX2 files (*.tx2)|*.tx2|Txt files (*.txt)|*.txt|Xls files (*.xls)|*.xls|Doc files (*.doc)|*.doc|All files (*.*)|*.*",
    "TX2 files (*.tx2)|*.tx2|Txt files (*.txt)|*.txt|All files (*.*)|*.*"};

// Cells hold bytes, so the message texts are converted to Latin-1.
TableCaptions captions()
{
    TableCaptions c;
    c.date = Msg("Msg15").toLatin1();
    c.time = Msg("Msg16").toLatin1();
    c.lines = Msg("Msg14").toLatin1();
    return c;
}

// The grid's cell drawing (TBSDrawCell): date and time on green, also in
// the selected row; the values in their channel's colour; the text from
// the cell's top-left corner, wrapped at word boundaries.
class TBSDrawCell : public GridCells {
public:
    using GridCells::GridCells;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int c = index.column(), r = index.row();
        // The row-number column and the header row keep the default drawing.
        if (c == 0 || r == 0) {
            GridCells::paint(painter, option, index);
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        QColor background = option.palette.color(selected ? QPalette::Highlight : QPalette::Base);
        // Date and time stay green even in a selected row.
        if (c == 1 || c == 2)
            background = QColor(192, 220, 192);
        // Value columns 3 to 7 map to channel colours 0 to 4; for example, column 5 (T) takes
        // colour 2.
        const QColor text = c >= 3 && c <= 7 ? QColor::fromRgb(QRgb(kChannelRgb[c - 3])) : QColor(0, 0, 0);
        painter->save();
        painter->fillRect(option.rect, background);
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }
};

} // namespace

TTABLE2Form::TTABLE2Form() : TableWindow(kDesign)
{
    newCurrentTable(m_table, captions());
    // Runs after newCurrentTable, so the grid starts with the header row already labelled.
    finishSetUp(m_table.cells, m_table.RowCount, m_table.ColCount);
    TBS->setItemDelegate(new TBSDrawCell(TBS));
    // A light selection keeps the channel-coloured values readable on it.
    QPalette palette = TBS->palette();
    palette.setColor(QPalette::Highlight, QColor(200, 222, 255));
    palette.setColor(QPalette::HighlightedText, QColor(0, 0, 0));
    TBS->setPalette(palette);
    connect(SaveTXT, &QPushButton::clicked, this, &TTABLE2Form::SaveTXTClick2);
    connect(OpenTXT, &QPushButton::clicked, this, &TTABLE2Form::OpenTXTClick2);
    connect(Copy, &QPushButton::clicked, this, &TTABLE2Form::CopyClick2);
    connect(Delete, &QPushButton::clicked, this, &TTABLE2Form::DeleteClick2);
    connect(GraphVisible, &QPushButton::clicked, this, &TTABLE2Form::GraphVisibleClick2);
    connect(CancelBtn, &QPushButton::clicked, this, &TTABLE2Form::CancelBtnClick2);
}

bool TTABLE2Form::readImage(const QByteArray &image, int typeCode, int rowCount)
{
    return ParseCurrentText(m_table, image, typeCode, rowCount, captions());
}

bool TTABLE2Form::writeImage(QByteArray *image) { return ComposeCurrentText(m_table, image); }

void TTABLE2Form::setGridTitle(int column, const QString &text)
{
    // Settled before the header cell changes, because the table must not change under a running
    // export writer.
    settleExport();
    m_table.cells.set(column, 0, text.toLatin1());
    model()->cellsChanged();
}

ExportSource TTABLE2Form::exportSource() const
{
    QList<int> columns;
    if (chartColumns)
        columns = chartColumns();
    else
        for (int k = 0; k < kChannels; ++k)
            columns << k + 3;
    return currentExportSource(m_table, columns);
}

void TTABLE2Form::convert(bool eu)
{
    if (eu)
        convertCurrentEU(m_table);
    else
        convertCurrentUS(m_table);
}

void TTABLE2Form::tableDeleted()
{
    // The picture keeps its last drawing until the next fill.
    clearChannels(ChartChannels());
}

void TTABLE2Form::refreshChart(bool toFront)
{
    // With fewer than two data rows, the chart is hidden instead of refilled.
    if (currentChartShown(m_table)) {
        emit chartRefill();
        // Only a read brings the chart forward; a write redraws it where it is.
        if (toFront)
            emit chartWanted();
    } else {
        emit chartHideWanted();
    }
}

} // namespace rq7
