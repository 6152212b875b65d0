#pragma once
// The current data table window: the twin of the transient table window
// over the current data table, with channel-coloured cells. The chart
// window fills its picture from this table when asked through the signals
// (connected when the window set is built).
#include "tables/currenttable.h"
#include "tables/tableprint.h"
#include "tables/tablewindow.h"

namespace rq7 {

class TTABLE2Form : public TableWindow {
    Q_OBJECT
public:
    TTABLE2Form();
    ~TTABLE2Form() override { dropExport(); }

    CurrentTable &table() { return m_table; }
    // A title cell of the grid's first row (the language file sets Date and Time).
    void setGridTitle(int column, const QString &text);
    // The table columns of the channels the chart shows, for the export's
    // chart (set when the window set is built; all five without it).
    std::function<QList<int>()> chartColumns;

signals:
    void chartRefill();     // fill the five channels, draw, and show the chart
    void chartHideWanted(); // too few rows for a chart

public slots:
    void SaveTXTClick2() { saveTxt(); }
    void OpenTXTClick2() { openTxt(); }
    void CopyClick2() { copyTable(); }
    void DeleteClick2() { deleteTable(); }
    void GraphVisibleClick2() { showGraphics(); }
    void CancelBtnClick2() { hide(); }

protected:
    bool readImage(const QByteArray &image, int typeCode, int rowCount) override;
    bool writeImage(QByteArray *image) override;
    void convert(bool eu) override;
    void setTitle(const QByteArray &title) override { m_table.title = title; }
    QByteArray title() const override { return m_table.title; }
    QByteArray linesLabel() const override { return m_table.linesLabel; }
    int openTypeCode() const override { return 29; }
    qsizetype imageLimit() const override { return kCurrentImageMax; }
    bool rowsCut() const override { return m_table.rowsCut; }
    const TablePrintRules &printRules() const override { return currentPrintRules(); }
    int headRows() const override { return 1; }
    ExportSource exportSource() const override;
    // A table read brings the chart to the front; one written (Save Txt,
    // Copy) only redraws it where it is.
    void tableRead() override { refreshChart(true); }
    void tableWritten() override { refreshChart(false); }
    void tableDeleted() override;

private:
    void refreshChart(bool toFront);
    CurrentTable m_table;
};

} // namespace rq7
