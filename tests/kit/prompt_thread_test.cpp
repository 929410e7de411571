// Windows, dialogs, grids, menus, the message queue and drawing belong to the
// window's thread. A prompt asked for on any other thread (a forward run side
// by side, say) fails the test, shows nothing, leaves the answers queued for
// the window's thread alone and ends as cancelled on the thread that asked;
// any other kit routine that works on them fails the test there and changes
// nothing. The routines that touch none of them (file handles, saves, file
// operations, the clock, arithmetic) run on any thread. Every routine of the
// kit's headers is in one of these tables.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "kit/draw.h"
#include "kit/draw_canvas.h"
#include "kit/draw_device.h"
#include "kit/draw_file.h"
#include "kit/draw_writers.h"
#include "kit/kit_app.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_grid.h"
#include "kit/kit_help.h"
#include "kit/kit_menu.h"
#include "kit/kit_queue.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "kitbase/kit_fileio.h"
#include "kitbase/kit_files.h"
#include "tests/kit/sample_resources.h"
#include "tests/kit/temp_folder.h"

using namespace kit;
using namespace samples;

namespace {

// Runs CALL on a thread of its own and waits for it.
void elsewhere(const std::function<void()>& CALL) {
    // The thread is joined before returning. Failures raised on it therefore land while the
    // enclosing gtest check is still watching, and whatever CALL writes through captured
    // references is visible to the caller afterwards.
    std::thread t(CALL);
    t.join();
}

// Builds each parameterized test's name from its case name, keeping letters and digits only, as
// gtest names allow, plus the index. For example, the message box "Model Editor" at index 0
// becomes themessageboxModelEditor_0. The index also keeps the repeated KitRectangleOp and
// KitTextOptions rows apart.
template <typename Case>
std::string nameOf(const ::testing::TestParamInfo<Case>& info) {
    std::string n;
    // The cast to unsigned char keeps std::isalnum defined for characters above 127.
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) n += *c;
    return n + "_" + std::to_string(info.index);
}

// ---- prompts ----------------------------------------------------------------

struct OffThreadCase {
    const char* name;     // the prompt, as the refusal names it
    const char* routine;  // the kit routine that shows it
    std::function<void()> setUp;  // on the window's thread, before the answer is queued
    std::function<void()> queue;  // an answer that ends the prompt without changing anything
    // The call that shows the prompt. It runs once on a worker, where it must be refused, and once
    // on the window's thread, where it takes the queued answer.
    std::function<void()> ask;
    int32_t infoCode;   // the KitDialogInfo code that says how it ended
    int32_t cancelled;  // and what it says on the thread that was refused (-1: nothing)
};

// Kept at namespace scope because the lambdas in kPrompts capture nothing. The test resets it to
// SITE7.QVR and checks it still holds that after the refused selector.
std::string g_name;  // the file selector's name, which a refused selector leaves as it was

// Each row pairs a prompt with an answer that ends it without effect. Message boxes are expected
// to end off the thread as ExitNotShown, the selector, dialog and print dialog as 2, and the
// floating menu is not checked.
const OffThreadCase kPrompts[] = {
    {"the message box \"Model Editor\"", "WMessageBox", [] {}, [] { test::answerMessageBox(2); },
     [] { WMessageBox(MbYesNo, IconQuestion, 1, "Replace the model?", "Model Editor"); }, 4, ExitNotShown},
    {"the file selector \"Open\"", "WSelectFile", [] {}, [] { test::cancelFile(); },
     [] { WSelectFile("QVSN Binary File|*.QVR|", SelectOpen, g_name, "Open"); }, 4, 2},
    {"the message box \"Save As\"", "KitAskReplace", [] {}, [] { test::answerMessageBox(2); },
     [] { KitAskReplace("SITE7.QVR", "Save As"); }, 4, ExitNotShown},
    {"a resource dialog", "WDialogShow",
     [] {
         // setUp runs on the window's thread, so the dialog is registered and loaded there before
         // either thread asks for it to be shown.
         registerNumberPrompt();
         WDialogLoad(kNumber);
     },
     [] { test::answerDialog(kNumber, 2); }, [] { WDialogShow(-1, -1, 0, DlgModal); }, 1, 2},
    {"the print dialog", "WHardcopyOptions", [] {}, [] { test::cancelPrinter(); }, [] { WHardcopyOptions(); }, 4, 2},
    {"floating menu 30003", "WMenuFloating", [] { openMainWithMenu(); }, [] { test::answerPopup(0); },
     [] { WMenuFloating(kLayerPopup, 5000, 2500); }, 4, -1},
};

// gtest finds this overload by argument-dependent lookup and prints only the prompt's name for a
// failing parameter, instead of the struct's raw bytes.
void PrintTo(const OffThreadCase& c, std::ostream* os) { *os << c.name; }

class PromptOffTheWindowsThread : public ::testing::TestWithParam<OffThreadCase> {};

INSTANTIATE_TEST_SUITE_P(Prompts, PromptOffTheWindowsThread, ::testing::ValuesIn(kPrompts),
                         nameOf<OffThreadCase>);

TEST_P(PromptOffTheWindowsThread, FailsShowsNothingAndEndsAsCancelledThere) {
    const OffThreadCase& c = GetParam();
    // Reset on every run, so the check after the refusal does not depend on what an earlier case
    // left.
    g_name = "SITE7.QVR";
    c.setUp();
    // Exactly one answer is queued; the refused call must leave it pending and the call on the
    // window's thread must use it up.
    c.queue();
    // Forgets prompts recorded so far, including any from setUp, so the empty check and the count
    // of one below see only this test's prompts.
    test::clearPrompts();
    // The window thread's exit code before the refusal, which the refused call must not disturb.
    const int32_t before = KitDialogInfo(c.infoCode);
    const std::size_t messages = test::queuedMessages();
    // A sentinel that matches none of the expected cancelled codes, so a worker that never writes
    // it fails the comparison.
    int32_t there = -99;
    // gtest requires exactly one nonfatal failure containing this text, raised on any thread.
    // KitDialogInfo is read on the same worker because each thread keeps its own exit codes, which
    // are the cancelled result the row expects.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(elsewhere([&] {
                                               c.ask();
                                               there = KitDialogInfo(c.infoCode);
                                           }),
                                           std::string(c.name) + " asked for off the window's thread");

    EXPECT_TRUE(test::prompts().empty()) << "nothing is shown";
    EXPECT_EQ(test::pendingAnswers(), 1u) << "the answer stays for the window's thread";
    EXPECT_EQ(test::queuedMessages(), messages) << "no command is picked";
    // A cancelled value of -1 (the floating menu) means the worker's code is not compared.
    if (c.cancelled >= 0) {
        EXPECT_EQ(there, c.cancelled);
    }
    EXPECT_EQ(KitDialogInfo(c.infoCode), before) << "the window's thread keeps its own exit codes";
    EXPECT_EQ(g_name, "SITE7.QVR");

    // The same prompt on the window's thread takes the answer.
    c.ask();
    EXPECT_EQ(test::pendingAnswers(), 0u);
    EXPECT_EQ(test::prompts().size(), 1u);
}

// ---- the other routines of the window's thread ---------------------------------

struct WindowCase {
    const char* name;  // the routine, as the index of names lists it
    // Run on a worker. Rows that read a value preset it to 7 or "kept" and expect it unchanged,
    // because a refused call must leave out parameters alone.
    std::function<void()> call;
    const char* refusedAs = nullptr;  // the routine that refuses it, when another (an inline one's)
};

// Titled and sized unlike the main window, so a WindowOpen or WindowOpenChild that got through
// would show in world() as a new title, a new size or a window 1.
WindowStyle childStyle() {
    WindowStyle s;
    s.title = "Well Log";
    s.width = 300;
    s.height = 200;
    return s;
}

// A small dialog with a single push button, registered only by the KitRegisterDialog row.
DialogResource spareDialog() {
    DialogResource d;
    d.id = 9001;
    d.caption = "Spare";
    d.controls = {KitControl(1, CtlPushButton, "OK", 10, 10)};
    return d;
}

// Static arrays, because the captureless lambdas can only pass pointers to storage that outlives
// them. Each holds three values, matching the count of 3 the rows pass.
const float kPolyX[] = {1, 3, 2};
const float kPolyY[] = {1, 1, 3};
const int32_t kColumn[] = {4, 5, 6};
const float kReals[] = {1.5f, 2.5f, 3.5f};

// Each called as a program would call it, with arguments that change what the
// window's thread shows, draws or holds (see world()) where it changes
// anything.
const WindowCase kWindowRoutines[] = {
    // Start-up, windows, status bar, cursor, events.
    {"KitShutdown", [] { KitShutdown(); }},
    {"KitScreenInfo", [] { (void)KitScreenInfo(1); }},
    {"WindowOpen", [] { WindowOpen(childStyle()); }},
    {"WindowOpenChild", [] { (void)WindowOpenChild(childStyle()); }},
    {"WindowCloseChild", [] { WindowCloseChild(1); }},
    {"WindowClose", [] { WindowClose(); }},
    {"KitWindowOpenNow", [] { (void)KitWindowOpenNow(0); }},
    {"WindowTitle", [] { WindowTitle("Another title"); }},
    {"KitWindowSelect", [] { KitWindowSelect(0); }},
    {"KitWindowCurrent", [] { (void)KitWindowCurrent(); }},
    {"KitWindowPlace", [] { KitWindowPlace(500, 300, 10, 10, WinNormal); }},
    {"KitWindowInfo", [] { (void)KitWindowInfo(1); }},
    {"KitStatusBarParts", [] { KitStatusBarParts({5000, 5000}); }},
    {"KitStatusBarText", [] { KitStatusBarText(1, "Fitting error 3.1%"); }},
    {"KitCursor", [] { KitCursor(1); }},
    {"KitCursorShape", [] { (void)KitCursorShape(); }},
    {"WCursorShape", [] { WCursorShape(1); }, "KitCursor"},
    {"KitProcessEvents", [] { KitProcessEvents(); }},
    // The message queue.
    {"KitMessageWait",
     [] {
         int32_t type = 0;
         Message m;
         KitMessageWait(type, m);
         // The command SetUp queued must not be taken; the queue count in world() confirms it.
         EXPECT_EQ(type, MsgNone);
     }},
    {"KitMessagePeek",
     [] {
         int32_t type = 0;
         Message m;
         KitMessagePeek(type, m);
         EXPECT_EQ(type, MsgNone);
     }},
    {"KitMessageEnable", [] { KitMessageEnable(MsgMouseMove, true); }},
    {"KitMessageEnabled", [] { (void)KitMessageEnabled(MsgCommand); }},
    {"KitPostMessage", [] { KitPostMessage(MsgCommand, Message{0, 40005}); }},
    // Menus, toolbars, help.
    {"KitRegisterMenu", [] { KitRegisterMenu(MenuResource{kLayerPopup, {item(40031, "&Delete Layer")}}); }},
    {"KitRegisterToolbar", [] { KitRegisterToolbar(ToolbarResource{kToolbar, {}, {}}); }},
    {"WMenu", [] { WMenu(kLogMenu, 0); }},
    {"WMenuToolbar", [] { WMenuToolbar(kToolbar, 0, 0); }},
    {"WMenuSetState", [] { WMenuSetState(40005, MenuEnabled, 0); }},
    {"WMenuItemInsert", [] { WMenuItemInsert(40005, 1, 40099, "Another"); }},
    {"WMenuItemDelete", [] { WMenuItemDelete(40005); }},
    {"WHelpFile", [] { WHelpFile("manual.html"); }},
    // Resource dialogs and their fields.
    {"KitRegisterDialog", [] { KitRegisterDialog(spareDialog()); }},
    {"WDialogLoad", [] { WDialogLoad(kNumber); }},
    {"WDialogSelect", [] { WDialogSelect(kNumber); }},
    {"KitDialogCurrent", [] { (void)KitDialogCurrent(); }},
    {"KitDialogContents", [] { (void)KitDialogContents(kModel); }},
    {"KitScreenArea", [] { (void)KitScreenArea(); }},
    {"KitWindowFrame", [] { (void)KitWindowFrame(0); }},
    {"KitWindowDrawingArea", [] { (void)KitWindowDrawingArea(0); }},
    {"KitDialogFrame", [] { (void)KitDialogFrame(); }},
    {"WDialogHide", [] { WDialogHide(); }},
    {"WDialogUnload", [] { WDialogUnload(kModel); }},
    {"WDialogTitle", [] { WDialogTitle("Another caption"); }},
    {"WDialogPutString", [] { WDialogPutString(1255, "(feet)"); }},
    {"WDialogGetString",
     [] {
         std::string s = "kept";
         WDialogGetString(1255, s);
         // The string stays as it was because the refused call writes nothing.
         EXPECT_EQ(s, "kept");
     }},
    {"WDialogPutReal", [] { WDialogPutReal(1032, 125.0f); }},
    {"WDialogGetReal",
     [] {
         float v = 7;
         WDialogGetReal(1032, v);
         EXPECT_EQ(v, 7);
     }},
    {"WDialogPutInteger", [] { WDialogPutInteger(1032, 12); }},
    {"WDialogGetInteger",
     [] {
         int32_t v = 7;
         WDialogGetInteger(1032, v);
         EXPECT_EQ(v, 7);
     }},
    {"WDialogPutCheckBox", [] { WDialogPutCheckBox(1072, 1); }},
    {"WDialogGetCheckBox",
     [] {
         int32_t v = 7;
         WDialogGetCheckBox(1072, v);
         EXPECT_EQ(v, 7);
     }},
    {"WDialogPutRadioButton", [] { WDialogPutRadioButton(1072); }},
    {"WDialogGetRadioButton",
     [] {
         int32_t v = 7;
         WDialogGetRadioButton(1072, v);
         EXPECT_EQ(v, 7);
     }},
    {"WDialogFieldState", [] { WDialogFieldState(1032, FieldDisabled); }},
    {"WDialogSetField", [] { WDialogSetField(1032); }},
    {"WDialogSelectDrawing", [] { EXPECT_FALSE(WDialogSelectDrawing(1032)); }},
    {"WDialogRangeProgressBar", [] { WDialogRangeProgressBar(1050, 0, 10); }},
    {"WDialogPutProgressBar", [] { WDialogPutProgressBar(1050, 5); }},
    // Grids.
    {"WGridRows", [] { WGridRows(kModelGrid, 5); }},
    {"WGridColumns", [] { WGridColumns(kModelGrid, {1, 2, 2}); }},
    {"WGridLabelColumn", [] { WGridLabelColumn(kModelGrid, 2, "Sigma"); }},
    {"WGridState", [] { WGridState(kModelGrid, 2, 2); }},
    {"WGridPutReal", [] { WGridPutReal(kModelGrid, 2, kReals, 3); }},
    {"WGridPutInteger", [] { WGridPutInteger(kModelGrid, 1, kColumn, 3); }},
    {"WGridPutCheckBox", [] { WGridPutCheckBox(kModelGrid, 3, kColumn, 3); }},
    {"WGridPutCellReal", [] { WGridPutCellReal(kModelGrid, 2, 1, 42.0f); }},
    {"WGridPutCellString", [] { WGridPutCellString(kModelGrid, 2, 1, "42"); }},
    {"WGridGetCellReal",
     [] {
         float v = 7;
         WGridGetCellReal(kModelGrid, 2, 1, v);
         EXPECT_EQ(v, 7);
     }},
    {"WGridGetCellCheckBox",
     [] {
         int32_t v = 7;
         WGridGetCellCheckBox(kModelGrid, 3, 1, v);
         EXPECT_EQ(v, 7);
     }},
    {"WGridGetCellString",
     [] {
         std::string s = "kept";
         WGridGetCellString(kModelGrid, 2, 1, s);
         EXPECT_EQ(s, "kept");
     }},
    {"WGridClearCell", [] { WGridClearCell(kModelGrid, 2, 1); }},
    {"WInfoGridCell", [] { EXPECT_EQ(WInfoGridCell(kModelGrid, 2, 1, 1), 0); }},
    {"WGridSetCell", [] { WGridSetCell(kModelGrid, 2, 2); }},
    {"WGridColourCell", [] { WGridColourCell(kModelGrid, 2, 1, KitRGB(255, 0, 0), -1); }},
    {"KitGridInfo", [] { EXPECT_EQ(KitGridInfo(kModelGrid, 1), 0); }},
    {"KitGridGetRealColumn",
     [] {
         std::array<float, 3> v{};
         // The column is read for its refusal only; nothing is checked in the array.
         KitGridGetRealColumn(kModelGrid, 2, v.data(), 3);
     }},
    {"KitGridGetIntegerColumn",
     [] {
         std::array<int32_t, 3> v{};
         KitGridGetIntegerColumn(kModelGrid, 1, v.data(), 3);
     }},
    {"KitGridGetCheckColumn",
     [] {
         std::array<int32_t, 3> v{};
         KitGridGetCheckColumn(kModelGrid, 3, v.data(), 3);
     }},
    // Drawing: output, state, primitives, queries.
    {"KitGraphicsInit", [] { KitGraphicsInit("S"); }},
    {"KitHardcopyDevice", [] { KitHardcopyDevice(1, HardcopyDxf); }},
    {"KitHardcopyOption", [] { KitHardcopyOption(5, 2); }},
    {"KitHardcopy", [] { KitHardcopy("page.dxf"); }},
    {"KitPlotUnits", [] { KitPlotUnits(0, 0, 20, 16); }},
    {"WGrTextFont", [] { WGrTextFont(101, 0, 0.02f, 0.05f); }},
    {"KitCharSize", [] { KitCharSize(2, 2); }},
    {"KitCharFont", [] { KitCharFont("Courier"); }},
    {"KitColourHLS", [] { KitColourHLS(15, 0, 50, 100); }},
    {"KitColourN", [] { KitColourN(4); }},
    {"KitColourName", [] { KitColourName("RED"); }},
    {"KitColourRGB", [] { KitColourRGB(KitRGB(0, 128, 0)); }},
    {"KitPlotMode", [] { KitPlotMode("E"); }},
    {"KitLineStyle", [] { KitLineStyle(3); }},
    {"KitMoveTo", [] { KitMoveTo(1, 1); }},
    {"KitLineTo", [] { KitLineTo(5, 5); }},
    {"KitRectangleOp", [] { KitRectangleOp(1, 1, 4, 4, 1); }},
    {"KitRectangleOp", [] { KitRectangleOp(-1); }},
    {"KitFillStyle", [] { KitFillStyle(FillOutline); }},
    {"KitPolygonFill", [] { KitPolygonFill(kPolyX, kPolyY, 3); }},
    {"KitTextOptions", [] { KitTextOptions(JustifyRight, 90); }},
    {"KitTextOptions", [] { KitTextOptions(JustifyCentre); }},
    {"KitTextOut", [] { KitTextOut(2, 2, "Line 4"); }},
    {"KitTextWidth", [] { EXPECT_EQ(KitTextWidth("Line 4"), 0); }},
    {"KitPixelToPlot",
     [] {
         float x = 7, y = 7;
         KitPixelToPlot(10, 10, x, y);
         // Only x is checked; the refusal leaves both outputs at their sentinel.
         EXPECT_EQ(x, 7);
     }},
    {"KitPlotToPixel",
     [] {
         int x = 7, y = 7;
         KitPlotToPixel(1, 1, x, y);
         EXPECT_EQ(x, 7);
     }},
    {"KitGraphicsInfo", [] { EXPECT_EQ(KitGraphicsInfo(InfoCharHeight), 0); }},
    // Drawing devices.
    {"WindowCanvas", [] { WindowCanvas(0).clear(0); }},
    {"DropWindowCanvas", [] { DropWindowCanvas(0); }},
    {"DrawScreenDevice", [] { DrawScreenDevice(nullptr); }},
    {"DrawSelectWindow", [] { DrawSelectWindow(1); }},
    {"DrawSelectedWindow", [] { (void)DrawSelectedWindow(); }},
    {"DrawPrinterToPdf", [] { DrawPrinterToPdf("other.pdf", true); }},
    {"DrawShutdown", [] { DrawShutdown(); }},
    {"DrawHardcopyResult", [] { EXPECT_FALSE(SaveInPlace(DrawHardcopyResult())); }},
    {"DrawHardcopyTarget", [] { EXPECT_EQ(DrawHardcopyTarget(), ""); }},
    {"MakePrinterDevice", [] { EXPECT_EQ(MakePrinterDevice("page.pdf", true), nullptr); }},
    {"ResetPrinterSetup", [] { ResetPrinterSetup(); }},
    {"MakeDxfWriter", [] { EXPECT_EQ(MakeDxfWriter("page.dxf"), nullptr); }},
    {"MakeCgmWriter", [] { EXPECT_EQ(MakeCgmWriter("page.cgm"), nullptr); }},
    {"MakeWmfWriter", [] { EXPECT_EQ(MakeWmfWriter("page.wmf"), nullptr); }},
};

void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

// Writes one line per primitive with its points count, pen and font fields and text. Any
// difference in what was drawn, or with which pen or font, then changes the string world()
// compares.
std::string describe_prims(const std::vector<DrawPrim>& prims) {
    std::ostringstream o;
    for (const DrawPrim& p : prims)
        o << p.kind << ' ' << p.x1 << ',' << p.y1 << ' ' << p.x2 << ',' << p.y2 << ' ' << p.pts.size() << " pen "
          << p.pen.rgb << '/' << p.pen.colour << '/' << p.pen.xor_mode << '/' << p.pen.screen_width << " font "
          << p.font.family << '/' << p.font.style << '/' << p.font.char_width << '/' << p.font.char_height << '/'
          << p.font.justify << '/' << p.font.angle << " \"" << p.text << "\"\n";
    return o.str();
}

// The main window with its menu, toolbar and status bar, the model editor
// loaded with its grid, a command waiting in the queue, and drawing going to
// a recorder: what a routine of the window's thread would change, drawn up
// (on the window's thread) so that a change shows.
class RoutineOffTheWindowsThread : public ::testing::TestWithParam<WindowCase> {
protected:
    // Sets up state for every row to disturb. The main window has its menu, and the model editor
    // is loaded with grid column 2 filled. Drawing goes to the screen recorder in plot units 0..10
    // by 0..8, and command 40011 waits in the queue for the wait and peek rows.
    void SetUp() override {
        openMainWithMenu();
        registerNumberPrompt();
        registerModelDialog();
        registerProgressDialog();
        WDialogLoad(kModel);
        WGridPutReal(kModelGrid, 2, kReals, 3);
        // Routes the kit's drawing to the recorder this fixture owns.
        DrawScreenDevice(&screen);
        KitPlotUnits(0, 0, 10, 8);
        test::postMessage(MsgCommand, Message{0, 40011});
    }
    // The kit drops its pointer here, because gtest calls TearDown before the fixture and its
    // recorder are destroyed.
    void TearDown() override { DrawScreenDevice(nullptr); }

    // What the window's thread shows, draws and holds, and how it draws next.
    std::string world() {
        std::ostringstream o;
        // All of world() is read on the window's thread, before and after the worker, and the two
        // strings are compared whole, so any differing line shows in the failure.
        o << "windows " << KitWindowOpenNow(0) << KitWindowOpenNow(1) << " current " << KitWindowCurrent()
          << " title \"" << test::windowTitle(0) << "\" info " << KitWindowInfo(1) << 'x' << KitWindowInfo(2)
          << ' ' << KitWindowInfo(9) << " cursor " << KitCursorShape() << " status " << test::statusBarParts()
          << " \"" << test::statusBarText(1) << "\"\n";
        for (const std::string& line : test::menuOutline(0)) o << line << '\n';
        o << "toolbar " << test::toolbarCommands(0).size() << " forward enabled " << test::menuItem(0, 40005).enabled
          << '\n';
        o << "queue " << test::queuedMessages() << " enabled " << KitMessageEnabled(MsgMouseMove) << '\n';
        o << "dialog " << KitDialogCurrent() << " loaded " << test::dialogLoaded(kModel) << test::dialogLoaded(kNumber)
          << " \"" << test::dialogTitle(kModel) << "\" state " << test::fieldState(kModel, 1032) << '\n'
          << KitDialogContents(kModel) << '\n';
        o << "help " << test::helpWindow().shown << " drawn on " << DrawSelectedWindow() << '\n'
          << describe_prims(screen.prims);
        // The drawing state, as a probe drawn with it shows.
        Recorder probe;
        DrawScreenDevice(&probe);
        // Each world() call starts the probe with the same move, so the position it leaves behind
        // is the same both times and the probe itself makes no difference between the two calls.
        KitMoveTo(1, 2);
        KitLineTo(3, 4);
        KitTextOut(5, 6, "probe");
        DrawScreenDevice(&screen);
        o << "probe\n" << describe_prims(probe.prims) << KitGraphicsInfo(InfoCharHeight) << '\n';
        return o.str();
    }

    // The recorder the kit draws into while the fixture lives.
    Recorder screen;
};

INSTANTIATE_TEST_SUITE_P(Routines, RoutineOffTheWindowsThread, ::testing::ValuesIn(kWindowRoutines),
                         nameOf<WindowCase>);

TEST_P(RoutineOffTheWindowsThread, FailsAndChangesNothing) {
    const WindowCase& c = GetParam();
    // Held for the whole test, since some rows name files such as page.dxf or other.pdf.
    TempFolder dir;
    const std::string before = world();
    // refusedAs covers routines refused under another name; WCursorShape, for example, must fail
    // as KitCursor.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(elsewhere(c.call), std::string(c.refusedAs ? c.refusedAs : c.name) +
                                                                  " asked for off the window's thread");
    EXPECT_EQ(world(), before);
    // No row may show a prompt while being refused.
    EXPECT_TRUE(test::prompts().empty());
}

// A worker that draws into the main window: each of its calls fails the test,
// and nothing of it reaches the window's canvas.
TEST(RoutineOffTheWindowsThread, AWorkerThatDrawsFailsTheTestAndTheWindowKeepsItsPicture) {
    openMainWithMenu();
    KitWindowSelect(0);
    KitPlotUnits(0, 0, 10, 8);
    // Drawn on the window's thread first, so the canvas has a picture to keep.
    KitRectangleOp(-1);
    // copy() makes an independent image, so the comparison at the end sees the canvas as it was
    // now.
    const QImage before = WindowCanvas(0).image().copy();
    ::testing::TestPartResultArray failures;
    {
        // Catches the worker's failures into the array instead of failing this test. The reporter
        // is removed at the end of the block, before the count is checked.
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &failures);
        elsewhere([] {
            KitColourRGB(KitRGB(0, 0, 0));
            KitLineStyle(4);
            KitMoveTo(0, 4);
            KitLineTo(10, 4);
            KitTextOut(5, 2, "drawn from a worker");
        });
    }
    // One failure for each call, in call order, each with exactly the text the kit reports.
    ASSERT_EQ(failures.size(), 5);
    const char* calls[] = {"KitColourRGB", "KitLineStyle", "KitMoveTo", "KitLineTo", "KitTextOut"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::string(failures.GetTestPartResult(i).message()),
                  std::string("Failed\nkit: ") + calls[i] + " asked for off the window's thread");
    // The pixels are unchanged after all five refused calls.
    EXPECT_TRUE(WindowCanvas(0).image() == before);
}

// ---- routines any thread may call ---------------------------------------------

struct AnyThreadCase {
    const char* name;               // a routine, as the index of names lists it
    // Counted with name in the completeness check, so a single call can vouch for several
    // routines.
    std::vector<std::string> also;  // and the others the same call uses
    // Printed with the name when a case fails.
    const char* why;                // why they take any thread
    std::function<void()> call;
};

// A file written, read back, measured and closed through the handles.
void handles() {
    int32_t h = -1, moved = 0;
    // Every later step needs a handle, so a failed open stops this function here rather than
    // running on with -1.
    IFileOpen("worker.bin", 1, h);
    ASSERT_GE(h, 1);
    IFileWriteChar(h, "Line 4", 6, moved);
    EXPECT_EQ(moved, 6);
    const int32_t word = 1234;
    IFileWrite(h, &word, 4, moved);
    EXPECT_EQ(moved, 4);
    int32_t size = 0;
    IFileSize(h, size);
    // Six characters plus a four-byte word make 10 bytes.
    EXPECT_EQ(size, 10);
    int32_t at = 0;
    // at is both input and output, and reads back 0 after seeking to the start.
    IFileSeek(h, at, 0);
    EXPECT_EQ(at, 0);
    char text[6] = {};
    IFileReadChar(h, text, 6, moved);
    // The buffer has no terminator, so the string is built from exactly six characters.
    EXPECT_EQ(std::string(text, 6), "Line 4");
    int32_t back = 0;
    IFileRead(h, &back, 4, moved);
    EXPECT_EQ(back, 1234);
    EXPECT_TRUE(IFileIdentity(h).present);
    ContentHash hash = 0;
    EXPECT_TRUE(IFileHash(h, hash));
    EXPECT_TRUE(KitFileClose(h));
}

void saves() {
    EXPECT_EQ(KitSaveBytes("worker.txt", "saved on a worker\n"), SaveResult::Saved);
    // The writer passed to KitSaveFile returns true only when its one byte was written.
    EXPECT_TRUE(SaveInPlace(KitSaveFile("worker2.txt", [](int32_t h) {
        int32_t moved = 0;
        IFileWriteChar(h, "x", 1, moved);
        return moved == 1;
    })));
    // After the successful saves, this thread's last error and refusal read as none.
    EXPECT_EQ(KitSaveError(), 0);
    EXPECT_EQ(KitSaveRefusal(), SaveRefusal::None);
    SaveWatch watch;
    EXPECT_EQ(KitSaveBytes("worker3.txt", "x"), SaveResult::Saved);
    EXPECT_TRUE(KitFileHash("worker3.txt", watch.HASH));
    // The watch carries the hash and identity of worker3.txt as just saved. After saving over it,
    // WRITTEN matches the file's identity on disk.
    watch.EXPECTED = KitFileIdentity("worker3.txt");
    watch.HASHED = true;
    EXPECT_EQ(KitSaveFile("worker3.txt", [](int32_t h) {
        int32_t moved = 0;
        IFileWriteChar(h, "y", 1, moved);
        return moved == 1;
    }, &watch), SaveResult::Saved);
    EXPECT_EQ(watch.WRITTEN, KitFileIdentity("worker3.txt"));
    EXPECT_TRUE(KitFolderTakesFiles("."));
    int32_t log = -1;
    // The log handle is closed here, like the data handle, so no handle is left open in the table.
    IFileOpenLog("worker.dbg", false, log);
    EXPECT_GE(log, 1);
    EXPECT_TRUE(KitFileClose(log));
}

void files() {
    // The temporary stream writes and closes at the end of this statement, so the file holds its 3
    // bytes before it is checked.
    std::ofstream("one.txt") << "one";
    EXPECT_TRUE(KitFileExists("one.txt"));
    std::array<int32_t, 3> info{};
    KitFileInfo("one.txt", info);
    // Element 0 of the info is the size, 3 bytes for "one".
    EXPECT_EQ(info[0], 3);
    EXPECT_EQ(KitFileIdentity("one.txt").size, 3);
    EXPECT_FALSE(KitHomeFolder().empty());
    EXPECT_TRUE(IOsRenameFile("one.txt", "two.txt"));
    EXPECT_TRUE(IOsDeleteFile("two.txt"));
    // Changing into the current folder leaves the process-wide folder where other tests expect it,
    // while still running IOsDirChange on a worker.
    const std::string here = IOsDirName();
    EXPECT_TRUE(IOsDirChange(here));
    EXPECT_EQ(IOsDirName(), here);
}

// Each row's call runs on a fresh worker, and each routine named in a row counts as callable from
// any thread.
const AnyThreadCase kAnyThread[] = {
    {"KitInit", {}, "the thread that starts the kit becomes the window's thread; while the kit runs it does nothing",
     [] { KitInit(""); }},
    {"KitCommandArg", {}, "reads the process's own arguments from the system",
     [] { EXPECT_NE(KitCommandArg(0), ""); }},
    {"KitTimerMs", {"KitTimerSeconds"}, "the system's monotonic clock",
     [] {
         EXPECT_GE(KitTimerMs(), 0);
         EXPECT_GE(KitTimerSeconds(), 0.0);
     }},
    {"KitDialogInfo", {}, "each thread keeps its own exit codes", [] { EXPECT_EQ(KitDialogInfo(4), 0); }},
    {"KitRGB",
     {"KitGridCellPack", "KitGridCellSplit", "ClipParams", "Triangulate", "MenuSeparator", "KitControl",
      "SaveInPlace"},
     "arithmetic on their arguments alone",
     [] {
         // Red lands in the highest of the three bytes: 1,2,3 gives 0x010203.
         EXPECT_EQ(KitRGB(1, 2, 3), 0x010203);
         int32_t c = 0, r = 0;
         // Packing column 2 and row 5 and splitting the result gives them back.
         KitGridCellSplit(KitGridCellPack(2, 5), c, r);
         EXPECT_EQ(c, 2);
         EXPECT_EQ(r, 5);
         double t0 = 0, t1 = 0;
         EXPECT_TRUE(ClipParams(-1, 0, 1, 0, -0.5, 0.5, -1, 1, t0, t1));
         // A four-corner square splits into two triangles.
         EXPECT_EQ(Triangulate({{0, 0}, {1, 0}, {1, 1}, {0, 1}}).size(), 2u);
         EXPECT_EQ(MenuSeparator().id, 0);
         EXPECT_EQ(KitControl(1, CtlPushButton, "OK").id, 1);
         EXPECT_TRUE(SaveInPlace(SaveResult::NotFlushed));
     }},
    {"IFileOpen", {"IFileReadChar", "IFileWriteChar", "IFileRead", "IFileWrite", "IFileSeek", "IFileSize",
                   "KitFileClose", "IFileIdentity", "IFileHash"},
     "file handles: the table of open files is locked for the whole use of a handle, and no Qt object is "
     "involved",
     handles},
    {"KitSaveFile",
     {"KitSaveBytes", "KitSaveError", "KitSaveRefusal", "IFileOpenLog", "call_content", "content_context",
      "KitFileHash", "KitHashBytes", "KitFolderTakesFiles"},
     "file handles and saves: the table of open files is locked for the whole use of a handle, each thread "
     "keeps the reason of its own last save, and no Qt object is involved",
     saves},
    {"KitFileExists",
     {"KitFileInfo", "KitFileIdentity", "KitHomeFolder", "IOsRenameFile", "IOsDeleteFile", "IOsDirName",
      "IOsDirChange"},
     "file operations: plain calls of the system, each on its own arguments; the current folder is the "
     "process's",
     files},
};

// The reason a routine takes any thread is printed with its name, so a failing case explains the
// claim it broke.
void PrintTo(const AnyThreadCase& c, std::ostream* os) { *os << c.name << " (" << c.why << ")"; }

class RoutineOnAnyThread : public ::testing::TestWithParam<AnyThreadCase> {};

INSTANTIATE_TEST_SUITE_P(Routines, RoutineOnAnyThread, ::testing::ValuesIn(kAnyThread), nameOf<AnyThreadCase>);

// A refusal would fail the test here through the kit's failure handler.
TEST_P(RoutineOnAnyThread, RunsThereWithoutComplaint) {
    // Held for the test's length, because the calls write relative names such as worker.bin and
    // one.txt.
    TempFolder dir;
    elsewhere(GetParam().call);
}

// ---- every routine in one table ---------------------------------------------------

// The routines the kit's headers declare for the layers above, as the index
// of names lists them: every header of kit/ and of kitbase/ (its routines
// that need no window) but those the kit keeps to itself, the table of
// calls up from below the kit, which the kit fills and empties itself, and
// the tests' hooks (namespace kit::test).
std::set<std::string> kitRoutines() {
    // QV_TEST_DATA is joined to the path literal by string-literal concatenation. A missing file
    // simply yields no lines.
    std::ifstream in(QV_TEST_DATA "/../../docs/NAMES.md");
    std::set<std::string> names;
    const std::set<std::string> inner = {"kit/kit_detail.h",    "kit/kit_dialog_impl.h", "kit/draw_text.h",
                                         "kit/kit_grid_style.h", "kit/kit_test.h",        "kitbase/kit_prompts.h",
                                         "kitbase/save_faults.h"};
    bool inKit = false, counted = false;
    std::string header, line;
    while (std::getline(in, line)) {
        // Level-two headings switch counting on only inside the kit/ and kitbase/ sections;
        // level-three headings name the header the following rows belong to.
        if (line.rfind("## ", 0) == 0) inKit = line == "## kit/" || line == "## kitbase/";
        if (line.rfind("### ", 0) == 0) header = line.substr(4);
        // Only table rows marked "| routine |" under a header outside the kit's inner set are
        // read. The name is the text between the first two backquotes on the row.
        if (!inKit || inner.count(header) || line.find("| routine |") == std::string::npos) continue;
        const std::size_t a = line.find('`'), b = line.find('`', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        const std::string name = line.substr(a + 1, b - a - 1);
        // Set before test:: names are dropped, so a section holding only test hooks still shows
        // that the file was read.
        counted = true;
        if (name.rfind("test::", 0) != 0) names.insert(name);
    }
    // Stops an unreadable or moved index from passing the completeness test with nothing to check.
    EXPECT_TRUE(counted) << "docs/NAMES.md lists no routine of kit/";
    return names;
}

TEST(KitRoutines, EveryRoutineIsInTheTableOfTheWindowsThreadOrOfAnyThread) {
    std::set<std::string> tabled;
    // Prompt and window rows may repeat a name, such as KitRectangleOp. Any-thread names must not
    // appear earlier, which catches a routine listed both as window-only and as callable anywhere.
    for (const OffThreadCase& c : kPrompts) tabled.insert(c.routine);
    for (const WindowCase& c : kWindowRoutines) tabled.insert(c.name);
    for (const AnyThreadCase& c : kAnyThread) {
        std::vector<std::string> names = c.also;
        names.push_back(c.name);
        for (const std::string& n : names) {
            EXPECT_EQ(tabled.count(n), 0u) << n << " is in two tables";
            tabled.insert(n);
        }
    }
    const std::set<std::string> declared = kitRoutines();
    // Every routine the index lists must sit in one of the tables.
    for (const std::string& n : declared)
        EXPECT_EQ(tabled.count(n), 1u) << n << ": a kit routine in neither table: does it touch windows, dialogs, "
                                          "grids, menus, the queue or drawing?";
    // The reverse check catches a row naming a routine the index no longer lists.
    for (const std::string& n : tabled) EXPECT_EQ(declared.count(n), 1u) << n << ": no such kit routine";
}

}  // namespace
