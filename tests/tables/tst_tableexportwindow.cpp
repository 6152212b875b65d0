// Export... in the table windows as the user reaches it: the grid's context
// menu and Ctrl+E, the save dialog's answer, the overwrite question, the
// writer off the event loop, and a file that is either whole or not there.
// The whole window set under the offscreen platform, dialogs through the
// scripted prompt, files in temporary directories; CSV read back by python3.
#include "app/messages.h"
#include "charts/currentchartwindow.h"
#include "charts/transientchartwindow.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"
#include "support/windowsetfixture.h"
#include "tables/currenttablewindow.h"
#include "tables/tablemodel.h"
#include "tables/transienttablewindow.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace rq7;
using namespace rq7test;

namespace {

// Three samples; P2 is empty in the second, POW is not a number there.
const QByteArray kSmall = "#####Pump 7\r\nDate\tTime\tP1(bar)\tP2(bar)\tT(C)\tQ/N(l/min)\tPOW(kW)\t\t\r\n"
                          "01.02.2013\t10:00:00\t1.5\t2\t30\t40\t5\t\t\r\n"
                          "01.02.2013\t10:01:00\t2.5\t\t31\t41\tx\t\t\r\n"
                          "01.02.2013\t10:02:05\t3.5\t4\t32\t42\t7\t\t\r\n";

QByteArray largeTable(int rows)
{
    QByteArray out = "#####Long run\r\nDate\tTime\tP1(bar)\tP2(bar)\tT(C)\tQ/N(l/min)\tPOW(kW)\t\t\r\n";
    out.reserve(rows * 48);
    for (int i = 0; i < rows; ++i) {
        const int s = i % 86400;
        out += QStringLiteral("%1.01.2014\t%2:%3:%4\t%5.5\t%6\t41.2\t75.%7\t12\t\t\r\n")
                   .arg(1 + i / 86400, 2, 10, QChar('0'))
                   .arg(s / 3600, 2, 10, QChar('0'))
                   .arg(s / 60 % 60, 2, 10, QChar('0'))
                   .arg(s % 60, 2, 10, QChar('0'))
                   .arg(100 + i % 300)
                   .arg(90 + i % 7)
                   .arg(i % 10)
                   .toLatin1();
    }
    return out;
}

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TstTableExportWindow : public QObject, WindowSetFixture {
    Q_OBJECT
    TTABLE2Form *w = nullptr;
    QString loaded; // which fixture the current table holds

    void load(const QString &name, const QByteArray &bytes)
    {
        if (loaded == name)
            return;
        const QString path = dir.filePath(name);
        putFile(path, bytes);
        prompt->files = {path};
        w->OpenTXTClick2();
        windows().GForm2->hide();
        loaded = name;
    }
    void loadSmall() { load("small.tx2", kSmall); }
    void loadLarge() { load("large.tx2", largeTable(kLargeRows)); }

    // Export... answered with name and filter entry, then the end waited for.
    void exportAs(TableWindow *t, const QString &name, const QString &filter, QSignalSpy &spy)
    {
        prompt->files = {name};
        prompt->filters = {filter};
        t->ExportAction->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 120000);
    }
    static QString xlsx() { return Msg("ExportFilterXlsx"); }
    static QString csv() { return Msg("ExportFilterCsv"); }

    static constexpr int kLargeRows = 140000;

private slots:
    void initTestCase()
    {
        QVERIFY(setUpWindowSet());
        QDir(dir.path()).mkdir("ini");
        w = windows().TABLE2Form;
    }
    void init()
    {
        prompt->asked.clear();
        prompt->answers.clear();
        prompt->files.clear();
        prompt->filters.clear();
        prompt->fileRequests.clear();
    }
    void cleanup()
    {
        QCOMPARE(prompt->unexpected, 0);
        QVERIFY(!w->exporting());
    }

    // The grid's context menu offers Export..., and Ctrl+E in the window
    // opens the same save dialog: both table windows.
    void menuAndShortcut_data()
    {
        QTest::addColumn<bool>("transient");
        QTest::newRow("current data") << false;
        QTest::newRow("transient") << true;
    }
    void menuAndShortcut()
    {
        QFETCH(bool, transient);
        TableWindow *t = transient ? static_cast<TableWindow *>(windows().TABLE1Form) : w;
        t->show();
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t));
        t->TBS->setFocus();

        prompt->files = {QString()}; // the dialog cancelled
        QTest::keyClick(t, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(prompt->fileRequests.size(), 1);
        const FileRequest r = prompt->fileRequests.last();
        QVERIFY(r.save);
        QCOMPARE(r.title, Msg("ExportTitle"));
        QCOMPARE(r.filter, xlsx() + ";;" + csv());
        QVERIFY(r.chosenFilter);
        QVERIFY(r.initialName.endsWith(".xlsx"));
        // Also with the title's edit in focus.
        t->Edit1->setFocus();
        prompt->files = {QString()};
        QTest::keyClick(t, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(prompt->fileRequests.size(), 2);

        QStringList menuTexts;
        QAction *offered = nullptr;
        QTimer::singleShot(0, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *a : menu->actions()) {
                menuTexts << a->text();
                offered = a;
            }
            menu->close();
        });
        const QPoint at(20, 20);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, t->TBS->viewport()->mapToGlobal(at));
        QApplication::sendEvent(t->TBS->viewport(), &event);
        QCOMPARE(menuTexts, QStringList{Msg("ExportMenu")});
        prompt->files = {QString()};
        offered->trigger();
        QCOMPARE(prompt->fileRequests.size(), 3);
        QCOMPARE(prompt->fileRequests.last().title, Msg("ExportTitle"));
        QVERIFY(!t->exporting());
        t->hide();
    }

    // The extension decides when it is .xlsx or .csv in any case; otherwise
    // the filter entry left chosen does, and its extension is added.
    void formatByNameOrFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("csvFilter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("csvFile");
        QTest::newRow("a.csv, workbook entry") << "a.csv" << false << "a.csv" << true;
        QTest::newRow("a, CSV entry") << "a" << true << "a.csv" << true;
        QTest::newRow("a, workbook entry") << "a" << false << "a.xlsx" << false;
        QTest::newRow("a.XLSX, CSV entry") << "a.XLSX" << true << "a.XLSX" << false;
        QTest::newRow("a.Csv, workbook entry") << "a.Csv" << false << "a.Csv" << true;
        QTest::newRow("a.txt, CSV entry") << "a.txt" << true << "a.txt.csv" << true;
    }
    void formatByNameOrFilter()
    {
        QFETCH(QString, name);
        QFETCH(bool, csvFilter);
        QFETCH(QString, written);
        QFETCH(bool, csvFile);
        loadSmall();
        QTemporaryDir out;
        QSignalSpy spy(w, &TableWindow::exportFinished);
        exportAs(w, out.filePath(name), csvFilter ? csv() : xlsx(), spy);
        QCOMPARE(spy.first().first().toBool(), true);
        QCOMPARE(entries(out.path()), QStringList{written}); // nothing else, no temporary file
        const QByteArray head = fileBytes(out.filePath(written)).left(40);
        if (csvFile)
            QVERIFY2(head.startsWith(Msg("ExportDateTime").toUtf8() + ","), head.constData());
        else
            QVERIFY2(head.startsWith("PK"), head.constData());
        QVERIFY(prompt->asked.isEmpty());
        // The next dialog opens where this export went, offering the title.
        prompt->files = {QString()};
        w->ExportAction->trigger();
        QCOMPARE(prompt->fileRequests.last().directory, out.path());
        QCOMPARE(prompt->fileRequests.last().initialName, QString("Pump 7.xlsx"));
    }

    // What python's csv module reads is the table the window shows.
    void csvReadsBackAsShown()
    {
        loadSmall();
        QTemporaryDir out;
        QSignalSpy spy(w, &TableWindow::exportFinished);
        exportAs(w, out.filePath("pump.csv"), xlsx(), spy);
        QProcess py;
        py.start("python3", {"-c",
                             "import csv, json, sys\n"
                             "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                             "    print(json.dumps(list(csv.reader(f))))\n",
                             out.filePath("pump.csv")});
        QVERIFY(py.waitForFinished(30000));
        QCOMPARE(py.exitCode(), 0);
        const QJsonArray rows = QJsonDocument::fromJson(py.readAllStandardOutput()).array();
        const TableModel *m = w->model();
        QCOMPARE(rows.size(), m->rowCount());
        QCOMPARE(rows[0].toArray()[0].toString(), Msg("ExportDateTime"));
        for (int r = 1; r < m->rowCount(); ++r) {
            const QJsonArray fields = rows[r].toArray();
            QCOMPARE(fields.size(), 1 + 5); // date-time, five channels
            const QDate day = QDate::fromString(m->index(r, 1).data().toString(), "dd.MM.yyyy");
            QCOMPARE(fields[0].toString(), day.toString("yyyy-MM-dd") + "T" + m->index(r, 2).data().toString());
            for (int c = 3; c <= 7; ++c)
                QCOMPARE(fields[c - 2].toString(), m->index(r, c).data().toString());
        }
    }

    // An existing file: No keeps it as it was, Yes replaces it.
    void overwriteQuestion_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void overwriteQuestion()
    {
        QFETCH(bool, yes);
        loadSmall();
        QTemporaryDir out;
        const QString path = out.filePath("pump.csv");
        putFile(path, "old bytes");
        QSignalSpy spy(w, &TableWindow::exportFinished);
        prompt->answers = {yes ? Answer::Yes : Answer::No};
        prompt->files = {out.filePath("pump")};
        prompt->filters = {csv()};
        w->ExportAction->trigger();
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].text, QDir::toNativeSeparators(path));
        QCOMPARE(prompt->asked[0].caption, Msg("Msg8"));
        QCOMPARE(prompt->asked[0].buttons, Buttons::YesNo);
        if (yes)
            QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 60000);
        QCOMPARE(w->exporting(), false);
        QCOMPARE(entries(out.path()), QStringList{"pump.csv"});
        if (yes)
            QVERIFY(fileBytes(path).startsWith(Msg("ExportDateTime").toUtf8()));
        else
            QCOMPARE(fileBytes(path), QByteArray("old bytes"));
    }

    // A place that cannot take the file: the box names it and gives the
    // system's reason; nothing is left there.
    void unwritablePlace_data()
    {
        QTest::addColumn<QString>("where"); // below the temporary directory
        QTest::newRow("missing directory") << "gone/t.csv";
        QTest::newRow("directory is a file") << "plain/t.csv";
        QTest::newRow("read-only directory") << "locked/t.csv";
    }
    void unwritablePlace()
    {
        QFETCH(QString, where);
        loadSmall();
        QTemporaryDir out;
        putFile(out.filePath("plain"), "a file");
        QDir(out.path()).mkdir("locked");
        QFile::setPermissions(out.filePath("locked"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        if (where.startsWith("locked") && geteuid() == 0)
            QSKIP("root writes into a read-only directory; the other rows fail as root too");
        const QString path = out.filePath(where);
        QSignalSpy spy(w, &TableWindow::exportFinished);
        // While the box is open, past the progress dialog's half second:
        // no progress of an export that has ended.
        bool progressShown = false;
        prompt->whileOpen = [&] {
            // A box's own event loop, as QMessageBox runs one.
            QEventLoop box;
            QTimer::singleShot(700, &box, &QEventLoop::quit);
            box.exec();
            for (QWidget *t : QApplication::topLevelWidgets())
                progressShown = progressShown || (qobject_cast<QProgressDialog *>(t) && t->isVisible());
        };
        exportAs(w, path, csv(), spy);
        prompt->whileOpen = nullptr;
        QVERIFY(!progressShown);
        QCOMPARE(spy.first().first().toBool(), false);
        QCOMPARE(prompt->asked.size(), 1);
        const Asked &box = prompt->asked[0];
        const QString lead = Msg("ExportFailed").section("%2", 0, 0).arg(QDir::toNativeSeparators(path));
        QVERIFY2(box.text.startsWith(lead) && box.text.size() > lead.size(), qPrintable(box.text));
        QCOMPARE(box.icon, Icon::Critical);
        QCOMPARE(box.caption, w->windowTitle());
        QCOMPARE(box.owner, w); // over the table, though the export ended later
        QVERIFY(!QFileInfo::exists(path));
        QCOMPARE(entries(out.path()), QStringList{"plain"});
        QCOMPARE(entries(out.filePath("locked")), QStringList{});
    }

    // The disk fills during the export: the box, the older file of that
    // name as it was, and no temporary file.
    void diskFills_data()
    {
        QTest::addColumn<bool>("csvFile");
        QTest::newRow("CSV") << true;
        QTest::newRow("workbook") << false;
    }
    void diskFills()
    {
        QFETCH(bool, csvFile);
        loadLarge();
        QTemporaryDir out;
        const QString path = out.filePath(csvFile ? "run.csv" : "run.xlsx");
        putFile(path, "older export");
        QSignalSpy spy(w, &TableWindow::exportFinished);
        prompt->answers = {Answer::Yes};
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        auto *oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        exportAs(w, path, xlsx(), spy);
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(spy.first().first().toBool(), false);
        QCOMPARE(prompt->asked.size(), 2); // the overwrite question, then the box
        // The box names the file and says what the system said.
        const QString text = prompt->asked[1].text;
        QVERIFY2(text.startsWith(Msg("ExportFailed").section("%2", 0, 0).arg(QDir::toNativeSeparators(path)))
                     && text.contains(qt_error_string(EFBIG)),
                 qPrintable(text));
        QCOMPARE(prompt->asked[1].icon, Icon::Critical);
        QCOMPARE(fileBytes(path), QByteArray("older export"));
        QCOMPARE(entries(out.path()), QStringList{QFileInfo(path).fileName()});
    }

    // A large export leaves the event loop running: a timer ticks before
    // the end, and the file holds every row.
    void eventLoopRunsMeanwhile()
    {
        loadLarge();
        QTemporaryDir out;
        int ticks = 0;
        int ticksAtEnd = -1;
        QTimer timer;
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
        QSignalSpy spy(w, &TableWindow::exportFinished);
        connect(w, &TableWindow::exportFinished, &timer, [&] { ticksAtEnd = ticks; });
        timer.start();
        exportAs(w, out.filePath("long.csv"), csv(), spy);
        QVERIFY(spy.first().first().toBool());
        QVERIFY2(ticksAtEnd > 0, qPrintable(QString::number(ticksAtEnd)));
        QCOMPARE(fileBytes(out.filePath("long.csv")).count("\r\n"), kLargeRows + 1);
    }

    // While the writer runs, a click cannot change the table; afterwards
    // it can again.
    void tableKeptWhileWriting()
    {
        loadLarge();
        QTemporaryDir out;
        QSignalSpy spy(w, &TableWindow::exportFinished);
        prompt->files = {out.filePath("kept.csv")};
        w->ExportAction->trigger();
        QVERIFY(w->exporting());
        loaded.clear(); // the table is deleted below
        QTest::mouseClick(w->Delete, Qt::LeftButton);
        QCOMPARE(w->model()->rowCount(), kLargeRows + 1);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 120000);
        QVERIFY(spy.first().first().toBool());
        QCOMPARE(fileBytes(out.filePath("kept.csv")).count("\r\n"), kLargeRows + 1);
        QTest::mouseClick(w->Delete, Qt::LeftButton);
        QCOMPARE(w->model()->rowCount(), 1);
    }

    // An upload that starts to fill the table lets the writer end first.
    void uploadWaitsForTheWriter()
    {
        loadLarge();
        QTemporaryDir out;
        QSignalSpy spy(w, &TableWindow::exportFinished);
        prompt->files = {out.filePath("before.csv")};
        w->ExportAction->trigger();
        QVERIFY(w->exporting());
        loaded.clear();
        w->emptyForUpload();
        QCOMPARE(spy.count(), 1);
        QVERIFY(spy.first().first().toBool());
        QCOMPARE(fileBytes(out.filePath("before.csv")).count("\r\n"), kLargeRows + 1);
        QTRY_VERIFY(!w->exporting());
    }

    // Cancel in the progress dialog: no file, no temporary file, no box.
    void cancelLeavesNothing()
    {
        loadLarge();
        QTemporaryDir out;
        QSignalSpy spy(w, &TableWindow::exportFinished);
        prompt->files = {out.filePath("cut.xlsx")};
        w->ExportAction->trigger();
        QVERIFY(w->exporting());
        auto *progress = w->findChild<QProgressDialog *>("ExportProgress");
        QVERIFY(progress);
        QCOMPARE(progress->labelText(), Msg("ExportProgress").arg("cut.xlsx"));
        QVERIFY(progress->isModal());
        auto *cancel = progress->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), Msg("ExportCancel"));
        cancel->click();
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, 120000);
        QCOMPARE(spy.first().first().toBool(), false);
        QVERIFY(prompt->asked.isEmpty());
        QCOMPARE(entries(out.path()), QStringList{});
    }

    // A transient wider than a sheet (Open Txt of a wide file): the workbook
    // holds what fits, and a warning after the export says what was left out.
    void columnsCutAreSaid()
    {
        TTABLE1Form *t = windows().TABLE1Form;
        QByteArray wide = "#####Wide\r\nTr.(bar)\t\r\n13.12.2026\t\r\n15:04:05\t\r\n1000\t\r\n";
        for (int c = 1; c < 16400; ++c)
            wide += QByteArray::number(c) + '\t';
        wide += "\r\n";
        const QString path = dir.filePath("wide.txt");
        putFile(path, wide);
        prompt->files = {path};
        t->OpenTXTClick1();
        windows().GForm1->hide();
        QCOMPARE(t->table().ColCount, 16400);
        QTemporaryDir out;
        QSignalSpy spy(t, &TableWindow::exportFinished);
        exportAs(t, out.filePath("wide.xlsx"), xlsx(), spy);
        QVERIFY(spy.first().first().toBool());
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].text, Msg("ExportColumnsCut").arg("16381", "16400"));
        QCOMPARE(prompt->asked[0].icon, Icon::Warning);
        QCOMPARE(prompt->asked[0].caption, t->windowTitle());
        QCOMPARE(entries(out.path()), QStringList{"wide.xlsx"});
    }
};

int main(int argc, char **argv)
{
    installStrictMessages();
    QApplication app(argc, argv);
    TstTableExportWindow t;
    return execStrict(&t, argc, argv);
}

#include "tst_tableexportwindow.moc"
