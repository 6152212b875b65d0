// The message table in the core library: current captions by label name, and
// a loud failure for a name that is not a label.
#include "app/messages.h"

#include <QtTest>

using namespace rq7;

class TstMessages : public QObject {
    Q_OBJECT

private slots:
    void unknownLabelIsReported_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("no label 29") << QByteArray("Msg29");
        QTest::newRow("past the end") << QByteArray("Msg33");
        QTest::newRow("other control") << QByteArray("Image1");
        QTest::newRow("wrong case") << QByteArray("msg4");
        QTest::newRow("trailing blank") << QByteArray("Msg4 ");
        QTest::newRow("empty") << QByteArray("");
    }
    void unknownLabelIsReported()
    {
        QFETCH(QByteArray, name);
        QTest::ignoreMessage(QtCriticalMsg, QByteArray("Msg: unknown message label \"" + name + "\"").constData());
        QCOMPARE(Msg(name.constData()), QString::fromLatin1(name));
        QVERIFY(!isMessageLabel(QString::fromLatin1(name)));
        QVERIFY(!setMessageCaption(QString::fromLatin1(name), "x"));
    }

    void captionsAreReplacedOneByOne()
    {
        int count = 0;
        const MessageLabel *labels = messageLabels(&count);
        QCOMPARE(count, 33);
        // Msg5 and Msg9 share a default; each label keeps its own caption.
        QCOMPARE(Msg("Msg5"), Msg("Msg9"));
        const auto restore = qScopeGuard([] {
            setMessageCaption("Msg9", "Menu");
            setMessageCaption("Msk19", "Save menu setup to file");
        });
        QVERIFY(setMessageCaption("Msg9", "Men\u00fc"));
        QVERIFY(setMessageCaption("Msk19", "Men\u00fc speichern"));
        for (int i = 0; i < count; ++i) {
            const QString name = QString::fromLatin1(labels[i].name);
            QVERIFY(isMessageLabel(name));
            const QString expected = name == "Msg9"  ? QString("Men\u00fc")
                                     : name == "Msk19" ? QString("Men\u00fc speichern")
                                                       : QString::fromLatin1(labels[i].caption);
            QCOMPARE(Msg(labels[i].name), expected);
        }
    }

    // The added texts live in the same table: reachable by name, replaced
    // one by one, and never sharing a name with a design label.
    void addedTextsAreLabelsToo()
    {
        int designCount = 0;
        const MessageLabel *design = messageLabels(&designCount);
        int count = 0;
        const MessageLabel *added = programMessages(&count);
        QCOMPARE(count, kProgramMessageCount);
        QSet<QString> names;
        for (int i = 0; i < designCount; ++i)
            names << QString::fromLatin1(design[i].name);
        for (int i = 0; i < count; ++i) {
            const QString name = QString::fromLatin1(added[i].name);
            QVERIFY2(!names.contains(name), added[i].name);
            names << name;
            QVERIFY(isMessageLabel(name));
            QCOMPARE(Msg(added[i].name), QString::fromLatin1(added[i].caption));
            // No line end: the language file could not carry it.
            QVERIFY(!QByteArray(added[i].caption).contains('\n'));
        }
        const auto restore = qScopeGuard([&] { setMessageCaption(added[0].name, added[0].caption); });
        QVERIFY(setMessageCaption(added[0].name, "Zu gro\u00df"));
        QCOMPARE(Msg(added[0].name), QString("Zu gro\u00df"));
        QCOMPARE(Msg(added[1].name), QString::fromLatin1(added[1].caption));
    }
};

QTEST_GUILESS_MAIN(TstMessages)
#include "tst_messages.moc"
