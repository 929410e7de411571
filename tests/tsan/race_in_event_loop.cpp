// A race the thread sanitizer must report under the suppressions the test
// runs use (tools/tsan.supp): a plain global written by a thread of the
// program's own and by code the window's thread runs inside Qt's event loop,
// as the program's code runs there during the interrupt poll. A suppression
// of every race whose stacks pass through a Qt library (race:libQt6Core.so)
// hides it; the sanitizer then ends the run with 0 instead of 66.
//
// Given "joined", the thread is joined before the event loop runs: there is
// no race, and whatever the sanitizer reports then came from Qt itself and
// got through the suppressions.
#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <thread>

int g_shared = 0;  // no lock, no atomic

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const bool joined = argc > 1 && std::strcmp(argv[1], "joined") == 0;
    QApplication app(argc, argv);
    std::thread worker([] { g_shared = 1; });
    if (joined) worker.join();
    QTimer::singleShot(0, &app, [&app] {
        g_shared = 2;
        app.quit();
    });
    const int ended = app.exec();
    if (!joined) worker.join();
    return ended == 0 && g_shared == 2 ? 0 : 1;
}
