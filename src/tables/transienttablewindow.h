#pragma once
// The transient (peak pressure) table window. It reaches the chart window
// only through its signals (connected when the window set is built).
#include "tables/tableprint.h"
#include "tables/tablewindow.h"
#include "tables/transienttable.h"

namespace rq7 {

class TTABLE1Form : public TableWindow {
    Q_OBJECT
public:
    TTABLE1Form();
    ~TTABLE1Form() override { dropExport(); }

    TransientTable &table() { return m_table; }

signals:
    void chartFilled(const rq7::TransientChart &chart); // the chart window shows it
    void chartCleared();

public slots:
    void SaveTXTClick1() { saveTxt(); }
    void OpenTXTClick1() { openTxt(); }
    void CopyClick1() { copyTable(); }
    void DeleteClick1() { deleteTable(); }
    void GraphVisibleClick1() { showGraphics(); }
    void CancelBtnClick1() { hide(); }

protected:
    bool readImage(const QByteArray &image, int typeCode, int rowCount) override;
    bool writeImage(QByteArray *image) override;
    void convert(bool eu) override;
    void setTitle(const QByteArray &title) override { m_table.title = title; }
    QByteArray title() const override { return m_table.title; }
    QByteArray linesLabel() const override { return m_table.linesLabel; }
    int openTypeCode() const override { return 39; }
    qsizetype imageLimit() const override { return kTransientImageMax; }
    bool rowsCut() const override { return m_table.rowsCut; }
    const TablePrintRules &printRules() const override { return transientPrintRules(); }
    int headRows() const override { return kTransientHeadRows; }
    ExportSource exportSource() const override { return transientExportSource(m_table); }
    // A table read brings the chart to the front; one written (Save Txt,
    // Copy) only refreshes it where it is.
    void tableRead() override { refreshChart(true); }
    void tableWritten() override { refreshChart(false); }
    void tableDeleted() override { emit chartCleared(); }

private:
    void refreshChart(bool toFront);
    TransientTable m_table;
};

} // namespace rq7
