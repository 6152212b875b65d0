// Tables of awkward shapes and files far larger than the readers take,
// through the table windows as a user drives them: Open Txt, the grid shown
// at its far corner, then Save Txt (written, or refused as too large). Each
// file runs in a child process of its own, so every peak memory figure is
// that file's alone.
#include "app/application.h"
#include "benchsupport.h"
#include "charts/currentchartwindow.h"
#include "tables/currenttablewindow.h"
#include "tables/tablemodel.h"
#include "tables/transienttablewindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// name is the heading printed for the run; current picks the current data table window
// (TABLE2Form) over the transient one (TABLE1Form).
struct Shape {
    const char *name;
    bool current; // opened in the current data table, else the transient one
};

// The index here is the shape number given on the command line and to writeFile, so this order
// must match the cases there, 0 to 9.
const Shape kShapes[] = {
    {"10000 lines \"1\", then one line of 2000 fields", false},
    {"one line of 20000 TABs, then 20000 lines \"1\"", false},
    {"one line of 50001 TABs, then 30000 lines \"1\"", false},
    {"one line of 50000 fields \"1\", then 30000 lines \"1\" (current data)", true},
    {"400001 lines of ten values (24.8 MB)", false},
    {"512 MB of random bytes", false},
    {"a table, then a hole to 4 GB (sparse file)", false},
    {"one line of 15999990 TABs, then a line \"1\"", false},
    {"one line of 7999000 fields \"1\" (16 MB)", false},
    {"one line of 7999000 fields \"1\" (16 MB, current data)", true},
};

// n copies of line, each ended by CR LF; the reserve is the exact size, e.g. lines(3, "1") is 9
// bytes.
QByteArray lines(int n, const QByteArray &line)
{
    QByteArray out;
    out.reserve(qsizetype(n) * (line.size() + 2));
    for (int i = 0; i < n; ++i)
        out += line + "\r\n";
    return out;
}

// n fields joined by TABs with one CR LF at the end: fields(3, "1") is "1\t1\t1\r\n".
QByteArray fields(int n, const QByteArray &field)
{
    QByteArray out;
    for (int i = 0; i < n; ++i)
        out += (i ? "\t" : "") + field;
    return out + "\r\n";
}

// Five header lines, then rows of ten values, each followed by a TAB. A value is 100 + ((i * 10 +
// k) % 2500) * 0.1, so 100.0 to 349.9: row 1, column 3 gives 101.3. The reserve takes about 62
// bytes a row.
QByteArray tenValueLines(int rows)
{
    QByteArray f = "#####Bench\r\nTr.(bar)\t\r\n01.02.2003\t\r\n04:05:06\t\r\n1000\t\r\n";
    f.reserve(qsizetype(rows) * 62 + 100);
    for (int i = 0; i < rows; ++i) {
        for (int k = 0; k < 10; ++k)
            f += QByteArray::number(100 + (i * 10 + k) % 2500 * 0.1, 'f', 1) + '\t';
        f += "\r\n";
    }
    return f;
}

// False when the file cannot be opened or the shape number has no case; most cases only check that
// the write put out some bytes.
bool writeFile(const QString &path, int shape)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    switch (shape) {
    case 0: return out.write(lines(10000, "1") + fields(2000, "1")) > 0;
    case 1: return out.write(QByteArray(20000, '\t') + "\r\n" + lines(20000, "1")) > 0;
    case 2: return out.write(QByteArray(50001, '\t') + "\r\n" + lines(30000, "1")) > 0;
    case 3: return out.write(fields(50000, "1") + lines(30000, "1")) > 0;
    case 4: return out.write(tenValueLines(400001)) > 0;
    // 512 pieces of 1 MiB, each refilled with random 32-bit words (a quarter of its size in
    // words).
    case 5: {
        QByteArray piece(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < 512; ++i) {
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(piece.data()), piece.size() / 4);
            if (out.write(piece) != piece.size())
                return false;
        }
        return true;
    }
    // After 300000 rows the file is resized to 4 GiB, so everything beyond the table is a hole;
    // the qint64 keeps 4 << 30 from overflowing an int.
    case 6: return out.write(tenValueLines(300000)) > 0 && out.resize(qint64(4) << 30);
    case 7: return out.write(QByteArray(15999990, '\t') + "\r\n1\r\n") > 0;
    // Both write the same file; kShapes sends shape 8 to the transient window and 9 to the current
    // data one.
    case 8:
    case 9: return out.write(fields(7999000, "1")) > 0;
    }
    return false;
}

// Answers the file dialogs from a list and every question with Yes; says
// what a box said.
class ShapePrompt : public rq7::Prompt {
public:
    // Taken in order: the Open dialog gets shape.txt, the Save dialog saved.txt, any later dialog
    // an empty name.
    QStringList files;
    // Only the last box's text is kept; it is printed when no saved file appears.
    QString lastBox;
    rq7::Answer message(const QString &text, const QString &, rq7::Icon, rq7::Buttons) override
    {
        lastBox = text;
        return rq7::Answer::Yes;
    }
    QString chooseFile(const rq7::FileRequest &) override { return files.isEmpty() ? QString() : files.takeFirst(); }
    bool setupPrinter(QPrinter &, const QString &) override { return false; }
};

// Processes pending events, then waits while the chart window still has a refill pending, so the
// drawing after an open counts in its time.
void settle()
{
    QCoreApplication::processEvents();
    while (rq7::windows().GForm2->refillPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

int runShape(int shape, const QString &dirPath)
{
    const QString path = QDir(dirPath).filePath(QStringLiteral("shape.txt"));
    if (!writeFile(path, shape))
        return 1;
    ShapePrompt prompt;
    prompt.files = {path, QDir(dirPath).filePath(QStringLiteral("saved.txt"))};
    rq7::setPrompt(&prompt);
    rq7bench::createWindowsWithoutIntro();
    // Both windows are handled through TableWindow from here on, so the grid and report code
    // serves either.
    rq7::TableWindow *w = kShapes[shape].current ? static_cast<rq7::TableWindow *>(rq7::windows().TABLE2Form)
                                                 : rq7::windows().TABLE1Form;
    const long before = rq7bench::peakKiB();
    QElapsedTimer t;
    t.start();
    if (kShapes[shape].current)
        rq7::windows().TABLE2Form->OpenTXTClick2();
    else
        rq7::windows().TABLE1Form->OpenTXTClick1();
    settle();
    const double open = t.nsecsElapsed() / 1e6;
    // The peak right after the open, beside the one before it and the one at the end.
    const long opened = rq7bench::peakKiB();

    // The grid drawn at its last row and column, as a user scrolling there sees it.
    t.restart();
    w->show();
    const QModelIndex corner = w->model()->index(w->model()->rowCount() - 1, w->model()->columnCount() - 1);
    w->TBS->scrollTo(corner);
    // Grabbing the viewport makes it paint the cells at the scrolled position, so the time covers
    // drawing them.
    const QImage grid = w->TBS->viewport()->grab().toImage();
    const double shown = t.nsecsElapsed() / 1e6;

    t.restart();
    if (kShapes[shape].current)
        rq7::windows().TABLE2Form->SaveTXTClick2();
    else
        rq7::windows().TABLE1Form->SaveTXTClick1();
    settle();
    const double save = t.nsecsElapsed() / 1e6;
    // A save counts as written only if saved.txt exists afterwards.
    const QFileInfo saved(QDir(dirPath).filePath(QStringLiteral("saved.txt")));
    const QString outcome = saved.exists() ? QStringLiteral("written, %1 bytes").arg(saved.size())
                                           : QStringLiteral("refused: \"%1\"").arg(prompt.lastBox);
    std::printf("%s\n  file %.1f MB: %d rows x %d columns; open %.1f ms, grid at its corner %.1f ms (%dx%d), "
                "save %.1f ms (%s)\n  peak memory %.1f MB (%.1f MB before the open, %.1f MB after it)\n",
                kShapes[shape].name, QFileInfo(path).size() / 1e6, w->model()->rowCount(), w->model()->columnCount(),
                open, shown, grid.width(), grid.height(), save, qPrintable(outcome), rq7bench::peakKiB() / 1024.0,
                before / 1024.0, opened / 1024.0);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Two arguments, a shape number and a directory, make this process the child that runs one
    // shape.
    if (argc > 2) {
        rq7::Rq7Application app(argc, argv);
        return runShape(atoi(argv[1]), QString::fromLocal8Bit(argv[2]));
    }
    // One shape alone: bench_tableshapes SHAPE.
    const int only = argc == 2 ? atoi(argv[1]) : -1;
    for (int shape = 0; shape < int(std::size(kShapes)); ++shape) {
        if (only >= 0 && shape != only)
            continue;
        QTemporaryDir dir;
        // Each shape gets a fresh temporary directory, given to the child both as an argument and
        // as the third parameter of runChild.
        rq7bench::runChild(argv[0], {QString::number(shape), dir.path()}, dir.path());
    }
    return 0;
}
