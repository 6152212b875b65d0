// The language file applied to the whole window set: every target in both
// languages, Change and Install new, damaged and missing files, and the
// shipped file. Real windows (offscreen), the simulated device for the
// measurement that Change pauses, files in a temporary working directory.
#include "app/languagefile.h"
#include "app/messages.h"
#include "app/startwindow.h"
#include "app/windowset.h"
#include "app/workdir.h"
#include "charts/transientchartwindow.h"
#include "langtool/languagetoolwindow.h"
#include "link/comlink.h"
#include "link/comwindow.h"
#include "measure/mainwindow.h"
#include "program/applylanguage.h"
#include "sim/simulator.h"
#include "support/scriptedprompt.h"
#include "support/simhelpers.h"
#include "support/testfiles.h"
#include "tables/currenttablewindow.h"
#include "tables/tablemodel.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QtTest>
#include <map>
#include <memory>
#include <unistd.h>

using namespace rq7;
using namespace rq7test;

namespace {

constexpr int kDevicePort = 3;

// Every target as one key: window, control, slot and item. Entries that
// name the same key again (Tablef, Tableb, the main window's caption)
// replace the earlier text.
using Key = std::tuple<int, QByteArray, int, int>;
Key keyOf(const LanguageTarget &t)
{
    return {int(t.window), QByteArray(t.name ? t.name : ""), int(t.slot), t.item};
}

// A file with a text for every entry: "<lang> <section>.<entry>", except
// that Msg0's pair is msg0 and "Deutsch". Texts carry no '$' and no
// separator.
struct Fixture {
    QList<QList<QPair<QString, QString>>> sections;

    explicit Fixture(const QString &msg0 = QStringLiteral("English"))
    {
        for (int s = 0; s < kLanguageSections; ++s) {
            auto &list = sections.emplaceBack();
            for (int e = 0; e < kLanguageSectionEntries[s]; ++e)
                list << qMakePair(QStringLiteral("Eng %1.%2").arg(s + 1).arg(e + 1),
                                  QStringLiteral("Zwei %1.%2").arg(s + 1).arg(e + 1));
        }
        sections[0][1] = qMakePair(msg0, QStringLiteral("Deutsch"));
    }
    // Pairs on one line with a TAB, or on two lines; CR LF or CR alone.
    QByteArray bytes(bool twoLines = false, const QByteArray &eol = "\r\n") const
    {
        QByteArray out = "Text before the first marker is not read\r\n";
        for (int s = 0; s < sections.size(); ++s) {
            out += "$$ section " + QByteArray::number(s + 1) + " $$" + eol;
            for (const auto &p : sections[s])
                out += p.first.toLatin1() + (twoLines ? eol : QByteArray("\t")) + p.second.toLatin1() + eol;
        }
        return out;
    }
    QString text(int s, int e, bool second) const
    {
        return second ? sections[s][e].second : sections[s][e].first;
    }
    // What every target shows after the file was applied: the last text
    // written to it.
    std::map<Key, QString> expected(bool second, int sectionsRead = kLanguageSections) const
    {
        std::map<Key, QString> out;
        for (int s = 0; s < sectionsRead; ++s) {
            int n = 0;
            const LanguageTarget *t = languageTargets(s, &n);
            for (int e = 0; e < n && e < sections[s].size(); ++e)
                out[keyOf(t[e])] = text(s, e, second);
        }
        return out;
    }
};

QString designTextOf(const std::map<Key, QString> &design, const LanguageTarget &t) { return design.at(keyOf(t)); }

} // namespace

class TstLanguage : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<rq7sim::Simulator> sim;
    std::unique_ptr<ScriptedPrompt> prompt;
    TForm1 *f1 = nullptr;
    std::map<Key, QString> design; // every target's text before any file

    QString path(const QString &name) const { return dir.path() + "/" + name; }
    void putLanguageFile(const QByteArray &bytes) { putFile(path("Own2-rq7cfg.txt"), bytes); }
    void chooseLanguage(const QByteArray &token) { putFile(path("ini/language.ini"), token); }

    // Every target against the texts expected; names the first that differs.
    void checkAll(const std::map<Key, QString> &want)
    {
        for (int s = 0; s < kLanguageSections; ++s) {
            int n = 0;
            const LanguageTarget *t = languageTargets(s, &n);
            for (int e = 0; e < n; ++e) {
                const auto it = want.find(keyOf(t[e]));
                const QString expected = it == want.end() ? designTextOf(design, t[e]) : it->second;
                const QString where = QStringLiteral("section %1 entry %2 (%3)").arg(s + 1).arg(e + 1).arg(t[e].name);
                QVERIFY2(languageTargetText(t[e]) == expected,
                         qPrintable(where + ": " + languageTargetText(t[e]) + " != " + expected));
                if (t[e].also) {
                    QObject *other = languageTargetObject(t[e], t[e].also);
                    QVERIFY2(other, t[e].also);
                }
            }
        }
    }
    // Back to the design texts: a file holding exactly them.
    void restoreDesign()
    {
        QByteArray out;
        for (int s = 0; s < kLanguageSections; ++s) {
            out += "$ " + QByteArray::number(s + 1) + " $\n";
            int n = 0;
            const LanguageTarget *t = languageTargets(s, &n);
            for (int e = 0; e < n; ++e) {
                const QByteArray text = designTextOf(design, t[e]).toLatin1();
                // A design text that is empty (a hint) cannot be written;
                // a blank stands for it and is cleared below.
                out += (text.isEmpty() ? QByteArray(" ") : text) + '\t' + "x\n";
            }
        }
        putLanguageFile(out);
        chooseLanguage("0");
        QFile::remove(path("ini/language.own"));
        ApplyLanguage(1);
        for (int s = 0; s < kLanguageSections; ++s) {
            int n = 0;
            const LanguageTarget *t = languageTargets(s, &n);
            for (int e = 0; e < n; ++e)
                if (t[e].slot == LanguageSlot::Hint && designTextOf(design, t[e]).isEmpty())
                    if (auto *w = qobject_cast<QWidget *>(languageTargetObject(t[e], t[e].name)))
                        w->setToolTip(QString());
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QDir::setCurrent(dir.path());
        QDir().mkpath(path("ini"));
        sim = std::make_unique<rq7sim::Simulator>();
        QVERIFY(sim->start());
        mapPorts(kDevicePort, sim.get());
        prompt = std::make_unique<ScriptedPrompt>();
        createWindows(); // puts ApplyLanguage behind the intro's second tick
        windows().Form0->Timer1->stop();
        setWorkDir(dir.path());
        f1 = windows().Form1;
        for (int s = 0; s < kLanguageSections; ++s) {
            int n = 0;
            const LanguageTarget *t = languageTargets(s, &n);
            QCOMPARE(n, kLanguageSectionEntries[s]);
            for (int e = 0; e < n; ++e) {
                // Each target names one control (a menu before its bar entry).
                if (t[e].name && t[e].window != LanguageWindow::Form0) {
                    QWidget *window = qobject_cast<QWidget *>(languageTargetObject(t[e], nullptr));
                    const auto found = window->findChildren<QObject *>(QString::fromLatin1(t[e].name));
                    QVERIFY2(!found.isEmpty(), t[e].name);
                    QVERIFY2(found.size() == 1 || qobject_cast<QMenu *>(languageTargetObject(t[e], t[e].name)),
                             t[e].name);
                }
                design[keyOf(t[e])] = languageTargetText(t[e]);
            }
        }
    }
    void init()
    {
        prompt->asked.clear();
        prompt->answers.clear();
        prompt->files.clear();
        prompt->fileRequests.clear();
        QFile::remove(path("ini/language.own"));
        QDir().mkpath(path("ini"));
    }
    void cleanup()
    {
        QCOMPARE(prompt->unexpected, 0);
        restoreDesign();
    }

    // The intro's second tick applies the file in the language chosen.
    void startUpAppliesTheFile_data()
    {
        QTest::addColumn<QByteArray>("choice");
        QTest::addColumn<bool>("second");
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("-7 with a line end") << QByteArray("-7\r\n") << true;
        QTest::newRow("not a number") << QByteArray("two") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void startUpAppliesTheFile()
    {
        QFETCH(QByteArray, choice);
        QFETCH(bool, second);
        const Fixture fx;
        putLanguageFile(fx.bytes());
        chooseLanguage(choice);
        TForm0 *f0 = windows().Form0;
        f0->StartCount = 1;
        f0->Timer1Timer();
        checkAll(fx.expected(second));
        // Mode 1 leaves the choice as it was.
        QCOMPARE(fileBytes(path("ini/language.ini")), choice);
    }

    // Every target in both languages, and the copies made after the
    // sections: directory titles, tab captions, File entries, chart title,
    // and the grid titles of the data table and the language tool.
    void everyTargetAndCopy_data()
    {
        QTest::addColumn<bool>("second");
        QTest::newRow("first language") << false;
        QTest::newRow("second language") << true;
    }
    void everyTargetAndCopy()
    {
        QFETCH(bool, second);
        const Fixture fx;
        putLanguageFile(fx.bytes());
        chooseLanguage(second ? "1" : "0");
        ApplyLanguage(1);
        checkAll(fx.expected(second));
        const auto text = [&](int s, int e) { return fx.text(s - 1, e - 1, second); };
        // Section 2: entry 24 wins over 19 on Tablef; section 4's caption over section 2's.
        QCOMPARE(f1->action("Tablef")->text(), text(2, 24));
        QCOMPARE(f1->action("Tableb")->text(), text(2, 26));
        QCOMPARE(f1->windowTitle(), text(4, 1));
        QCOMPARE(f1->findChild<QWidget *>("P27b")->property("title").toString(), text(4, 38));
        QCOMPARE(f1->action("Meas")->toolTip(), text(2, 7)); // a hint
        QCOMPARE(f1->findChild<QComboBox *>("P21Items")->itemText(2), text(4, 59)); // an item
        // The messages of later boxes.
        QCOMPARE(Msg("Msg8"), text(1, 10));
        QCOMPARE(windows().Form0->caption("Msg32"), text(1, 33));
        QCOMPARE(Msg("Msk19"), QString("Save menu setup to file")); // not in the file
        // Copies.
        const QString tbe[6] = {"#", text(1, 21), text(1, 17), text(1, 18), text(1, 29), text(1, 30)};
        for (int c = 0; c < 6; ++c)
            QCOMPARE(f1->TBE->item(0, c)->text(), tbe[c]);
        QCOMPARE(f1->Tabs->tabText(0), text(2, 6));
        QCOMPARE(f1->Tabs->tabText(1), text(2, 9));
        QCOMPARE(f1->Tabs->tabText(2), text(2, 11));
        QCOMPARE(f1->action("Exit2")->text(), text(2, 3));
        QCOMPARE(f1->action("Open3")->text(), text(4, 11));
        QCOMPARE(f1->action("Save3")->text(), text(4, 13));
        QCOMPARE(windows().GForm1->Chart1->chart()->title(), text(7, 1));
        TableModel *m = windows().TABLE2Form->model();
        QCOMPARE(m->index(0, 1).data().toString(), text(1, 17));
        QCOMPARE(m->index(0, 2).data().toString(), text(1, 18));
        QTableWidget *langGrid = windows().Form2->TBS;
        QCOMPARE(langGrid->item(0, 1)->text(), text(11, 15));
        QCOMPARE(langGrid->item(0, 2)->text(), text(11, 16));
        QCOMPARE(langGrid->item(0, 3)->text(), text(11, 17));
    }

    // Change: the other language and its choice written; the measurement
    // goes on only on the Measurement tab.
    void changeSwitchesAndStores()
    {
        const Fixture fx;
        putLanguageFile(fx.bytes());
        chooseLanguage("0");
        ApplyLanguage(1);
        link().selection = kDevicePort;
        ComOpen();
        QVERIFY(ComHandle());
        f1->Tabs->setCurrentIndex(0);
        f1->Process->setChecked(false);
        f1->Process->setChecked(true);
        QVERIFY(f1->Timer1->isActive());

        f1->ChangeClick();
        checkAll(fx.expected(true));
        QCOMPARE(fileBytes(path("ini/language.ini")), QByteArray("1"));
        QVERIFY(f1->Process->isChecked());
        QVERIFY(f1->Timer1->isActive());

        f1->ChangeClick();
        checkAll(fx.expected(false));
        QCOMPARE(fileBytes(path("ini/language.ini")), QByteArray("0"));
        QVERIFY(f1->Process->isChecked());

        // On another tab the measurement stays off.
        f1->Tabs->setCurrentIndex(1);
        f1->Process->setChecked(true);
        f1->ChangeClick();
        QVERIFY(!f1->Process->isChecked());
        QVERIFY(!f1->Timer1->isActive());
        QCOMPARE(fileBytes(path("ini/language.ini")), QByteArray("1"));
        f1->Tabs->setCurrentIndex(0);
        f1->Process->setChecked(false);
        settled(*sim);
    }

    // A first Msg0 text other than exactly "English": Change keeps the
    // first language.
    void changeWithoutEnglishMarker()
    {
        const Fixture fx(QStringLiteral("english"));
        putLanguageFile(fx.bytes());
        chooseLanguage("1");
        ApplyLanguage(1); // second language: Msg0 reads "Deutsch"
        QCOMPARE(Msg("Msg0"), QString("Deutsch"));
        for (int i = 0; i < 2; ++i) {
            f1->ChangeClick();
            checkAll(fx.expected(false));
            QCOMPARE(fileBytes(path("ini/language.ini")), QByteArray("0"));
        }
    }

    // Layouts of the same texts give the same result.
    void layoutsReadAlike_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const Fixture fx;
        QTest::newRow("TAB, CR LF") << fx.bytes(false, "\r\n");
        QTest::newRow("two lines, LF") << fx.bytes(true, "\n");
        QTest::newRow("two lines, CR alone") << fx.bytes(true, "\r");
        QTest::newRow("blank and control lines") << fx.bytes(true, "\r\n\r\n\x01\x1f\t\r\n\r\n");
        QByteArray mixed = fx.bytes(false, "\n");
        mixed.replace("\tZwei 4.", "\n\n\n\nZwei 4.");
        QTest::newRow("section 4 on two lines, the rest on one") << mixed;
    }
    void layoutsReadAlike()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY2(bytes.size() <= kLanguageFileMax, "the layout must fit in the bytes that are read");
        putLanguageFile(bytes);
        chooseLanguage("1");
        ApplyLanguage(1);
        checkAll(Fixture().expected(true));
    }

    // A file with fewer sections, or fewer entries, leaves the rest as it was.
    void shortFileKeepsTheRest()
    {
        const Fixture fx;
        QByteArray bytes = fx.bytes();
        // Cut in the middle of section 3's sixth pair.
        const int cut = bytes.indexOf("Eng 3.6\t") + 4;
        putLanguageFile(bytes.left(cut));
        chooseLanguage("0");
        ApplyLanguage(1);
        std::map<Key, QString> want = fx.expected(false, 2);
        int n = 0;
        const LanguageTarget *t = languageTargets(2, &n);
        for (int e = 0; e < 5; ++e)
            want[keyOf(t[e])] = fx.text(2, e, false);
        want[keyOf(t[5])] = QStringLiteral("Eng "); // the text is cut short with the file
        checkAll(want);
    }

    // Only the first 10000 bytes count: a file padded before section 11
    // leaves that section's targets alone.
    void bytesAfterTheLimitAreNotRead()
    {
        const Fixture fx;
        QByteArray bytes = fx.bytes();
        const int at = bytes.indexOf("$$ section 11");
        QVERIFY(at > 0 && at < kLanguageFileMax);
        bytes.insert(at, QByteArray(kLanguageFileMax - at, '\n'));
        putLanguageFile(bytes);
        chooseLanguage("0");
        ApplyLanguage(1);
        checkAll(fx.expected(false, 10));
        // The same file just shorter than the limit reads section 11 too.
        bytes.remove(at, kLanguageFileMax - at);
        bytes.insert(at, QByteArray(200, '\n'));
        putLanguageFile(bytes);
        ApplyLanguage(1);
        checkAll(fx.expected(false));
    }

    // Files that give nothing: no text changes, and Change writes no choice.
    void unusableFilesChangeNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no file") << "missing";
        QTest::newRow("0 bytes") << "empty";
        QTest::newRow("a directory in its place") << "directory";
    }
    void unusableFilesChangeNothing()
    {
        QFETCH(QString, kind);
        QFile::remove(path("Own2-rq7cfg.txt"));
        QDir(path("Own2-rq7cfg.txt")).removeRecursively();
        if (kind == "empty")
            putLanguageFile(QByteArray());
        else if (kind == "directory")
            QVERIFY(QDir().mkpath(path("Own2-rq7cfg.txt")));
        chooseLanguage("0");
        ApplyLanguage(1);
        checkAll({});
        f1->ChangeClick();
        checkAll({});
        QCOMPARE(fileBytes(path("ini/language.ini")), QByteArray("0"));
        QDir(path("Own2-rq7cfg.txt")).removeRecursively();
    }

    // "language.own" names the file; a name that gives nothing falls back to
    // the working directory's file.
    void ownFileAndFallback_data()
    {
        QTest::addColumn<QByteArray>("own");
        QTest::addColumn<QString>("shown");
        QTest::newRow("full path") << QFile::encodeName(path("mine.txx")) << "Mine";
        QTest::newRow("relative name, line end") << QByteArray("mine.txx\r\n") << "Mine";
        QTest::newRow("names a directory") << QFile::encodeName(path("ini")) << "Fallback";
        QTest::newRow("names a missing file") << QByteArray("gone.txx") << "Fallback";
        QTest::newRow("cut at the space") << QByteArray("mine.txx trailing") << "Mine";
        QTest::newRow("a space inside the name") << QByteArray("my file.txx") << "Mine";
        QTest::newRow("full path with a space, line end") << QFile::encodeName(path("my file.txx")) + "\r\n"
                                                          << "Mine";
        QTest::newRow("a space inside a missing name") << QByteArray("my gone.txx") << "Fallback";
        // Its own bytes are the file then: no marker, so no text changes.
        QTest::newRow("names itself") << QByteArray("ini/language.own") << "Find COM";
    }
    void ownFileAndFallback()
    {
        QFETCH(QByteArray, own);
        QFETCH(QString, shown);
        Fixture mine, fallback;
        mine.sections[4][4].first = QStringLiteral("Mine");
        fallback.sections[4][4].first = QStringLiteral("Fallback");
        putFile(path("mine.txx"), mine.bytes());
        putFile(path("my file.txx"), mine.bytes());
        putLanguageFile(fallback.bytes());
        putFile(path("ini/language.own"), own);
        chooseLanguage("0");
        ApplyLanguage(1);
        QCOMPARE(windows().RSForm->findChild<QPushButton *>("Suchen")->text(), shown);
    }

    // A missing "ini" is made again, and that time only the working
    // directory's file is read, in the first language.
    void missingIniIsMadeAndSkipped()
    {
        const Fixture fx;
        putLanguageFile(fx.bytes());
        QVERIFY(QDir(path("ini")).removeRecursively());
        ApplyLanguage(1);
        QVERIFY(QFileInfo(path("ini")).isDir());
        checkAll(fx.expected(false));
    }

    // Change with an "ini" that cannot be written: the texts change, the
    // choice is not stored, nothing is reported.
    void unwritableIni()
    {
        if (::geteuid() == 0)
            QSKIP("root writes into any directory; this case needs an unprivileged run");
        const Fixture fx;
        putLanguageFile(fx.bytes());
        QFile::remove(path("ini/language.ini"));
        QVERIFY(QFile::setPermissions(path("ini"), QFile::ReadOwner | QFile::ExeOwner));
        f1->ChangeClick();
        QFile::setPermissions(path("ini"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        checkAll(fx.expected(true));
        QVERIFY(!QFile::exists(path("ini/language.ini")));
    }

    // A box shown later by an action speaks the second language.
    void laterMessagesInTheSecondLanguage()
    {
        Fixture fx;
        fx.sections[0][9].second = QStringLiteral("Daten überschreiben ?"); // Msg8, 8-bit text
        putLanguageFile(fx.bytes());
        chooseLanguage("1");
        ApplyLanguage(1);
        putFile(path("old.tx2"), "#####\r\n");
        prompt->files = {path("old.tx2")};
        prompt->answers = {Answer::No};
        windows().TABLE2Form->SaveTXTClick2();
        QCOMPARE(prompt->asked.size(), 1);
        QCOMPARE(prompt->asked[0].caption, QString::fromUtf8("Daten überschreiben ?"));
        QCOMPARE(prompt->fileRequests[0].title, fx.text(0, 13, true)); // Msg12
    }

    // Install new: the chosen file's full path into "language.own", then
    // the file in the language chosen before.
    void installNew()
    {
        Fixture mine;
        mine.sections[4][4] = qMakePair(QStringLiteral("Installed"), QStringLiteral("Installiert"));
        QDir().mkpath(path("sub"));
        putFile(path("sub/new.txx"), mine.bytes());
        chooseLanguage("1");

        prompt->files = {QString()}; // cancelled
        f1->InstallnewClick();
        QVERIFY(!QFile::exists(path("ini/language.own")));
        prompt->files = {path("sub")}; // cannot be read as a file
        f1->InstallnewClick();
        QVERIFY(!QFile::exists(path("ini/language.own")));

        prompt->files = {path("sub/new.txx")};
        const QString title = f1->action("Installnew")->text();
        f1->InstallnewClick();
        const FileRequest &r = prompt->fileRequests.last();
        QCOMPARE(r.title, title);
        QCOMPARE(r.defaultSuffix, QString("TXX"));
        QCOMPARE(r.initialName, QString("*.TXX"));
        QCOMPARE(r.filter, QString("TXX files (*.txx);;Txt files (*.txt);;All files (*.*)"));
        QCOMPARE(fileBytes(path("ini/language.own")), QFile::encodeName(QDir::toNativeSeparators(path("sub/new.txx"))));
        checkAll(mine.expected(true));
        QCOMPARE(fileBytes(path("ini/language.ini")), QByteArray("1"));
    }

    // The shipped file: 218 window entries and the added texts in each
    // language, all of them shown, the first language as the windows' own
    // texts and the added texts' defaults.
    void shippedFile_data()
    {
        QTest::addColumn<bool>("second");
        QTest::newRow("English") << false;
        QTest::newRow("German") << true;
    }
    void shippedFile()
    {
        QFETCH(bool, second);
        const QByteArray bytes = fileBytes(QStringLiteral(RQ7_SOURCE_DIR "/data/Own2-rq7cfg.txt"));
        QVERIFY(bytes.size() > 1000 && bytes.size() <= kLanguageFileMax);
        const LanguageTexts texts = readLanguageTexts(bytes, second);
        QCOMPARE(texts.sections.size(), kLanguageSections);
        int total = 0;
        for (int s = 0; s < kLanguageSections; ++s) {
            QCOMPARE(texts.sections[s].size(), kLanguageSectionEntries[s]);
            total += int(texts.sections[s].size());
        }
        QCOMPARE(total, 218 + kProgramMessageCount);
        putLanguageFile(bytes);
        chooseLanguage(second ? "1" : "0");
        ApplyLanguage(1);
        QCOMPARE(Msg("Msg0"), second ? QString("Deutsch") : QString("English"));
        for (int s = 0; s < kLanguageSections; ++s) {
            int n = 0;
            const LanguageTarget *t = languageTargets(s, &n);
            for (int e = 0; e < n; ++e) {
                const QString shown = languageTargetText(t[e]);
                const QString where = QStringLiteral("section %1 entry %2").arg(s + 1).arg(e + 1);
                QVERIFY2(!texts.sections[s][e].trimmed().isEmpty(), qPrintable(where));
                // Later entries on the same target win; the rest show their own text.
                bool laterOnSameTarget = false;
                for (int later = e + 1; later < n; ++later)
                    laterOnSameTarget |= keyOf(t[later]) == keyOf(t[e]);
                if (s == 1 && e == 0)
                    laterOnSameTarget = true; // section 4 sets the main window's caption again
                if (!laterOnSameTarget)
                    QVERIFY2(shown == texts.sections[s][e], qPrintable(where + ": " + shown));
                // English is the windows' own wording where they have one
                // (the main window's controls have no hints of their own,
                // and its Label1 shows the working directory).
                const QString own = designTextOf(design, t[e]);
                const bool ownWording = !(t[e].window == LanguageWindow::Form1 && t[e].slot == LanguageSlot::Hint)
                                        && !(s == 2 && e == 8);
                if (!second && !own.isEmpty() && !laterOnSameTarget && ownWording)
                    QVERIFY2(texts.sections[s][e] == own, qPrintable(where + ": " + own));
            }
        }
    }
};

QTEST_MAIN(TstLanguage)
#include "tst_language.moc"
