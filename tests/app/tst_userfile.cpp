// Files the user chooses to read: only a regular file is opened. A named
// pipe, whose open waits for a writer, or a device that never ends is
// refused at once, here and where the menu setup reads a .set file and the
// language tool reads a table.
#include "app/application.h"
#include "app/messages.h"
#include "app/userfile.h"
#include "app/windowset.h"
#include "langtool/languagetoolwindow.h"
#include "measure/mainwindow.h"
#include "menusetup/menuparams.h"
#include "menusetup/menuworker.h"
#include "support/pipewriter.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"
#include "support/windowsetfixture.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <sys/stat.h>

using namespace rq7;
using namespace rq7test;

namespace {

QString native(const QString &path) { return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()); }

} // namespace

class TstUserFile : public QObject, WindowSetFixture {
    Q_OBJECT
    QString pipePath;

private slots:
    void initTestCase()
    {
        QVERIFY(setUpWindowSet());
        pipePath = dir.filePath("pipe.txt");
        QCOMPARE(::mkfifo(QFile::encodeName(pipePath).constData(), 0600), 0);
    }
    void init() { prompt->asked.clear(); }
    void cleanup() { QCOMPARE(prompt->unexpected, 0); }

    void whatOpens_data()
    {
        QTest::addColumn<QString>("path"); // "pipe": the named pipe
        QTest::addColumn<int>("result");
        QTest::newRow("a file") << "file.txt" << int(UserFileOpen::Opened);
        QTest::newRow("a named pipe") << "pipe" << int(UserFileOpen::NotRegular);
        QTest::newRow("a device that never ends") << "/dev/zero" << int(UserFileOpen::NotRegular);
        QTest::newRow("a directory") << "." << int(UserFileOpen::NotRegular);
        QTest::newRow("nothing there") << "missing.txt" << int(UserFileOpen::Failed);
    }
    void whatOpens()
    {
        QFETCH(QString, path);
        QFETCH(int, result);
        putFile("file.txt", "12\t34\r\n");
        if (path == "pipe")
            path = pipePath;
        PipeWriter writer(pipePath);
        QFile f(path);
        QString error;
        QCOMPARE(int(openUserFile(f, &error)), result);
        QCOMPARE(f.isOpen(), result == int(UserFileOpen::Opened));
        QCOMPARE(isNotRegularFile(path), result == int(UserFileOpen::NotRegular));
        if (result == int(UserFileOpen::Opened))
            QCOMPARE(f.readAll(), QByteArray("12\t34\r\n"));
        if (result == int(UserFileOpen::Failed))
            QCOMPARE(error, qt_error_string(ENOENT));
    }

    // The windows that read a file the user chose say so in a box and
    // change nothing.
    void aPipeIsRefusedWhereverAFileIsRead_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("menu setup, Read file") << "set";
        QTest::newRow("language tool, Read File") << "langtool";
        QTest::newRow("main window, Language, Install new") << "install";
    }
    void aPipeIsRefusedWhereverAFileIsRead()
    {
        QFETCH(QString, where);
        const MenuArray before = MenuParams();
        PipeWriter writer(pipePath);
        prompt->files = {pipePath};
        if (where == "set")
            windows().MENUForm->ReadfileClick();
        else if (where == "langtool")
            windows().Form2->Read1Click();
        else
            windows().Form1->InstallnewClick();
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].text, Msg("OpenNotFile").arg(native(pipePath)));
        QCOMPARE(prompt->asked[0].icon, Icon::Warning);
        QVERIFY(MenuParams() == before);
        QVERIFY(!QFile::exists(dir.filePath("ini/language.own")));
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    rq7::Rq7Application app(argc, argv);
    TstUserFile t;
    return rq7test::execStrict(&t, argc, argv);
}

#include "tst_userfile.moc"
