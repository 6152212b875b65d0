// The working directory rules and the small settings files in "ini".
#include "app/settingsfiles.h"
#include "app/windowpos.h"
#include "app/workdir.h"
#include "support/offscreenscreens.h"
#include "support/scriptedprompt.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"

#include <QtTest>
#include <QWidget>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace rq7;

using rq7test::fileBytes;
using rq7test::putFile;

// Each test gets a fresh temporary directory, so "ini" and every settings file start out absent.
class TstSettingsFiles : public QObject {
    Q_OBJECT
    QTemporaryDir *dir = nullptr;
    // The temporary directory's path, kept so that expected file paths can still be built after
    // the current directory moves into "ini".
    QString root;

private slots:
    void init()
    {
        // Both the work directory and the current directory are set to the new directory, so the
        // code under test and the current-directory checks agree on where "ini" lives.
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        root = dir->path();
        setWorkDir(root);
        QDir::setCurrent(root);
    }
    void cleanup()
    {
        // The current directory is moved off the temporary directory before that directory is
        // deleted.
        QDir::setCurrent(QDir::tempPath());
        delete dir;
    }

    void enterWorkSubdirSkipsTheFirstUse()
    {
        rq7test::ScriptedPrompt p;
        // This precondition makes the next call the first use of "ini".
        QVERIFY(!QDir(root + "/ini").exists());
        QVERIFY(!EnterWorkSubdir("\\ini")); // created, but reported false
        QVERIFY(QDir(root + "/ini").exists());
        QVERIFY(EnterWorkSubdir("\\ini"));
        QCOMPARE(QDir::currentPath(), QDir(root + "/ini").canonicalPath());
        QVERIFY(EnterWorkSubdir("/ini")); // either separator
        QVERIFY(EnterWorkSubdir(""));     // WorkDir itself
        QCOMPARE(QDir::currentPath(), QDir(root).canonicalPath());
        // No box at all: creating the directory on first use is silent, and only a failed creation
        // warns, as the next test shows.
        QCOMPARE(p.asked.size(), 0);
    }

    void enterWorkSubdirWarnsWhenItCannotCreate()
    {
        rq7test::ScriptedPrompt p;
        // A plain file named "ini" makes creating the directory fail.
        putFile(root + "/ini", "a file where the directory should be");
        QVERIFY(!EnterWorkSubdir("\\ini"));
        QCOMPARE(p.asked.size(), 1);
        // The warning text is "Path ", then the path with native separators, then " Error".
        QCOMPARE(p.asked[0].text, "Path " + QDir::toNativeSeparators(root + "/ini") + " Error");
        QCOMPARE(p.asked[0].caption, QString("Warning"));
        QCOMPARE(p.asked[0].icon, Icon::Warning);
        QCOMPARE(p.asked[0].buttons, Buttons::Ok);
        // Nothing is stored, and every attempt warns again.
        QVERIFY(!writeContrast(100));
        // The read still answers the first-run value, because "ini" never came to exist.
        QCOMPARE(readContrast(), kContrastFreshIni);
        // Three boxes in all: one from the EnterWorkSubdir call above, then one from writeContrast
        // and one from readContrast.
        QCOMPARE(p.asked.size(), 3);
    }

    void windowPositionRoundTrip()
    {
        rq7test::ScriptedPrompt p;
        QWidget w;
        w.move(18, 69);
        w.resize(1036, 757);
        w.show(); // a window never shown keeps its file
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        SaveWindowPos("rq7cfg1.pos", &w); // first use creates "ini" and skips
        QVERIFY(!QFile::exists(root + "/ini/rq7cfg1.pos"));
        SaveWindowPos("rq7cfg1.pos", &w);
        // The file holds y, x, height and width in that order, so move(18, 69) with resize(1036,
        // 757) is stored as "69 18 757 1036".
        QCOMPARE(fileBytes(root + "/ini/rq7cfg1.pos"), QByteArray("69 18 757 1036"));
        // Saving into "ini" leaves the current directory back at the work directory.
        QCOMPARE(QDir::currentPath(), QDir(root).canonicalPath());

        QWidget back;
        back.move(5, 5);
        back.resize(100, 100);
        LoadWindowPos("rq7cfg1.pos", &back);
        // Loading reads the tokens in the same order, so the first token, 69, becomes y.
        QCOMPARE(back.y(), 69);
        QCOMPARE(back.x(), 18);
        QCOMPARE(back.height(), 757);
        QCOMPARE(back.width(), 1036);
        SaveWindowPos("rq7cfg1.pos", nullptr); // a window that does not exist
        // With no window, the existing file keeps its bytes.
        QCOMPARE(fileBytes(root + "/ini/rq7cfg1.pos"), QByteArray("69 18 757 1036"));
    }

    void windowPositionFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("applied");
        // Each row pairs the file content with whether it is applied; a rejected file leaves the
        // widget at 3,4 with size 300 by 200.
        QTest::newRow("one line") << QByteArray("69 18 757 1036") << true;
        QTest::newRow("four lines") << QByteArray("69\n18\r\n757\n1036\n") << true;
        // Tokens may be split by any whitespace, and tokens after the fourth are ignored.
        QTest::newRow("tabs and extra tokens") << QByteArray("\t69\t18 757 1036 1 2 3") << true;
        QTest::newRow("three tokens") << QByteArray("69 18 757") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("word") << QByteArray("69 18 tall 1036") << false;
        QTest::newRow("decimal") << QByteArray("69 18 757.5 1036") << false;
        // A zero height rejects the whole file, not just that value.
        QTest::newRow("zero size") << QByteArray("69 18 0 1036") << false;
        QTest::newRow("binary") << QByteArray("\x00\xff\x01\x80", 4) << false;
        QTest::newRow("long token") << QByteArray(150, '7') + " 1 2 3" << false;
    }
    void windowPositionFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, applied);
        QDir().mkpath(root + "/ini");
        putFile(root + "/ini/rq7cfg5.pos", content);
        QWidget w;
        w.move(3, 4);
        w.resize(300, 200);
        LoadWindowPos("rq7cfg5.pos", &w);
        // QRect takes x, y, width and height, so the applied "69 18 757 1036" appears here as (18,
        // 69, 1036, 757).
        const QRect expected = applied ? QRect(18, 69, 1036, 757) : QRect(3, 4, 300, 200);
        QCOMPARE(QRect(w.x(), w.y(), w.width(), w.height()), expected);
    }

    void contrastFile()
    {
        rq7test::ScriptedPrompt p;
        // First run: "ini" is created by this read and the slider gets 10.
        QCOMPARE(readContrast(), kContrastFreshIni);
        // Now "ini" exists but holds no file: the design position.
        QCOMPARE(readContrast(), kContrastDesign);
        QVERIFY(writeContrast(100));
        // The value is written followed by a single blank.
        QCOMPARE(fileBytes(root + "/ini/Kontrast.ini"), QByteArray("100 "));
        QCOMPARE(readContrast(), 100);
        // Values are clamped into 0 to 255: "300" reads as 255 and "-5" reads as 0. Blanks around
        // a number are accepted, and text or an empty file gives kContrastDesign.
        const struct {
            QByteArray content;
            int expected;
        } cases[] = {
            {"255", 255}, {"0 ", 0}, {" 7\n", 7}, {"300", 255}, {"-5", 0}, {"dark", kContrastDesign}, {"", kContrastDesign},
        };
        for (const auto &c : cases) {
            putFile(root + "/ini/Kontrast.ini", c.content);
            QCOMPARE(readContrast(), c.expected);
        }
        // Neither reading nor writing leaves the current directory inside "ini".
        QCOMPARE(QDir::currentPath(), QDir(root).canonicalPath());
    }

    void eightBitFilesRoundTrip()
    {
        // All 256 byte values are used, so any newline translation or text decoding would show up
        // as a mismatch.
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all += char(i);
        QDir::setCurrent(root);
        QVERIFY(writeWholeFile("bytes.bin", all));
        // readSmallFile gives an empty result when there is no file, which is why it is
        // dereferenced here and tested with ! further down.
        QCOMPARE(*readSmallFile("bytes.bin"), all);
        // A write that fails half way (here: the file size limit, as on a
        // full disk) leaves the old file as it was.
        putFile(root + "/keep.txt", "old");
        // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending
        // the process.
        signal(SIGXFSZ, SIG_IGN);
        rlimit saved;
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // A limit of 16 bytes guarantees that the 4096-byte write below breaks off part way.
        small.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &small);
        const bool wrote = writeWholeFile("keep.txt", QByteArray(4096, 'x'));
        // The limit is restored before any check, so a failing check cannot leave it low for later
        // tests.
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(!wrote);
        QCOMPARE(fileBytes(root + "/keep.txt"), QByteArray("old"));
    }

    // A pipe or a device where a settings file belongs reads as no file,
    // at once (a pipe's open would wait for a writer).
    void aPipeOrADeviceIsNoSettingsFile()
    {
        const QString pipe = root + "/language.ini";
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QVERIFY(!readSmallFile(pipe));
        // /dev/zero is a device that never ends, so reading it whole would never finish.
        QVERIFY(!readSmallFile("/dev/zero"));
    }

    void deutschMarker()
    {
        QVERIFY(!deutschMarkerPresent());
        QDir().mkpath(root + "/ini");
        putFile(root + "/ini/DEUTSCH.TXT", ""); // only WorkDir counts
        QVERIFY(!deutschMarkerPresent());
        putFile(root + "/Deutsch.txt", "");
        // The marker in WorkDir itself is found.
        QVERIFY(deutschMarkerPresent());
    }

    void tokensAreCutAt99Bytes()
    {
        // The input is 120 'a' bytes, then " b". It is cut into 99 and 21 'a' bytes, then "b":
        // three tokens, within the limit of 4.
        const QList<QByteArray> t = scanTokens(QByteArray(120, 'a') + " b", 4);
        QCOMPARE(t.size(), 3);
        QCOMPARE(t[0].size(), 99);
        QCOMPARE(t[1], QByteArray(21, 'a'));
        QCOMPARE(t[2], QByteArray("b"));
    }
};

int main(int argc, char **argv)
{
    rq7test::OffscreenScreens screens({QRect(0, 0, 1280, 1024)}); // room for the 1036 by 757 window
    rq7test::installStrictMessages();
    QApplication app(argc, argv);
    // A fixed 96 DPI keeps window sizes in pixels independent of the host's screen settings.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstSettingsFiles t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_settingsfiles.moc"
