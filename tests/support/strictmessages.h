#pragma once
// Warnings are failures in the tests. QtTest puts its own message handler in
// place when a run starts and never passes messages on, so a test's main
// both installs the strict handler and runs the tests through execStrict:
//
//   int main(int argc, char **argv)
//   {
//       rq7test::installStrictMessages();
//       QApplication app(argc, argv);
//       TstSomething t;
//       return rq7test::execStrict(&t, argc, argv);
//   }
//
// Inside a test function a warning fails that function unless the test
// declared it with QTest::ignoreMessage (QtTest looks at its ignore list
// first), and a critical message always fails it. Outside test functions
// (creating the application, between functions, at exit) a warning or worse
// aborts the run with the message. The offscreen platform's "This plugin
// does not support ..." notes are its limits, not faults: they are logged
// and pass.
#include <QtGlobal>

class QObject;

namespace rq7test {

void installStrictMessages();
// QTest::qExec with the strict handler in front of QtTest's own.
int execStrict(QObject *testObject, int argc, char **argv);

} // namespace rq7test
