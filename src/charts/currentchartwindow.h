#pragma once
// The current data chart window: the self-drawn chart picture, the five
// channel boxes with their Max and Min edits, and the scale limits kept in
// "Maxminset.set"; a right click on the chart offers it as a picture. The
// table is handed in when the window set is built; until then a refill
// does nothing.
#include "charts/besidetable.h"
#include "charts/currentchart.h"

#include <QImage>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace rq7 {

class HoverGroup;
class PictureMenu;
struct PictureSource;

class TGForm2 : public QWidget {
    Q_OBJECT
public:
    TGForm2();

    QWidget *Image1 = nullptr; // shows picture()
    QLineEdit *Edit1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QCheckBox *Graph[kChannels] = {};   // Graph1..Graph5
    QLineEdit *MaxEdit[kChannels] = {}; // Edit2, Edit4, .. Edit10
    QLineEdit *MinEdit[kChannels] = {}; // Edit3, Edit5, .. Edit11
    QLabel *MaxLabel[kChannels] = {};   // Label3, Label5, .. Label11
    QLabel *MinLabel[kChannels] = {};   // Label4, Label6, .. Label12
    QPushButton *Print = nullptr;
    HoverGroup *hover = nullptr;
    PictureMenu *pictureMenu = nullptr; // Image1's context menu

    const QImage &picture() const { return m_picture; }
    void setTable(const CurrentTable *table) { m_table = table; }
    // What the drawing reads of this window.
    CurrentChartView view() const;

    void saveMaxMinSettings();
    void loadMaxMinSettings();
    // 1: the print dialog's printer, 0: the preview window.
    void printCurrentChart(int mode);
    // The chart as the last refill drew it, for its pictures.
    PictureSource pictureSource() const;

    // A refill asked for by the table: one, a moment later, however often
    // it is asked for meanwhile.
    void refillSoon();
    bool refillPending() const;

    // Graphics, and a table read: beside the table the first time, to the front.
    void bringUp(const TableWindow &table) { m_beside.bringUp(table); }

public slots:
    void refillChart(); // Graph1Click
    // A Max (or Min) label's click: the column's extreme into the edit.
    void fillLimit(int channel, bool max);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void limitEntered();
    const CurrentTable *m_table = nullptr;
    QImage m_picture;
    QImage m_printed; // the chart at ratio 1 while m_picture is finer
    QTimer *m_refill = nullptr;
    // What the last refill drew with, nothing when it left the picture blank.
    bool m_drawn = false;
    int m_unitSet = 0;
    CurrentChartView m_drawnView;
    ChartBesideTable m_beside{this};
};

} // namespace rq7
