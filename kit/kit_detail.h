// Inside the kit only: the Qt side of windows, texts and prompts, shared by the
// kit's own sources (drawing, dialogs, menus). Nothing outside kit/ includes it.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QString>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kit/kit_test.h"

namespace kit::detail {

// The program's texts are bytes: UTF-8 when they are valid UTF-8, otherwise
// Latin-1 (the older files' characters), so no byte is ever lost in display.
QString toQ(std::string_view s);
// Display form of a program text: CR LF and lone CR become line breaks.
QString toDisplay(std::string_view s);
// File names go to and from the file system in its own encoding.
QString pathToQ(std::string_view s);
// A file name from Qt, in the file system's own encoding.
std::string pathFromQ(const QString& s);
// S without its trailing blanks (the program's texts are blank-padded).
std::string_view trimRight(std::string_view s);

// The drawing area of a window: shows the window's canvas (the raster the
// drawing layer paints into) and turns mouse, show and resize events into
// messages.
class WindowArea : public QWidget {
public:
    WindowArea(int32_t win, QWidget* parent);
    ~WindowArea() override;
    // The canvas image the area shows.
    const QImage& image();
    // The handle of the window the area belongs to.
    int32_t win() const { return win_; }

    // Window units (0..10000 across and down) of a pixel position.
    static void toUnits(double px, double py, int w, int h, int32_t& x, int32_t& y);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    void postMouse(int32_t type, QMouseEvent* e);
    int32_t win_;
};

// The top-level window of handle `win`, or nullptr when it is not open.
QMainWindow* window(int32_t win);
// The drawing area of window win, or nullptr when it is not open.
WindowArea* canvas(int32_t win);
// Parent for modal prompts: the active window (the one the user works in),
// else the current window when one is open.
QWidget* promptParent();
// The caption of the window a prompt shown now stands over.
std::string promptOver();
// The width a window needs for its frame to show the caption whole.
int captionWidth(const QString& caption);
// True when Qt widgets can be created (the kit runs).
bool haveGui();
// The part of the primary screen windows may take (1024 x 768 without one).
QRect availableScreen();
// The window's thread: the one that started the kit (before KitInit, the
// one that started the program, which static initialisation runs on).
extern std::atomic<std::thread::id> g_windowThread;
// Names WHAT as asked for off the window's thread and refuses it: fails
// loudly in test mode and in builds with assertions (the failure handler, or
// a stop when there is none), else writes a line to standard error. False.
bool refuseOffWindowThread(std::string_view what);
// True on the window's thread. Qt's windows, widgets, painters and fonts, and
// the kit's own tables of them (windows, dialogs, grids, menus, the message
// queue, the drawing state and its devices), belong to that thread and take
// no lock. So every kit routine that works on them asks first, WHAT naming it
// (__func__, or the prompt it would show): a prompt shown from another
// thread would work on windows that the window's thread runs, and no one
// could answer it in the order the program expects; a drawing or a grid
// changed from there races with the window's own use of it, inside Qt, where
// the thread sanitizer cannot see. Elsewhere the caller does nothing (a
// prompt ends as cancelled, a query gives its value for nothing) without
// touching any of them. The routines that touch none (the file handles and
// the save routine, file operations, the clock, pure arithmetic) take any
// thread; tests/kit/prompt_thread_test.cpp holds the one table of both.
inline bool onWindowThread(std::string_view what) {
    return std::this_thread::get_id() == g_windowThread.load(std::memory_order_relaxed) ||
           refuseOffWindowThread(what);
}

// Dialog exit codes and position read by KitDialogInfo.
void setCommonExit(int32_t code);
// How the last resource dialog shown modal ended (KitDialogInfo(1)).
void setDialogExit(int32_t code);
// Where the current dialog's frame stood when last shown or moved
// (KitDialogInfo(6) and (7)).
void setDialogPos(int32_t x, int32_t y);

// Test mode: the next queued answer for the prompt `shown` (of shown.kind).
// Records the prompt in the log and reports a failure when no answer (or one of
// another kind) is queued; returns false then.
struct Answer {
    test::Prompt::Kind kind = test::Prompt::Other;
    int32_t code = 0;
    std::string text;
    int32_t id = 0;                       // dialog expected (0 any)
    std::vector<test::FieldEdit> edits;   // made before the button is pressed
};
// Takes the next queued answer for the prompt `shown` into `answer`; false,
// with the prompt logged and a failure reported, when none of its kind waits.
bool takeAnswer(const test::Prompt& shown, Answer& answer);
// Test mode: adds a prompt shown to the log that test::prompts() reads.
void recordPrompt(const test::Prompt& p);
// Test mode: how the prompt logged last ended.
void setLastPromptExit(int32_t code);
// Test mode: the width of the live message box logged last.
void setLastPromptWidth(int32_t width);
// Reports a misuse found in test mode to the test's failure handler; without
// one, prints it and aborts.
void fail(const std::string& what);

// Resets the window side of the kit (closes every window, and with them the
// loaded dialogs and the windows' menus).
void closeAllWindows();
// Closes the help window (kit_help.cpp).
void closeHelpWindow();
// Builds a registered menu into a window that is opening (nothing when the id
// is not registered).
void installMenu(int32_t win, int32_t menu);
// Forgets the menus and toolbars built into windows; the registered menus
// and toolbars stay.
void resetMenus();
// Removes every loaded dialog and empties the dialog selection; the
// registered dialog descriptions stay.
void unloadAllDialogs();
// Empties the message queue and restores the default message enables.
void resetQueue();
// Test mode: runs the next scripted user step; false when none is left.
bool runIdleStep();
// The dialog whose loop waits for the user: the semi-modeless dialog shown
// last that is still shown (0 none).
int32_t waitingDialog();
// Clears the exit codes and position KitDialogInfo reports.
void resetDialogs();

// Qt's drawing and blending code leaves the upper halves of the wide vector
// registers in use; until something clears them, the program's own
// floating-point code (built for the baseline instruction set) ran at half
// speed on the x86-64 processor we measured. Called wherever control comes
// back from Qt (event processing, drawing on a canvas), so the computations
// in between run at full speed.
void settleVectorRegisters();
// Qt's events have just been processed (the interrupt poll spaces its own
// processing from this moment).
void noteEventsProcessed();

}  // namespace kit::detail
