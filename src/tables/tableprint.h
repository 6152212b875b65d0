#pragma once
// Table printing: a run of pages, each asked for first ("Print page",
// "Lines a,b", Yes / No / Cancel), drawn with the title, the framed header
// rows and the data rows, and sent to the preview or, all pages of the run
// as one print job, to the printer.
#include "app/printing.h"
#include "tables/cellstore.h"

#include <QByteArray>
#include <QString>

namespace rq7 {

struct TablePrintRules {
    int columnDivisor;  // cw = (page width - x0) / this: 12 transient, 8 current
    int rowsPerPage;    // N: 40 transient, 45 current
    int firstDataRow;   // 4 transient, 1 current
    int headerRows;     // 4 transient, 1 current
    bool transient;     // numbering and framing of the header rows
};
const TablePrintRules &transientPrintRules();
const TablePrintRules &currentPrintRules();

struct TablePageLayout {
    int x0 = kPageMargin;
    int y0 = 0;
    int cw = 0;
    int rh = 0;
};
TablePageLayout tablePageLayout(const PageScale &s, const TablePrintRules &rules);

// The numbers of the question for the page from row `start` with n rows.
QString pageLinesText(const TablePrintRules &rules, int start, int n, const QString &linesCaption);

struct PrintedTable {
    const CellStore *cells = nullptr;
    int rowCount = 0;
    int colCount = 0;
    QString title;
};

// One page: rows start .. start + n - 1.
void drawTablePage(QPainter &p, const PageScale &s, const TablePrintRules &rules, const PrintedTable &t, int start,
                   int n);

// The whole run; returns the number of pages output. Cancel ends it with
// the pages chosen so far.
int printTable(const TablePrintRules &rules, const PrintedTable &t, const PageOutput &out, const PageScale &scale);

} // namespace rq7
