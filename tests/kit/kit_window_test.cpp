/*
 * Tests the kit's window layer through its public calls and its test hooks. It covers the main
 * window and its children, the title and status bar, screen and window geometry, and the frame's
 * close button. It also covers mouse and resize messages and the command line. Each test opens the
 * main window through openWindowMain, and most then drain what opening queued, so that next()
 * returns only the message the test provokes, as a Taken holding the type and the message fields.
 */
#include "kit/kit_app.h"
#include "kit/kit_queue.h"
#include "kit/kit_test.h"
#include "tests/kit/taken.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Defaults to 640x480. The title is padded with spaces to 80 characters, so a test that reads it
// back compares only the first 35, the length of the unpadded text.
void openWindowMain(int32_t w = 640, int32_t h = 480) {
    WindowStyle s;
    s.width = w;
    s.height = h;
    s.title = "Tessaron Limited 1-D Interpretation";
    s.title.resize(80, ' ');
    WindowOpen(s);
    // Events are pumped once so that the window exists and is shown before a test reads its state.
    KitProcessEvents();
}

// Drains what opening and placing the window queued (expose, resize).
void drainWindow() { drainAll(); }

}  // namespace

TEST(KitWindow, MainWindowKeepsTitleAndSevenPartStatusBar) {
    openWindowMain();
    EXPECT_TRUE(KitWindowOpenNow(0));
    EXPECT_EQ(KitWindowCurrent(), 0);
    EXPECT_EQ(test::windowTitle(0).substr(0, 35), "Tessaron Limited 1-D Interpretation");
    // Seven widths give seven parts. Texts are addressed from 1, so parts 0 and 8 below fall
    // outside and change nothing, and part 2, never written, reads back empty.
    KitStatusBarParts({1200, 1200, 1500, 2000, 1500, 1200, 1200});
    EXPECT_EQ(test::statusBarParts(), 7);
    KitStatusBarText(1, "22 Points           ");
    KitStatusBarText(7, "X: 12.5             ");
    KitStatusBarText(8, "no such part");
    KitStatusBarText(0, "no such part");
    EXPECT_EQ(test::statusBarText(1), "22 Points           ");
    EXPECT_EQ(test::statusBarText(7), "X: 12.5             ");
    EXPECT_EQ(test::statusBarText(2), "");
    // The new title replaces the padded one whole, including the spaces inside its brackets.
    WindowTitle("Tessaron 1-D Sounding Inversion [Default Data            ]");
    EXPECT_EQ(test::windowTitle(0), "Tessaron 1-D Sounding Inversion [Default Data            ]");
}

TEST(KitWindow, ScreenAndClientSizesAreKnown) {
    EXPECT_GT(KitScreenInfo(1), 0);
    EXPECT_GT(KitScreenInfo(2), 0);
    EXPECT_EQ(KitScreenInfo(3), 0);
    openWindowMain(500, 300);
    KitStatusBarParts({5000, 5000});
    // The events pumped afterwards let the window settle before KitWindowInfo reads width (1),
    // height (2), state (9) and position (5 and 6).
    KitWindowPlace(500, 300, 10, 20, WinNormal);
    KitProcessEvents();
    EXPECT_EQ(KitWindowInfo(1), 500);
    EXPECT_EQ(KitWindowInfo(2), 300);
    EXPECT_EQ(KitWindowInfo(9), WinNormal);
    // The position read back is where the window was placed, so a window kept
    // in the settings comes back where it was instead of drifting by its frame.
    EXPECT_EQ(KitWindowInfo(5), 10);
    EXPECT_EQ(KitWindowInfo(6), 20);
    // Placing the window again at the position it reports must leave it there, the round trip a
    // program makes when it saves and restores its place.
    KitWindowPlace(500, 300, KitWindowInfo(5), KitWindowInfo(6), WinNormal);
    KitProcessEvents();
    EXPECT_EQ(KitWindowInfo(5), 10);
    EXPECT_EQ(KitWindowInfo(6), 20);
    // A place kept from a larger screen is brought back on this one.
    KitWindowPlace(500, 300, 5000, 4000, WinNormal);
    KitProcessEvents();
    // KitScreenInfo codes 1 and 2 bound the window. A place at 5000,4000 is pulled back so that x
    // + 500 and y fit the screen, and a negative x is raised to 0 or more.
    EXPECT_LE(KitWindowInfo(5) + 500, KitScreenInfo(1));
    EXPECT_LE(KitWindowInfo(6), KitScreenInfo(2));
    KitWindowPlace(500, 300, -3000, 20, WinNormal);
    KitProcessEvents();
    EXPECT_GE(KitWindowInfo(5), 0);
}

TEST(KitWindow, ChildWindowsGetTheirOwnHandles) {
    // Without a main window, WindowOpenChild returns 0 instead of a child handle.
    EXPECT_EQ(WindowOpenChild(WindowStyle{}), 0) << "no child without a main window";
    openWindowMain();
    int32_t log = WindowOpenChild(WindowStyle{});
    EXPECT_GT(log, 0);
    EXPECT_EQ(KitWindowCurrent(), log);
    KitWindowSelect(0);
    EXPECT_EQ(KitWindowCurrent(), 0);
    KitWindowSelect(log + 5);  // not open: selection stays
    EXPECT_EQ(KitWindowCurrent(), 0);
    KitWindowSelect(log);
    // Closing the current child hands the selection back to the main window, 0, which stays open.
    WindowCloseChild(log);
    EXPECT_FALSE(KitWindowOpenNow(log));
    EXPECT_EQ(KitWindowCurrent(), 0);
    EXPECT_TRUE(KitWindowOpenNow(0));
}

TEST(KitWindow, FrameCloseBecomesAMessageAndTheWindowStays) {
    openWindowMain();
    drainWindow();
    // Simulates the frame's close button: the kit queues MsgCloseRequest for window 0 and leaves
    // the closing to the program.
    test::requestClose(0);
    Taken t = next();
    EXPECT_EQ(t.type, MsgCloseRequest);
    EXPECT_EQ(t.msg.win, 0);
    EXPECT_TRUE(KitWindowOpenNow(0));
}

TEST(KitWindow, MousePositionsArriveInWindowUnitsYDownward) {
    openWindowMain();
    // The canvas is set to 400x200 so that pixels map to round figures, and the size is asserted
    // because every expected value below depends on it.
    test::resizeCanvas(0, 400, 200);
    int32_t w = 0, h = 0;
    test::canvasSize(0, w, h);
    ASSERT_EQ(w, 400);
    ASSERT_EQ(h, 200);
    drainWindow();
    KitMessageEnable(MsgMouseUp, true);
    KitMessageEnable(MsgMouseMove, true);

    struct Case {
        int32_t kind, button;
        double px, py;
        int32_t type, value1, x, y;
    };
    // Positions come back as 0 to 10000 across the canvas with y growing downward. Pixel 200,100
    // is the middle, 5000,5000. Pixel 1,199 gives 1*10000/400 = 25 and 199*10000/200 = 9950. Pixel
    // -30,500 is clamped to 0,10000.
    const Case cases[] = {
        {MsgMouseDown, 1, 0, 0, MsgMouseDown, 1, 0, 0},
        {MsgMouseUp, 1, 200, 100, MsgMouseUp, 1, 5000, 5000},
        {MsgMouseDown, 3, 100, 150, MsgMouseDown, 3, 2500, 7500},  // right button, lower left
        {MsgMouseUp, 3, 400, 200, MsgMouseUp, 3, 10000, 10000},
        {MsgMouseMove, 0, 40, 20, MsgMouseMove, 0, 1000, 1000},
        {MsgMouseDown, 2, 1, 199, MsgMouseDown, 2, 25, 9950},
        {MsgMouseUp, 2, -30, 500, MsgMouseUp, 2, 0, 10000},  // outside while held: clamped
    };
    for (const Case& c : cases) {
        test::sendMouse(0, c.kind, c.button, c.px, c.py);
        Taken t = next();
        SCOPED_TRACE(testing::Message() << "pixel " << c.px << "," << c.py);
        EXPECT_EQ(t.type, c.type);
        EXPECT_EQ(t.msg.win, 0);
        EXPECT_EQ(t.msg.value1, c.value1);
        EXPECT_EQ(t.msg.x, c.x);
        EXPECT_EQ(t.msg.y, c.y);
    }
    // The page position the plots use: x * 10 / 10000, (10000 - y) * 8 / 10000.
    test::sendMouse(0, MsgMouseDown, 1, 100, 50);
    Taken t = next();
    // Pixel 100,50 gives x 2500 and y 2500, so the page position is 2500*10/10000 = 2.5 and
    // (10000-2500)*8/10000 = 6.0.
    EXPECT_FLOAT_EQ(t.msg.x * 10.0f / 10000.0f, 2.5f);
    EXPECT_FLOAT_EQ((10000 - t.msg.y) * 8.0f / 10000.0f, 6.0f);
}

TEST(KitWindow, MouseUpAndMoveStayQuietUntilEnabled) {
    openWindowMain();
    drainWindow();
    test::sendMouse(0, MsgMouseMove, 0, 10, 10);
    test::sendMouse(0, MsgMouseUp, 1, 10, 10);
    // Neither the move nor the up is queued; a down is queued without being enabled.
    EXPECT_EQ(next().type, MsgNone);
    test::sendMouse(0, MsgMouseDown, 1, 10, 10);
    EXPECT_EQ(next().type, MsgMouseDown);
}

TEST(KitWindow, ResizeOfTheDrawingAreaIsReported) {
    openWindowMain();
    drainWindow();
    // The new size of the drawing area arrives in value1 and value2.
    test::resizeCanvas(0, 320, 240);
    Taken t = next();
    EXPECT_EQ(t.type, MsgResize);
    EXPECT_EQ(t.msg.win, 0);
    EXPECT_EQ(t.msg.value1, 320);
    EXPECT_EQ(t.msg.value2, 240);
}

TEST(KitWindow, CommandArgumentZeroIsTheProgram) {
    std::string self = KitCommandArg(0);
    EXPECT_NE(self.find("test_kit"), std::string::npos) << self;
    // An index past the last argument gives an empty string, not a failure.
    EXPECT_EQ(KitCommandArg(99), "");
}
