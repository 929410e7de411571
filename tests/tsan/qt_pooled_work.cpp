// What the window's thread hands to Qt's pooled threads while the app's
// Calculate tests run, without a line of the program's own between threads:
// a large picture converted and scaled smoothly, which Qt's GUI library does
// in strips side by side on the thread pool of its core library. Under the
// suppressions the test runs use (tools/tsan.supp) it runs clean; without
// the line of either library the sanitizer reports that library's own calls
// and ends the run with 66 (tsan/each_line_needed.cmake).
#include <QApplication>
#include <QImage>
#include <QTimer>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    bool drawn = true;
    QTimer::singleShot(0, &app, [&] {
        // Twice: the second picture goes to pool threads already running.
        for (int k = 0; k < 2; ++k) {
            QImage canvas(1600, 1200, QImage::Format_ARGB32);
            canvas.fill(Qt::white);
            const QImage shown = canvas.convertToFormat(QImage::Format_RGB32)
                                     .scaled(800, 600, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            drawn = drawn && shown.width() == 800;
        }
        app.quit();
    });
    const int ended = app.exec();
    return ended == 0 && drawn ? 0 : 1;
}
