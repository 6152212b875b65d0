// The Qt dialogs behind the prompt seam: the window a real box comes up
// over. Each box is closed from its own event loop as soon as it shows.
#include "app/prompt.h"
#include "app/qtprompt.h"
#include "support/strictmessages.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QtTest>

using namespace rq7;

class TstQtPrompt : public QObject {
    Q_OBJECT

private slots:
    // The asking window when it is shown, whatever is active; else the
    // active window; else the main window. A box asked for while one is
    // open (a timer's) is not the first asker's.
    void aBoxComesUpOverTheAskingWindow_data()
    {
        QTest::addColumn<bool>("asked");        // the table asks, else nobody named
        QTest::addColumn<bool>("askerShown");
        QTest::addColumn<bool>("otherActive");
        QTest::addColumn<QString>("parent");
        QTest::newRow("the table asks, nothing active") << true << true << false << "Table";
        QTest::newRow("the table asks, the preview active") << true << true << true << "Table";
        QTest::newRow("a hidden table asks, the preview active") << true << false << true << "Preview";
        QTest::newRow("a hidden table asks, nothing active") << true << false << false << "Form1";
        QTest::newRow("nobody named, nothing active") << false << true << false << "Form1";
    }
    void aBoxComesUpOverTheAskingWindow()
    {
        QFETCH(bool, asked);
        QFETCH(bool, askerShown);
        QFETCH(bool, otherActive);
        QFETCH(QString, parent);
        QWidget main, table, preview;
        main.setObjectName("Form1");
        table.setObjectName("Table");
        preview.setObjectName("Preview");
        main.show();
        preview.show();
        if (askerShown)
            table.show();
        QApplication::setActiveWindow(otherActive ? &preview : nullptr);

        QString boxParent = "no box";
        QObject *ownerWhileOpen = &main;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            closer.stop();
            boxParent = box->parentWidget() ? box->parentWidget()->objectName() : QStringLiteral("none");
            ownerWhileOpen = promptOwner();
            box->close();
        });
        closer.start(1);
        QtPrompt qt;
        {
            const PromptOwner owner(asked ? &table : nullptr);
            QCOMPARE(qt.message("text", "caption", Icon::Warning, Buttons::Ok), Answer::Ok);
            QCOMPARE(promptOwner(), asked ? &table : nullptr);
        }
        QCOMPARE(boxParent, parent);
        QCOMPARE(ownerWhileOpen, nullptr);
        QApplication::setActiveWindow(nullptr);
    }
};

int main(int argc, char **argv)
{
    rq7test::installStrictMessages();
    QApplication app(argc, argv);
    TstQtPrompt t;
    return rq7test::execStrict(&t, argc, argv);
}

#include "tst_qtprompt.moc"
