#pragma once
// What the tests that drive the whole window set start from: a temporary
// working directory, dialogs through the scripted prompt, and the windows
// built as the program builds them. A test class takes it as a second base
// (after QObject) and calls the set-up from initTestCase.
#include "app/startwindow.h"
#include "app/windowset.h"
#include "support/scriptedprompt.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace rq7test {

class WindowSetFixture {
protected:
    QTemporaryDir dir;
    std::unique_ptr<ScriptedPrompt> prompt;

    // Enters dir, installs the prompt and builds the windows; false, with
    // the test failed, when dir could not be made.
    bool setUpWindowSet()
    {
        if (!enterDir())
            return false;
        buildWindows();
        return true;
    }

    bool enterDir()
    {
        if (!dir.isValid()) {
            QTest::qFail("the temporary working directory could not be made", __FILE__, __LINE__);
            return false;
        }
        QDir::setCurrent(dir.path());
        return true;
    }
    // The prompt first: building the windows may already ask. The intro's
    // timer is stopped, as its port search is not under test.
    void buildWindows()
    {
        prompt = std::make_unique<ScriptedPrompt>();
        rq7::createWindows();
        rq7::windows().Form0->Timer1->stop();
    }
};

} // namespace rq7test
