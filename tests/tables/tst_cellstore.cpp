// The cells of a table apart from any table: a line merged into a row
// that already holds cells.
#include "support/strictmessages.h"
#include "tables/cellstore.h"

#include <QtTest>
#include <map>

using namespace rq7;

class TstCellStore : public QObject {
    Q_OBJECT

private slots:
    // A line merged into a row that holds cells already: the cells it
    // names change where they stand, new ones go between and after the
    // row's own, empty fields erase only where the table says so, and the
    // rows around stay as they were; with the line's length known or not.
    void aLineMergedOverARowsCells_data()
    {
        QTest::addColumn<QList<int>>("own"); // columns the row holds first
        QTest::addColumn<QByteArray>("line"); // fields from column 1 on
        QTest::addColumn<bool>("emptyErases");
        QTest::addColumn<bool>("lengthKnown");
        QByteArray gaps; // every third field empty
        for (int k = 1; k <= 60; ++k)
            gaps += (k % 3 ? "v" + QByteArray::number(k) : QByteArray()) + (k < 60 ? "\t" : "");
        const QList<int> header{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        const QList<int> scattered{0, 3, 7, 9, 50, 1000};
        QTest::newRow("a row not there yet") << QList<int>{} << gaps << false << true;
        QTest::newRow("over the header row") << header << gaps << false << true;
        QTest::newRow("over the header row, length unknown") << header << gaps << false << false;
        QTest::newRow("between and after scattered cells") << scattered << gaps << false << true;
        QTest::newRow("between scattered cells, empties erasing") << scattered << gaps << true << true;
        QTest::newRow("between scattered cells, empties erasing, length unknown")
            << scattered << gaps << true << false;
        QTest::newRow("every cell held, read again") << QList<int>{1, 2, 3, 4} << QByteArray("a\tb\tc\td") << true
                                                     << true;
        QTest::newRow("only empty fields, erasing") << QList<int>{0, 1, 2, 5} << QByteArray("\t\t\t\t\t") << true
                                                    << true;
        QTest::newRow("longer texts over short ones") << QList<int>{2, 4} << QByteArray("aaaa\tbbbbbbbb\tcc\tdddddd")
                                                      << false << true;
    }
    void aLineMergedOverARowsCells()
    {
        QFETCH(QList<int>, own);
        QFETCH(QByteArray, line);
        QFETCH(bool, emptyErases);
        QFETCH(bool, lengthKnown);
        CellStore store;
        std::map<int, QByteArray> expected;
        for (int c : own) {
            store.set(c, 1, "o" + QByteArray::number(c));
            expected[c] = "o" + QByteArray::number(c);
        }
        store.set(3, 0, QByteArray("above"));
        store.set(3, 2, QByteArray("below"));
        const QList<QByteArray> fields = line.split('\t');
        {
            CellStore::RowMerge merge(store, 1, emptyErases, lengthKnown ? std::size_t(fields.size()) : 0);
            for (int k = 0; k < fields.size(); ++k) {
                merge.put(k + 1, fields[k].constData(), int(fields[k].size()));
                if (!fields[k].isEmpty())
                    expected[k + 1] = fields[k];
                else if (emptyErases)
                    expected.erase(k + 1);
            }
        }
        QList<QByteArray> got, want;
        store.forEachIn(1, 0, 1 << 30, [&](int c, const char *text, int length) {
            got << QByteArray::number(c) + '=' + QByteArray(text, length);
        });
        for (const auto &[c, text] : expected)
            want << QByteArray::number(c) + '=' + text;
        QCOMPARE(got, want);
        QCOMPARE(store.cellCount(), expected.size() + 2);
        QCOMPARE(store.cell(3, 0), QByteArray("above"));
        QCOMPARE(store.cell(3, 2), QByteArray("below"));
        QCOMPARE(store.length(3, 1), int(expected.count(3) ? expected[3].size() : 0));
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QCoreApplication app(argc, argv);
    TstCellStore t;
    return rq7test::execStrict(&t, argc, argv);
}

#include "tst_cellstore.moc"
