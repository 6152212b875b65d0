// The language text file: sections of text pairs, the byte limit, and the
// files in "ini" that choose the file and the language.
#include "app/languagefile.h"
#include "support/strictmessages.h"
#include "support/testfiles.h"

#include <QtTest>

using namespace rq7;

using rq7test::fileBytes;
using rq7test::putFile;

namespace {

using Sections = QList<QStringList>;

// Each text carries its section and entry number, so a pair landing in the wrong place shows. The
// first-language text holds a space, which the reader must keep as part of the text.
QString firstText(int k, int e) { return QStringLiteral("a%1-%2 text").arg(k).arg(e); }
QString secondText(int k, int e) { return QStringLiteral("b%1-%2").arg(k).arg(e); }

// Every entry of every section, in one language.
Sections fullTexts(bool second)
{
    // Builds the expected result for a file that fills every section with all
    // kLanguageSectionEntries[k] pairs.
    Sections s;
    for (int k = 0; k < kLanguageSections; ++k) {
        QStringList l;
        for (int e = 0; e < kLanguageSectionEntries[k]; ++e)
            l << (second ? secondText(k, e) : firstText(k, e));
        s << l;
    }
    return s;
}

void compareSections(const LanguageTexts &got, const Sections &want)
{
    // Sizes are compared first, so a missing or extra section fails before the entries are looked
    // at.
    QCOMPARE(got.sections.size(), want.size());
    for (int k = 0; k < want.size(); ++k)
        QCOMPARE(got.sections[k], want[k]);
}

} // namespace

// Each slot runs in its own temporary directory, made in init and removed in cleanup, which stands
// for WorkDir.
class TstLanguageFile : public QObject {
    Q_OBJECT
    QTemporaryDir *dir = nullptr;
    QString root;

private slots:
    void init()
    {
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        root = dir->path();
    }
    void cleanup() { delete dir; }

    // Pins the section table: the sections before the program messages hold 218 entries, and the
    // program messages section is the last one, with kProgramMessageCount entries.
    void entryCounts()
    {
        int sum = 0;
        for (int k = 0; k < kProgramMessagesSection; ++k)
            sum += kLanguageSectionEntries[k];
        QCOMPARE(sum, 218);
        QCOMPARE(kProgramMessagesSection, kLanguageSections - 1);
        QCOMPARE(kLanguageSectionEntries[kProgramMessagesSection], kProgramMessageCount);
        QCOMPARE(kLanguageSectionEntries[1], 35);
        QCOMPARE(kLanguageSectionEntries[3], 59);
    }

    // Each row writes the same full file with a different marker shape, different separator bytes
    // inside a pair and between entries, and an optional preamble. The parsed result must never
    // change.
    void layouts_data()
    {
        QTest::addColumn<QByteArray>("preamble");
        QTest::addColumn<QByteArray>("open");
        QTest::addColumn<QByteArray>("title");
        QTest::addColumn<QByteArray>("close");
        QTest::addColumn<QByteArray>("afterMarker");
        QTest::addColumn<QByteArray>("inPair");
        QTest::addColumn<QByteArray>("betweenEntries");
        QTest::newRow("two lines") << QByteArray() << QByteArray("$") << QByteArray("Section") << QByteArray("$")
                                   << QByteArray("\n") << QByteArray("\n") << QByteArray("\n");
        QTest::newRow("one line with TAB") << QByteArray() << QByteArray("$") << QByteArray("Section")
                                           << QByteArray("$") << QByteArray("\n") << QByteArray("\t")
                                           << QByteArray("\n");
        QTest::newRow("CRLF") << QByteArray() << QByteArray("$") << QByteArray("Section") << QByteArray("$")
                              << QByteArray("\r\n") << QByteArray("\t") << QByteArray("\r\n");
        QTest::newRow("CR only") << QByteArray() << QByteArray("$") << QByteArray("Section") << QByteArray("$")
                                 << QByteArray("\r") << QByteArray("\r") << QByteArray("\r");
        // Runs of several bytes below 32, including a zero byte (hence the length 11), count as
        // one separator.
        QTest::newRow("blank lines and control bytes")
            << QByteArray() << QByteArray("$") << QByteArray("Section") << QByteArray("$")
            << QByteArray("\n\n\x01\n") << QByteArray("\t\x1f\t") << QByteArray("\r\n\r\n\x02\x1b\r\n\0\n", 11);
        QTest::newRow("text before the first marker")
            << QByteArray("English\tDeutsch\nLanguage file\n\n") << QByteArray("$") << QByteArray("Section")
            << QByteArray("$") << QByteArray("\n") << QByteArray("\t") << QByteArray("\n");
        QTest::newRow("$$title$$") << QByteArray() << QByteArray("$$") << QByteArray("Section")
                                   << QByteArray("$$") << QByteArray("\n") << QByteArray("\t") << QByteArray("\n");
        // Opening and closing runs of '$' may differ in length, and a title may span lines and
        // hold 8-bit bytes.
        QTest::newRow("title over lines, uneven runs")
            << QByteArray("notes\n") << QByteArray("$$$") << QByteArray(" Fenster\n\t\xe4nderung \n")
            << QByteArray("$") << QByteArray("\n") << QByteArray("\n") << QByteArray("\n");
        QTest::newRow("text right after the marker") << QByteArray() << QByteArray("$") << QByteArray("S")
                                                      << QByteArray("$") << QByteArray() << QByteArray("\t")
                                                      << QByteArray("\n");
    }
    void layouts()
    {
        QFETCH(QByteArray, preamble);
        QFETCH(QByteArray, open);
        QFETCH(QByteArray, title);
        QFETCH(QByteArray, close);
        QFETCH(QByteArray, afterMarker);
        QFETCH(QByteArray, inPair);
        QFETCH(QByteArray, betweenEntries);
        QByteArray file = preamble;
        for (int k = 0; k < kLanguageSections; ++k) {
            // Every title gets its section number appended, and afterMarker follows the closing
            // run directly. In the row with an empty afterMarker, the first text starts right
            // after the '$'.
            file += open + title + QByteArray::number(k + 1) + close + afterMarker;
            for (int e = 0; e < kLanguageSectionEntries[k]; ++e) {
                if (e > 0)
                    file += betweenEntries;
                file += firstText(k, e).toLatin1() + inPair + secondText(k, e).toLatin1();
            }
            file += betweenEntries;
        }
        // The file must stay under the byte limit, or the cut would change the expected texts.
        QVERIFY(file.size() < kLanguageFileMax);
        compareSections(readLanguageTexts(file, false), fullTexts(false));
        compareSections(readLanguageTexts(file, true), fullTexts(true));
    }

    // Writes the first two sections with full pairs, and section 0 then gets three more texts,
    // which must be dropped.
    void extraTextsInASection()
    {
        QByteArray file;
        for (int k = 0; k < 2; ++k) {
            file += "$S$\n";
            for (int e = 0; e < kLanguageSectionEntries[k]; ++e)
                file += firstText(k, e).toLatin1() + '\t' + secondText(k, e).toLatin1() + '\n';
            // An odd number of leftovers must not shift the next section's pairs.
            if (k == 0)
                file += "extra1\textra2\nextra3\n";
        }
        // Both languages must match in section 1, so the dropped extras cannot have moved its
        // texts from one language to the other.
        for (bool second : {false, true}) {
            const LanguageTexts t = readLanguageTexts(file, second);
            compareSections(t, fullTexts(second).mid(0, 2));
        }
    }

    void texts_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<Sections>("first");
        QTest::addColumn<Sections>("second");
        QTest::newRow("empty") << QByteArray() << Sections{} << Sections{};
        QTest::newRow("no marker") << QByteArray("Close\tSchliessen\nOpen\t\xd6" "ffnen\n") << Sections{}
                                   << Sections{};
        // A marker whose closing '$' never comes yields no sections at all, and the text before it
        // is ignored.
        QTest::newRow("marker never closes") << QByteArray("text $title\nA\tB\n") << Sections{} << Sections{};
        // A closed marker with nothing after it still opens one empty section.
        QTest::newRow("marker at the end") << QByteArray("$t$") << Sections{{}} << Sections{{}};
        QTest::newRow("only separators after it") << QByteArray("$t$\r\n\t\x01") << Sections{{}} << Sections{{}};
        QTest::newRow("one section") << QByteArray("$t$\nA\tB\nC\tD\n") << Sections{{"A", "C"}}
                                     << Sections{{"B", "D"}};
        QTest::newRow("no line end at the end") << QByteArray("$t$\nA\tB\nC\tD") << Sections{{"A", "C"}}
                                                << Sections{{"B", "D"}};
        // Texts alternate between the languages within a section, so an unpaired last text lands
        // only in the first.
        QTest::newRow("pair without its second text")
            << QByteArray("$t$\nA\tB\nC\n") << Sections{{"A", "C"}} << Sections{{"B"}};
        QTest::newRow("fewer sections and entries")
            << QByteArray("$1$\nA\tB\nC\tD\n$2$\nE\tF\n$3$\n\n$4$\nG\tH\n") << Sections{{"A", "C"}, {"E"}, {}, {"G"}}
            << Sections{{"B", "D"}, {"F"}, {}, {"H"}};
        QTest::newRow("spaces are text") << QByteArray("$t$\nClose Tavex?\t Tavex  beenden? \n")
                                         << Sections{{"Close Tavex?"}} << Sections{{" Tavex  beenden? "}};
        QTest::newRow("zero bytes separate") << QByteArray("$t$\0A\0\0B\0", 9) << Sections{{"A"}}
                                             << Sections{{"B"}};
        // The '$' ends "US" and opens a marker titled " x ", so "US" is section 1's only text and
        // goes to the first language.
        QTest::newRow("$ inside a text starts a marker")
            << QByteArray("$t$\nUS$ x $\none\ttwo\n") << Sections{{"US"}, {"one"}} << Sections{{}, {"two"}};
        // The closing run takes every '$' of "$$", so the title of the
        // second marker becomes a text.
        QTest::newRow("markers back to back")
            << QByteArray("$one$$two$\nA\tB\n") << Sections{{"two"}} << Sections{{}};
        // Two markers in a row give an empty first section rather than merging.
        QTest::newRow("markers on their own lines")
            << QByteArray("$one$\n$two$\nA\tB\n") << Sections{{}, {"A"}} << Sections{{}, {"B"}};
        QTest::newRow("8-bit bytes are Latin-1")
            << QByteArray("$t$\nGr\xfc\xdf" "e \xa0\xff\t\x80\x7f~\n")
            << Sections{{QStringLiteral("Gr\u00fc\u00dfe \u00a0\u00ff")}}
            << Sections{{QStringLiteral("\u0080\u007f~")}};
        // 300-byte texts with an 8-bit byte inside check that long texts are kept whole.
        const QByteArray three = QByteArray(150, 'x') + "\xe9" + QByteArray(149, 'y');
        QString threeText = QString(150, 'x') + QChar(0xe9) + QString(149, 'y');
        QTest::newRow("300-character texts") << "$t$\n" + three + '\t' + three + "z\n$u$\nA\tB"
                                             << Sections{{threeText}, {"A"}} << Sections{{threeText + 'z'}, {"B"}};
        // The marker ends on the last byte read; its text lies beyond.
        QTest::newRow("section starting at the limit")
            << QByteArray(kLanguageFileMax - 5, 'x') + "$S1$\nA\tB\n" << Sections{{}} << Sections{{}};
        // With kLanguageFileMax - 3 x's, the closing '$' falls at index kLanguageFileMax, past the
        // last byte read, so the marker never closes and no section results.
        QTest::newRow("marker cut by the limit")
            << QByteArray(kLanguageFileMax - 3, 'x') + "$S1$\nA\tB\n" << Sections{} << Sections{};
        // "$t$" and its line end take 4 bytes, and the x's end at index kLanguageFileMax - 3. So
        // the TAB and one B fit, and the second B is cut.
        QTest::newRow("text cut by the limit")
            << "$t$\n" + QByteArray(kLanguageFileMax - 6, 'x') + "\tBB"
            << Sections{{QString(kLanguageFileMax - 6, 'x')}} << Sections{{"B"}};
    }
    void texts()
    {
        QFETCH(QByteArray, data);
        QFETCH(Sections, first);
        QFETCH(Sections, second);
        compareSections(readLanguageTexts(data, false), first);
        compareSections(readLanguageTexts(data, true), second);
    }

    // Each byte from 128 to 255 must become the character with the same code, as Latin-1 reading
    // gives.
    void allHighBytes()
    {
        QByteArray bytes;
        QString chars;
        for (int c = 128; c < 256; ++c) {
            bytes += char(c);
            chars += QChar(c);
        }
        // The same bytes stand on both sides of the TAB, so the second language's text can be
        // compared with chars.
        const LanguageTexts t = readLanguageTexts("$t$\n" + bytes + '\t' + bytes, true);
        QCOMPARE(t.sections, (Sections{{chars}}));
    }

    void nothingPastTheLimit()
    {
        // Section 1 with long texts runs well past the limit; section 2 lies beyond it.
        QByteArray file = "$S1$\n";
        QList<QByteArray> texts;
        for (int e = 0; e < kLanguageSectionEntries[0]; ++e)
            for (char lang : {'A', 'B'}) {
                // Each text is a language letter, a three-digit entry number and 296 filler bytes,
                // 300 bytes in all, so every text is unique and can be found by indexOf.
                const QByteArray text = lang + QByteArray::number(e).rightJustified(3, '0')
                    + QByteArray(296, char('a' + e % 26));
                texts << text;
                file += text + (lang == 'A' ? '\t' : '\n');
            }
        file += "$S2$\nX\tY\n";
        QVERIFY(file.indexOf("$S2$") > kLanguageFileMax);
        Sections want[2] = {{{}}, {{}}};
        bool cutOne = false;
        // The expected texts are those that start inside the limit, cut to the bytes before it; i
        // % 2 picks the language, since the texts alternate A, B.
        for (int i = 0; i < texts.size(); ++i) {
            const qsizetype start = file.indexOf(texts[i]);
            if (start >= kLanguageFileMax)
                break;
            const qsizetype len = qMin(texts[i].size(), kLanguageFileMax - start);
            cutOne = cutOne || len < texts[i].size();
            want[i % 2][0] << QString::fromLatin1(texts[i].left(len));
        }
        // These prove that the limit falls inside a text and that section 1 is left short, so the
        // cut, not the entry count, ends it.
        QVERIFY(cutOne);
        QVERIFY(want[0][0].size() < kLanguageSectionEntries[0]);
        compareSections(readLanguageTexts(file, false), want[0]);
        compareSections(readLanguageTexts(file, true), want[1]);
    }

    // Fuzzes the reader with seeded random bytes and '$' of varying density, checking only rules
    // that every result must keep.
    void garbageStaysWithinTheRules()
    {
        QRandomGenerator rng(12345);
        for (int round = 0; round < 300; ++round) {
            QByteArray data(rng.bounded(1, 14000), Qt::Uninitialized);
            const int dollarEvery = rng.bounded(2, 400);
            for (char &c : data)
                c = rng.bounded(dollarEvery) == 0 ? '$' : char(rng.bounded(256));
            for (bool second : {false, true}) {
                const LanguageTexts t = readLanguageTexts(data, second);
                QVERIFY(t.sections.size() <= kLanguageSections);
                for (int k = 0; k < t.sections.size(); ++k) {
                    QVERIFY(t.sections[k].size() <= kLanguageSectionEntries[k]);
                    for (const QString &s : t.sections[k]) {
                        // Texts are never empty, never hold '$' or a byte below 32, and always
                        // come from the bytes within the limit.
                        QVERIFY(!s.isEmpty());
                        QVERIFY(!s.contains('$'));
                        for (QChar c : s)
                            QVERIFY(c.unicode() >= 32 && c.unicode() <= 255);
                        QVERIFY(data.left(kLanguageFileMax).contains(s.toLatin1()));
                    }
                }
            }
            // Without any '$' there is no marker, so no section can form.
            data.replace('$', 'x');
            QCOMPARE(readLanguageTexts(data, false).sections.size(), 0);
        }
    }

    // Each row sets up ini/language.own, the file it may name and the fallback Own2-rq7cfg.txt in
    // WorkDir, then states the bytes languageFileBytes must return.
    void languageFileBytes_data()
    {
        QTest::addColumn<QByteArray>("own");    // content of ini/language.own, "<none>" for no file
        QTest::addColumn<QString>("name");      // the file created for it, relative to WorkDir
        QTest::addColumn<QString>("kind");      // "file", "dir" or "none"
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("fallback"); // Own2-rq7cfg.txt, "<none>" for no file
        QTest::addColumn<QByteArray>("expected");
        const QByteArray chosen("$c$\nchosen");
        const QByteArray fb("$f$\nfallback");
        QTest::newRow("names a file") << QByteArray("chosen.txt") << "chosen.txt" << "file" << chosen << fb
                                      << chosen;
        // %1 is replaced by the WorkDir path; blanks before the name are skipped, and the line end
        // stops it.
        QTest::newRow("absolute name, blanks around")
            << QByteArray(" \r\n%1/chosen.txt\r\n") << "chosen.txt" << "file" << chosen << fb << chosen;
        // The bytes in language.own are the UTF-8 form of the created file name, so the name must
        // reach the file system unchanged.
        QTest::newRow("8-bit name") << QByteArray("s\xc3\xbc" "d.txt") << QString::fromUtf8("s\xc3\xbc" "d.txt")
                                    << "file" << chosen << fb << chosen;
        // A directory, a missing file and a 0-byte file all fall back to Own2-rq7cfg.txt.
        QTest::newRow("names a directory") << QByteArray("lang") << "lang" << "dir" << QByteArray() << fb << fb;
        QTest::newRow("names a missing file") << QByteArray("chosen.txt") << "other.txt" << "file" << chosen << fb
                                              << fb;
        // Install new writes the whole path, spaces and all ("My Files").
        QTest::newRow("name with a space") << QByteArray("my chosen.txt") << "my chosen.txt" << "file" << chosen
                                           << fb << chosen;
        QTest::newRow("absolute name with spaces, line end")
            << QByteArray("%1/My Files/my chosen.txt\r\nmore") << "My Files/my chosen.txt" << "file" << chosen << fb
            << chosen;
        QTest::newRow("name with a space, missing") << QByteArray("my chosen.txt") << "chosen.txt" << "file"
                                                    << chosen << fb << fb;
        // When the whole name is missing, the part before the first space is tried, so "my" is
        // read.
        QTest::newRow("cut at the space") << QByteArray("my chosen.txt") << "my" << "file" << chosen << fb
                                          << chosen;
        QTest::newRow("0-byte file") << QByteArray("chosen.txt") << "chosen.txt" << "file" << QByteArray() << fb
                                     << fb;
        QTest::newRow("empty language.own") << QByteArray(" \n") << "chosen.txt" << "file" << chosen << fb << fb;
        QTest::newRow("no language.own") << QByteArray("<none>") << "chosen.txt" << "file" << chosen << fb << fb;
        // With no usable chosen file and no fallback, or with an empty fallback, the result is
        // empty.
        QTest::newRow("no usable file") << QByteArray("chosen.txt") << "chosen.txt" << "none" << QByteArray()
                                        << QByteArray("<none>") << QByteArray();
        QTest::newRow("0-byte fallback") << QByteArray("<none>") << "chosen.txt" << "none" << QByteArray()
                                         << QByteArray("") << QByteArray();
        const QByteArray longFile = QByteArray(6000, 'a') + QByteArray(6000, 'b');
        // Reading stops at kLanguageFileMax bytes, for the chosen file and the fallback alike.
        QTest::newRow("long file") << QByteArray("chosen.txt") << "chosen.txt" << "file" << longFile << fb
                                   << longFile.left(kLanguageFileMax);
        QTest::newRow("long fallback") << QByteArray("<none>") << "chosen.txt" << "none" << QByteArray()
                                       << longFile << longFile.left(kLanguageFileMax);
    }
    void languageFileBytes()
    {
        QFETCH(QByteArray, own);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, fallback);
        QFETCH(QByteArray, expected);
        // language.own lives in ini, which each row creates inside the fresh temporary directory
        // from init.
        QVERIFY(QDir(root).mkdir("ini"));
        // A relative name means WorkDir, not "ini".
        putFile(root + "/ini/chosen.txt", "$wrong$\nwrong directory");
        // %1 in the row becomes WorkDir, encoded as a file-name byte string, to form absolute
        // names.
        if (own != "<none>")
            putFile(root + "/ini/language.own", own.replace("%1", QFile::encodeName(root)));
        if (kind == "file") {
            // mkpath creates parent folders such as "My Files" before the chosen file is written.
            QVERIFY(QDir(root).mkpath(QFileInfo(root + '/' + name).path()));
            putFile(root + '/' + name, content);
        }
        else if (kind == "dir")
            QVERIFY(QDir(root).mkdir(name));
        if (fallback != "<none>")
            putFile(root + "/Own2-rq7cfg.txt", fallback);
        QCOMPARE(rq7::languageFileBytes(root), expected);
    }

    // Any integer other than 0 chooses the second language. Only the first number counts, and
    // unreadable, empty or missing files mean the first language.
    void readChoice_data()
    {
        QTest::addColumn<QByteArray>("content"); // "<none>" for no file
        QTest::addColumn<bool>("second");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        QTest::newRow("2 with blanks") << QByteArray(" \r\n2\n") << true;
        QTest::newRow("-1") << QByteArray("-1") << true;
        QTest::newRow("0 then 1") << QByteArray("0 1") << false;
        QTest::newRow("abc") << QByteArray("abc") << false;
        QTest::newRow("empty") << QByteArray("") << false;
        QTest::newRow("missing") << QByteArray("<none>") << false;
    }
    void readChoice()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, second);
        QVERIFY(QDir(root).mkdir("ini"));
        if (content != "<none>")
            putFile(root + "/ini/language.ini", content);
        QCOMPARE(readSecondLanguageChoice(root), second);
    }

    // Starts from a longer old file and flips the choice both ways, checking that the whole file
    // is replaced by a single 0 or 1.
    void writeThenRead()
    {
        QVERIFY(QDir(root).mkdir("ini"));
        putFile(root + "/ini/language.ini", "12345 old\n");
        for (bool second : {true, false, true}) {
            QVERIFY(writeSecondLanguageChoice(root, second));
            QCOMPARE(fileBytes(root + "/ini/language.ini"), QByteArray(second ? "1" : "0"));
            QCOMPARE(readSecondLanguageChoice(root), second);
        }
    }

    // Without ini the write fails and creates nothing, and reading then falls back to the first
    // language.
    void writeWithoutIni()
    {
        QVERIFY(!writeSecondLanguageChoice(root, true));
        QVERIFY(!QFileInfo::exists(root + "/ini"));
        QVERIFY(!readSecondLanguageChoice(root));
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QCoreApplication app(argc, argv);
    TstLanguageFile t;
    return rq7test::execStrict(&t, argc, argv);
}
#include "tst_languagefile.moc"
