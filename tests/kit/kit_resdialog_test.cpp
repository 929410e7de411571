/*
 * Tests resource dialogs: a sample resource is registered, WDialogLoad makes it the selected
 * dialog, and the put and get calls then act on that selection until another dialog is selected or
 * it is unloaded. Modal dialogs take a scripted answer from test::answerDialog before WDialogShow,
 * and the exit code is then read from KitDialogInfo(1). Modeless and semi-modeless dialogs get
 * simulated presses, edits, clicks and frame closes, which become queued messages read through
 * next and drainAll. Other tests cover real formats and parsing, ranges, tab pages, placement,
 * ownership, layout checks and text bytes.
 */
#include "kit/kit_app.h"
#include "kit/kit_detail.h"
#include "kit/kit_dialogs.h"
#include "kit/kit_queue.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"
#include "tests/kit/sample_resources.h"
#include "tests/kit/taken.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QMainWindow>

using namespace kit;
using namespace samples;

namespace {

// Reads the selected dialog's real field; v starts at 0, so the value comes only from what
// WDialogGetReal writes back.
float getReal(int32_t field) {
    float v = 0;
    WDialogGetReal(field, v);
    return v;
}

// p starts at -1 so that a read which writes nothing cannot pass for 0, which the tests use for a
// group with no button selected.
int32_t radioPosition(int32_t first) {
    int32_t p = -1;
    WDialogGetRadioButton(first, p);
    return p;
}

// Opens a 600 by 400 main window for tests that compare dialog positions with window positions.
void openResMain() {
    WindowStyle s;
    s.width = 600;
    s.height = 400;
    s.title = "main";
    WindowOpen(s);
    // Lets the window be shown and placed before any test reads its geometry.
    KitProcessEvents();
}

// Modal dialogs run twice: with the scripted answer applied directly, and shown
// for real with the answer given by pressing the real button.
class KitModalDialog : public ::testing::TestWithParam<bool> {
protected:
    // Switches between the scripted and live paths before each test, so one test body checks both.
    void SetUp() override { test::setLive(GetParam()); }
};

// Names the two instances Scripted and Live instead of 0 and 1 in the test names.
std::string resModeName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Live" : "Scripted";
}

}  // namespace

// Bool yields false and then true, so each TEST_P below runs once in each mode.
INSTANTIATE_TEST_SUITE_P(Modes, KitModalDialog, ::testing::Bool(), resModeName);

TEST_P(KitModalDialog, ScriptedAnswerIsTypedInAndTheButtonIsTheExitCode) {
    registerNumberPrompt();
    WDialogLoad(kNumber);
    WDialogPutString(1117, "Please enter number to add:");
    WDialogPutReal(1062, 2.5f);
    // The real put shows as "2.5" in the field, with no padding from the field's format.
    EXPECT_EQ(test::fieldText(kNumber, 1062), "2.5");
    // The answer is queued before the dialog is shown: type "7.25" into 1062, then press button 1.
    test::answerDialog(kNumber, 1, {test::typed(1062, "7.25")});
    WDialogShow(-1, -1, 0, DlgModal);
    // Item 1 of KitDialogInfo holds the id of the button that ended the modal dialog.
    EXPECT_EQ(KitDialogInfo(1), 1);
    EXPECT_FLOAT_EQ(getReal(1062), 7.25f);
    EXPECT_FALSE(test::dialogShown(kNumber)) << "a modal dialog is gone when it returns";
    // Hidden but still loaded, so the typed value can still be read back below.
    EXPECT_TRUE(test::dialogLoaded(kNumber));
    // Each modal dialog leaves one record of its kind, id, caption and exit code.
    ASSERT_EQ(test::prompts().size(), 1u);
    const test::Prompt& p = test::prompts()[0];
    EXPECT_EQ(p.kind, test::Prompt::Dialog);
    EXPECT_EQ(p.id, kNumber);
    EXPECT_EQ(p.caption, "Get Floating Point Number");
    EXPECT_EQ(p.exitCode, 1);

    // Ended by button 2, yet the value typed before the press is kept; the next assertion proves
    // the kit does not roll it back.
    test::answerDialog(kNumber, 2, {test::typed(1062, "99")});
    WDialogShow(-1, -1, 1062, DlgModal);
    EXPECT_EQ(KitDialogInfo(1), 2);
    // The kit leaves what was typed; keeping the old value is the caller's.
    EXPECT_FLOAT_EQ(getReal(1062), 99.0f);
}

// The exit code is the pressed button's own id, so 6 and 7 end the dialog just as 1 and 2 do.
TEST_P(KitModalDialog, AnyPushButtonEndsTheDialogWithItsId) {
    DialogResource d;
    d.id = 127;
    d.caption = "Save Changes Dialog";
    d.controls = {KitControl(0, CtlLabel, "Save Changes To", 10, 10),
                  KitControl(1002, CtlString, "", 10, 34, 300), KitControl(6, CtlPushButton, "&Yes", 10, 70),
                  KitControl(7, CtlPushButton, "&No", 110, 70),
                  KitControl(2, CtlPushButton, "&Cancel", 210, 70)};
    KitRegisterDialog(d);
    WDialogLoad(127);
    WDialogPutString(1002, "Default Data");
    // Each pass needs its own answer, because each modal show uses up one.
    for (int32_t button : {6, 7, 2}) {
        test::answerDialog(127, button);
        WDialogShow(-1, -1, 0, DlgModal);
        EXPECT_EQ(KitDialogInfo(1), button);
    }
    // prompts() keeps the records in order, so back() is the latest show.
    EXPECT_EQ(test::prompts().back().caption, "Save Changes Dialog");
}

// Positions count from 1 within a group and 0 means none is selected; selecting 1011 in the group
// starting at 1008 gives 1008=1, 1009=2, 1010=3, 1011=4.
TEST_P(KitModalDialog, RadioGroupsGiveTheSelectedPositionWithinTheirGroup) {
    registerArrayDialog();
    WDialogLoad(kArrays);
    EXPECT_EQ(radioPosition(1008), 1) << "the resource's selection";
    EXPECT_EQ(radioPosition(1022), 1);
    EXPECT_EQ(radioPosition(1030), 0) << "a group with nothing selected";
    WDialogPutRadioButton(1011);
    EXPECT_EQ(radioPosition(1008), 4);
    EXPECT_EQ(radioPosition(1010), 4) << "any button of the group names the group";
    EXPECT_EQ(radioPosition(1022), 1) << "the other group is untouched";
    // A radio button's field text is "1" when selected and "0" otherwise.
    EXPECT_EQ(test::fieldText(kArrays, 1008), "0");
    EXPECT_EQ(test::fieldText(kArrays, 1011), "1");

    // Chosen buttons apply to each group independently: 1010 is third in its group, 1023 second
    // after 1022, and 1031 second after 1030.
    test::answerDialog(kArrays, 1, {test::chosen(1010), test::chosen(1023), test::chosen(1031)});
    WDialogShow(-1, -1, 0, DlgModal);
    ASSERT_EQ(KitDialogInfo(1), 1);
    EXPECT_EQ(radioPosition(1008), 3);
    EXPECT_EQ(radioPosition(1022), 2);
    EXPECT_EQ(radioPosition(1030), 2);
}

TEST_P(KitModalDialog, HiddenAndDisabledFieldsCannotBeUsed) {
    registerNumberPrompt();
    WDialogLoad(kNumber);
    // Hides button 2, the button every test here treats as Cancel.
    WDialogFieldState(2, FieldHidden);
    EXPECT_EQ(test::fieldState(kNumber, 2), FieldHidden);
    // Not wrapped in EXPECT_NONFATAL_FAILURE, so an unknown field id must pass without any
    // failure.
    WDialogFieldState(4711, FieldHidden);  // a field the dialog lacks: ignored
    test::answerDialog(kNumber, 2);
    // The frame's close still ends the dialog as Cancel when Cancel is hidden...
    EXPECT_NONFATAL_FAILURE(WDialogShow(-1, -1, 0, DlgModal), "hidden");
    // The press of a hidden button is reported as a failure, yet the dialog still ends with exit
    // code 2.
    EXPECT_EQ(KitDialogInfo(1), 2);

    WDialogFieldState(1062, FieldDisabled);
    test::answerDialog(kNumber, 1, {test::typed(1062, "3")});
    EXPECT_NONFATAL_FAILURE(WDialogShow(-1, -1, 0, DlgModal), "disabled");
    // The rejected typing leaves the value the fresh load gave the field.
    EXPECT_FLOAT_EQ(getReal(1062), 0.0f) << "nothing typed into a disabled field";

    // Read-only blocks only the user: the program's put succeeds, while typing fails with
    // "read-only".
    WDialogFieldState(1062, FieldReadOnly);
    WDialogPutReal(1062, 4.5f);
    EXPECT_FLOAT_EQ(getReal(1062), 4.5f) << "the program still writes a read-only field";
    test::answerDialog(kNumber, 1, {test::typed(1062, "3")});
    EXPECT_NONFATAL_FAILURE(WDialogShow(-1, -1, 0, DlgModal), "read-only");

    // Enabling both fields again restores normal behaviour, and the final answer gives a clean
    // exit code of 2.
    WDialogFieldState(1062, FieldEnabled);
    WDialogFieldState(2, FieldEnabled);
    test::answerDialog(kNumber, 2);
    WDialogShow(-1, -1, 0, DlgModal);
    EXPECT_EQ(KitDialogInfo(1), 2);
}

TEST_P(KitModalDialog, WithoutAnAnswerTheDialogFailsAndEndsAsCancelled) {
    registerNumberPrompt();
    WDialogLoad(kNumber);
    // The failure message names the dialog's caption; the dialog still ends, with exit code 2.
    EXPECT_NONFATAL_FAILURE(WDialogShow(-1, -1, 0, DlgModal), "Get Floating Point Number");
    EXPECT_EQ(KitDialogInfo(1), 2);
}

TEST_P(KitModalDialog, AnswerForAnotherDialogOrButtonFails) {
    registerNumberPrompt();
    registerArrayDialog();
    WDialogLoad(kNumber);
    // The queued answer targets a different dialog id than the one shown, which counts as a
    // failure.
    test::answerDialog(kArrays, 1);
    EXPECT_NONFATAL_FAILURE(WDialogShow(-1, -1, 0, DlgModal), "dialog 103");
    EXPECT_EQ(KitDialogInfo(1), 2);
    // The number prompt has no button 7, so this answer fails with "no push button".
    test::answerDialog(0, 7);
    EXPECT_NONFATAL_FAILURE(WDialogShow(-1, -1, 0, DlgModal), "no push button");
    EXPECT_EQ(KitDialogInfo(1), 2);
    // An answer meant for a message box does not fit a dialog either.
    test::answerMessageBox(1);
    EXPECT_NONFATAL_FAILURE(WDialogShow(-1, -1, 0, DlgModal), "message box");
    // The message-box answer was never used; reset is called before the test ends.
    test::reset();
}

// A modeless press does not end the dialog; it is queued as MsgPushButton with the button id in
// value1 and the dialog id in value3.
TEST(KitDialog, ModelessPushButtonArrivesAsAMessage) {
    registerProgressDialog();
    WDialogLoad(kProgress);
    WDialogPutString(1071, "Solve and test...");
    WDialogShow(-1, -1, 0, DlgModeless);
    EXPECT_TRUE(test::dialogShown(kProgress));
    // Empties the queue so that only the press is seen after it.
    drainAll();
    ASSERT_TRUE(test::pressButton(kProgress, 2));
    int32_t type = 0;
    Message m;
    // Blocks until the press arrives.
    KitMessageWait(type, m);
    EXPECT_EQ(type, MsgPushButton);
    EXPECT_EQ(m.value1, 2);
    EXPECT_EQ(m.value3, kProgress);
    EXPECT_TRUE(test::dialogShown(kProgress)) << "hiding is the program's decision";

    // The interrupt poll's non-waiting peek sees it as well.
    ASSERT_TRUE(test::pressButton(kProgress, 2));
    // next() does not wait; the following MsgNone shows that exactly one message was queued for
    // the second press.
    Taken t = next();
    EXPECT_EQ(t.type, MsgPushButton);
    EXPECT_EQ(t.msg.value1, 2);
    EXPECT_EQ(next().type, MsgNone);

    // A hidden dialog's buttons cannot be pressed, and the failed press queues nothing.
    WDialogHide();
    EXPECT_FALSE(test::dialogShown(kProgress));
    EXPECT_NONFATAL_FAILURE(test::pressButton(kProgress, 2), "not shown");
    EXPECT_EQ(next().type, MsgNone);
}

TEST(KitDialog, DisabledButtonsQueueNothing) {
    registerProgressDialog();
    WDialogLoad(kProgress);
    WDialogFieldState(2, FieldDisabled);
    WDialogShow(-1, -1, 0, DlgSemiModeless);
    drainAll();
    // Pressing a disabled button is reported as a failure and adds no message.
    EXPECT_NONFATAL_FAILURE(test::pressButton(kProgress, 2), "disabled");
    EXPECT_EQ(next().type, MsgNone);
}

// Field-change messages are off until MsgFieldChanged is enabled, so the first edit queues
// nothing.
TEST(KitDialog, FieldEditsBecomeFieldChangedMessagesWhenEnabled) {
    registerTabbedDialog();
    WDialogLoad(kTabbed);
    WDialogShow(-1, -1, 0, DlgSemiModeless);
    drainAll();
    // Field changes start switched off.
    ASSERT_TRUE(test::editField(kTabbed, 1114, "0.2"));
    EXPECT_EQ(next().type, MsgNone);

    KitMessageEnable(MsgFieldChanged, true);
    // Focus on 1087 and then an edit of 1204 on page 166 give three moves, each as (field left,
    // field entered), with 0 for no field.
    ASSERT_TRUE(test::focusField(kTabbed, 1087));
    ASSERT_TRUE(test::editField(166, 1204, "4"));
    std::vector<Taken> got = drainAll();
    ASSERT_EQ(got.size(), 3u);
    // Into 1087, from 1087 to 1204, out of 1204.
    EXPECT_EQ(got[0].msg.value1, 0);
    EXPECT_EQ(got[0].msg.value2, 1087);
    EXPECT_EQ(got[1].msg.value1, 1087);
    EXPECT_EQ(got[1].msg.value2, 1204);
    EXPECT_EQ(got[2].msg.value1, 1204);
    EXPECT_EQ(got[2].msg.value2, 0);
    for (const Taken& t : got) {
        EXPECT_EQ(t.type, MsgFieldChanged);
        // value3 carries the owning dialog's id even when the field sits on page 166.
        EXPECT_EQ(t.msg.value3, kTabbed) << "a page's field reports the dialog it is on";
    }
    int32_t n = 0;
    // The edited field is on page 166, so that page must be selected to read it.
    WDialogSelect(166);
    WDialogGetInteger(1204, n);
    EXPECT_EQ(n, 4);

    // A click on a radio button changes it in place.
    ASSERT_TRUE(test::clickRadio(kTabbed, 1116));
    got = drainAll();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().msg.value1, 1116);
    EXPECT_EQ(got.back().msg.value2, 1116);
    WDialogSelect(kTabbed);
    // Position 1 shows that 1116 is the first button of its group.
    EXPECT_EQ(radioPosition(1116), 1);

    // What the program puts queues nothing.
    WDialogPutRadioButton(1118);
    WDialogPutReal(1114, 1.0f);
    WDialogSetField(1114);
    WDialogSelect(166);
    WDialogPutString(1087, "Depth (ft)");
    EXPECT_EQ(next().type, MsgNone);
    // Switches field-change messages off again, the state this test started in.
    KitMessageEnable(MsgFieldChanged, false);
}

// A frame close of a modeless dialog queues MsgCloseRequest with win set to the negated dialog id,
// which sets it apart from window ids; the dialog stays shown.
TEST(KitDialog, FrameCloseOfAModelessDialogIsAMessageNotAWindow) {
    registerProgressDialog();
    WDialogLoad(kProgress);
    WDialogShow(-1, -1, 0, DlgModeless);
    drainAll();
    ASSERT_TRUE(test::closeDialog(kProgress));
    Taken t = next();
    EXPECT_EQ(t.type, MsgCloseRequest);
    EXPECT_EQ(t.msg.win, -kProgress);
    EXPECT_TRUE(test::dialogShown(kProgress));
}

TEST(KitDialog, ProgressBarKeepsItsValueWithinItsRange) {
    registerProgressDialog();
    WDialogLoad(kProgress);
    // Values are clamped to the range: with range 1 to 7, a put of 12 reads back as 7.
    WDialogRangeProgressBar(1050, 1, 7);
    WDialogPutProgressBar(1050, 3);
    int32_t lo = 0, hi = 0, v = 0;
    ASSERT_TRUE(test::progressBar(kProgress, 1050, lo, hi, v));
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 7);
    EXPECT_EQ(v, 3);
    WDialogPutProgressBar(1050, 12);
    test::progressBar(kProgress, 1050, lo, hi, v);
    EXPECT_EQ(v, 7);
    // Bounds given high first are stored as 1 to 4, and 0 is then clamped up to 1.
    WDialogRangeProgressBar(1050, 4, 1);  // given the wrong way round
    WDialogPutProgressBar(1050, 0);
    test::progressBar(kProgress, 1050, lo, hi, v);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 4);
    EXPECT_EQ(v, 1);
    // A single-step range still reads back with lo below hi, while the value stays 1.
    WDialogRangeProgressBar(1050, 1, 1);  // one step of work
    WDialogPutProgressBar(1050, 1);
    test::progressBar(kProgress, 1050, lo, hi, v);
    EXPECT_EQ(v, 1);
    EXPECT_LT(lo, hi);
    // 1071 is static text, so a progress put on it fails.
    EXPECT_NONFATAL_FAILURE(WDialogPutProgressBar(1071, 1), "static text");
}

// KitDialogInfo items 6 and 7 give back the x and y passed to WDialogShow, and they stay readable
// after a hide.
TEST(KitDialog, PositionIsKeptForTheProgramAndDefaultsOverTheMainWindow) {
    openResMain();
    registerProgressDialog();
    WDialogLoad(kProgress);
    WDialogShow(120, 80, 0, DlgModeless);
    KitProcessEvents();
    EXPECT_EQ(KitDialogInfo(6), 120);
    EXPECT_EQ(KitDialogInfo(7), 80);
    WDialogHide();
    EXPECT_EQ(KitDialogInfo(6), 120) << "the position stays readable after the dialog is hidden";

    // Left to the kit, the dialog's corner lies past the main window's corner, which KitWindowInfo
    // items 5 and 6 give.
    WDialogShow(-1, -1, 0, DlgModeless);
    KitProcessEvents();
    int32_t x = KitDialogInfo(6), y = KitDialogInfo(7);
    KitWindowSelect(0);
    int32_t mx = KitWindowInfo(5), my = KitWindowInfo(6);
    EXPECT_GT(x, mx);
    EXPECT_GT(y, my);

    // One coordinate given, the other left to the kit: the given one holds and
    // only the other is centred (the same as when both are left to it).
    WDialogShow(120, -1, 0, DlgModeless);
    KitProcessEvents();
    EXPECT_EQ(KitDialogInfo(6), 120);
    EXPECT_EQ(KitDialogInfo(7), y);
    WDialogShow(-1, 80, 0, DlgModeless);
    KitProcessEvents();
    EXPECT_EQ(KitDialogInfo(6), x);
    EXPECT_EQ(KitDialogInfo(7), 80);

    // A position off the screen (kept from a larger one) is brought back on it.
    WDialogShow(100000, 100000, 0, DlgModeless);
    KitProcessEvents();
    EXPECT_LT(KitDialogInfo(6), KitScreenInfo(1));
    EXPECT_LT(KitDialogInfo(7), KitScreenInfo(2));
}

// A dialog left to the kit stands over the window the program has selected:
// the well-log window's dialogs over it, not over the main window.
TEST(KitDialog, DefaultsOverTheSelectedWindow) {
    // The main window and the child sit side by side without overlap, so a dialog inside one
    // cannot also be inside the other.
    openResMain();
    // Side by side, each wider and taller than the dialog, on a screen of
    // any size the offscreen platform gives.
    const int32_t w = KitScreenInfo(1) / 2 - 10, h = KitScreenInfo(2) - 40;
    KitWindowPlace(w, h, 0, 0, WinNormal);
    WindowStyle cs;
    const int32_t log = WindowOpenChild(cs);
    ASSERT_GT(log, 0);
    KitWindowPlace(w, h, w + 20, 0, WinNormal);
    KitProcessEvents();
    registerProgressDialog();
    WDialogLoad(kProgress);
    // Shows the dialog with win selected, reads its position, then selects win again to read that
    // window's position and size, and checks that the dialog's corner lies strictly inside the
    // window.
    auto centre_inside = [](int32_t win) {
        KitWindowSelect(win);
        WDialogSelect(kProgress);
        WDialogShow(-1, -1, 0, DlgModeless);
        KitProcessEvents();
        const int32_t x = KitDialogInfo(6), y = KitDialogInfo(7);
        KitWindowSelect(win);
        const int32_t wx = KitWindowInfo(5), wy = KitWindowInfo(6);
        WDialogSelect(kProgress);
        WDialogHide();
        // Hiding before the return leaves the dialog ready for the next call.
        return x > wx && y > wy && x < wx + KitWindowInfo(1) && y < wy + KitWindowInfo(2);
    };
    EXPECT_TRUE(centre_inside(log));
    EXPECT_TRUE(centre_inside(0));
    WDialogUnload(kProgress);
    WindowCloseChild(log);
}

// A dialog shown while a window is selected belongs to that window, so that
// the window, raised by a click, cannot hide the dialog waiting for the user:
// the well-log window's View Properties stays above the well-log window.
TEST(KitDialog, BelongsToTheWindowItIsShownFor) {
    openResMain();
    WindowStyle cs;
    const int32_t log = WindowOpenChild(cs);
    ASSERT_GT(log, 0);
    KitProcessEvents();
    registerProgressDialog();
    WDialogLoad(kProgress);
    // Finds the visible top-level QDialog and returns its parent widget, which is the window the
    // dialog was shown for.
    auto owner = [](int32_t win) {
        KitWindowSelect(win);
        WDialogSelect(kProgress);
        WDialogShow(-1, -1, 0, DlgSemiModeless);
        KitProcessEvents();
        QWidget* parent = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w) && w->isVisible()) parent = w->parentWidget();
        WDialogSelect(kProgress);
        WDialogHide();
        return parent;
    };
    // detail::window gives the Qt widget for a kit window id, so the parent can be compared
    // directly.
    EXPECT_EQ(owner(log), static_cast<QWidget*>(detail::window(log)));
    EXPECT_EQ(owner(0), static_cast<QWidget*>(detail::window(0)));
    // A dialog kept loaded outlives the window it was last shown for.
    owner(log);
    // After the owning child closes, the dialog can still be shown, now owned by the main window.
    WindowCloseChild(log);
    KitProcessEvents();
    EXPECT_EQ(owner(0), static_cast<QWidget*>(detail::window(0)));
    WDialogUnload(kProgress);
}

// Formats are Fortran-style edit descriptors; a value too wide for F9.2 is shown whole, F8.0 keeps
// the trailing point, 1P moves one digit before the point, I5 rounds 2.6 to 3, and an empty format
// gives the shortest form.
TEST(KitDialog, RealsShowInTheirFormatAndReadBackWholeOrAsTyped) {
    registerModelDialog();
    WDialogLoad(kModel);
    struct Case {
        float value;
        const char* format;
        const char* shown;
    };
    const Case cases[] = {
        {12.345f, "(F9.2)", "12.35"},
        {-0.5f, "(F10.1)", "-0.5"},
        {0.000012345f, "(F11.9)", "0.000012345"},
        {3.0f, "(F10.5)", "3.00000"},
        {12345678.0f, "(F9.2)", "12345678.00"},  // wider than 9: shown whole, not as asterisks
        {12345.6f, "(F8.0)", "12346."},
        {0.0f, "(F9.0)", "0."},
        {1234.56f, "(E12.4)", "0.1235E+04"},
        {-0.00012f, "(E10.2)", "-0.12E-03"},
        {0.0f, "(E10.3)", "0.000E+00"},
        {9.9996f, "(E10.3)", "0.100E+02"},
        {1234.5f, "(1PE12.4)", "1.2345E+03"},
        {0.012f, "(1PE8.1)", "1.2E-02"},
        {0.012f, "(ES10.2)", "1.20E-02"},
        {1234.56f, "(D12.4)", "0.1235E+04"},
        {1234.5f, "(G12.5)", "1234.5"},
        {2.6f, "(I5)", "3"},
        {0.1f, "", "0.1"},
        {1.0e20f, "", "1E+20"},
        {123456.7f, "", "123456.7"},
    };
    for (const Case& c : cases) {
        WDialogPutReal(1042, c.value, c.format);
        EXPECT_EQ(test::fieldText(kModel, 1042), c.shown) << c.format;
    }
    // Without a format the field's own applies.
    WDialogPutReal(1032, 100.04f);
    EXPECT_EQ(test::fieldText(kModel, 1032), "100.0");
    // What the program put in reads back whole while the field shows it.
    EXPECT_FLOAT_EQ(getReal(1032), 100.04f);
    WDialogPutReal(1042, 1234.56f, "(E12.4)");
    EXPECT_FLOAT_EQ(getReal(1042), 1234.56f);

    // Text put or typed in reads as it stands; anything that is not a number is unset.
    struct Typed {
        const char* text;
        float value;
    };
    // D works as an exponent letter, so "1.5D2" gives 150; blanks, commas, words, nan, inf, 1e40
    // (too large for a float) and malformed numbers all read as -999.
    const Typed typed[] = {
        {"2.5", 2.5f},    {"  -7 ", -7.0f},  {"1.5D2", 150.0f}, {"1e-3", 0.001f}, {"+4.", 4.0f},
        {"12346.", 12346.0f}, {"", -999.0f}, {"   ", -999.0f},  {"1,5", -999.0f},  {"abc", -999.0f}, {"nan", -999.0f},
        {"inf", -999.0f}, {"1e40", -999.0f}, {"--1", -999.0f},  {"1.2.3", -999.0f},
    };
    for (const Typed& t : typed) {
        WDialogPutString(1042, t.text);
        EXPECT_FLOAT_EQ(getReal(1042), t.value) << '"' << t.text << '"';
    }
}

// Program puts are clamped to the spin field's range, 600 down to 500 and 0 up to 1, while user
// input outside it, or not an integer, fails with "range".
TEST(KitDialog, IntegerSpinsKeepToTheirRange) {
    registerTabbedDialog();
    WDialogLoad(kTabbed);
    WDialogSelect(166);
    int32_t n = 0;
    WDialogPutInteger(1204, 600);
    WDialogGetInteger(1204, n);
    EXPECT_EQ(n, 500);
    WDialogPutInteger(1204, 0);
    WDialogGetInteger(1204, n);
    EXPECT_EQ(n, 1);
    WDialogShow(-1, -1, 0, DlgModeless);
    EXPECT_NONFATAL_FAILURE(test::editField(166, 1204, "0"), "range");
    EXPECT_NONFATAL_FAILURE(test::editField(166, 1204, "2.5"), "range");
}

TEST(KitDialog, TabPagesAreSelectedByTheirIdsAndShareFieldIds) {
    registerTabbedDialog();
    WDialogLoad(kTabbed);
    // Loading makes the parent dialog the current one; selecting 124 moves the selection to that
    // page.
    EXPECT_EQ(KitDialogCurrent(), kTabbed);
    WDialogSelect(124);
    EXPECT_EQ(KitDialogCurrent(), 124);
    std::string s;
    WDialogGetString(1163, s);
    EXPECT_EQ(s, "rho minor");
    WDialogPutString(1163, "2");
    WDialogSelect(166);
    WDialogGetString(1163, s);
    // Field 1163 exists on two pages; the selected page's field is found first.
    EXPECT_EQ(s, "depth minor") << "the selected page's field comes first";
    WDialogGetString(1088, s);
    EXPECT_EQ(s, "Resistivity (ohm-m)") << "a field only another page has is still found";
    // A title set while a page is selected changes only that page's title, and the dialog's own
    // caption stays.
    WDialogTitle("Depth Axis");
    EXPECT_EQ(test::dialogTitle(166), "Depth Axis");
    EXPECT_EQ(test::dialogTitle(kTabbed), "View Properties");
    WDialogSelect(kTabbed);
    WDialogTitle("Well Log View Properties");
    EXPECT_EQ(test::dialogTitle(kTabbed), "Well Log View Properties");
}

TEST(KitDialog, LoadingAgainStartsFromTheResourceAndUnloadEndsTheSelection) {
    registerNumberPrompt();
    WDialogLoad(kNumber);
    WDialogPutReal(1062, 5.0f);
    WDialogLoad(kNumber);
    // A second load reads the resource again, so the 5.0 put before it is lost.
    EXPECT_EQ(test::fieldText(kNumber, 1062), "0.0000");
    WDialogSelect(999);  // not loaded: the selection stays
    EXPECT_EQ(KitDialogCurrent(), kNumber);
    // Unload with no argument unloads the current dialog and clears the selection to 0, so later
    // puts fail with "no dialog".
    WDialogUnload();
    EXPECT_FALSE(test::dialogLoaded(kNumber));
    EXPECT_EQ(KitDialogCurrent(), 0);
    EXPECT_NONFATAL_FAILURE(WDialogPutReal(1062, 1.0f), "no dialog");
    EXPECT_NONFATAL_FAILURE(WDialogLoad(4242), "not registered");
}

TEST(KitDialog, WrongFieldIdsAndKindsAreReported) {
    registerArrayDialog();
    WDialogLoad(kArrays);
    int32_t v = 0;
    // Each misuse is reported with the field id or the actual kind of field, rather than being
    // ignored.
    EXPECT_NONFATAL_FAILURE(WDialogPutReal(1234, 1.0f), "has no field 1234");
    EXPECT_NONFATAL_FAILURE(WDialogGetCheckBox(1008, v), "radio button");
    EXPECT_NONFATAL_FAILURE(WDialogPutRadioButton(1), "push button");
}

TEST(KitDialog, CheckBoxesAndTextsRoundTrip) {
    registerModelDialog();
    WDialogLoad(kModel);
    int32_t on = -1;
    WDialogGetCheckBox(1072, on);
    EXPECT_EQ(on, 0);
    // Any non-zero value ticks the box, and it reads back as 1.
    WDialogPutCheckBox(1072, -1);  // a true logical ticks it too
    WDialogGetCheckBox(1072, on);
    EXPECT_EQ(on, 1);
    WDialogPutString(1255, "(meters)  ");
    std::string s;
    WDialogGetString(1255, s);
    // Trailing spaces survive the round trip.
    EXPECT_EQ(s, "(meters)  ");
    WDialogShow(-1, -1, 0, DlgModeless);
    KitMessageEnable(MsgFieldChanged, true);
    drainAll();
    // A user click toggles the box back to 0 and is reported with 1072 in both value1 and value2.
    ASSERT_TRUE(test::clickCheckBox(kModel, 1072));
    std::vector<Taken> got = drainAll();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().msg.value1, 1072);
    EXPECT_EQ(got.back().msg.value2, 1072);
    WDialogGetCheckBox(1072, on);
    EXPECT_EQ(on, 0);
    KitMessageEnable(MsgFieldChanged, false);
}

TEST(KitDialog, MultiLineTextShowsTheFileItWasGiven) {
    DialogResource d;
    d.id = 131;
    d.caption = "Column Settings";
    DialogControl view = KitControl(1043, CtlText, "", 10, 10, 400, 120);
    view.state = FieldReadOnly;
    d.controls = {view, KitControl(1, CtlPushButton, "OK"), KitControl(2, CtlPushButton, "Cancel")};
    KitRegisterDialog(d);
    WDialogLoad(131);
    // CRLF line ends become LF, and the lone high byte is shown as its two-byte UTF-8 form.
    WDialogPutString(1043, "AB/2  RHO\r\n1.0   100\r\n2.0   \xb5\r\n");
    EXPECT_EQ(test::fieldText(131, 1043), "AB/2  RHO\n1.0   100\n2.0   \xc2\xb5\n");
    EXPECT_EQ(test::fieldState(131, 1043), FieldReadOnly);
    test::answerDialog(131, 1);
    WDialogShow(-1, -1, 0, DlgModal);
    EXPECT_EQ(KitDialogInfo(1), 1);
}

TEST(KitDialog, CursorShapesByTheProgramsName) {
    // Each shape set with WCursorShape reads back unchanged.
    for (int32_t shape : {1, 3, 7, 8, 0}) {
        WCursorShape(shape);
        EXPECT_EQ(KitCursorShape(), shape);
    }
}

TEST(KitDialog, OldSingleByteTextsComeBackByteForByte) {
    registerTabbedDialog();
    WDialogLoad(kTabbed);
    WDialogSelect(166);
    // A string that is not valid UTF-8 reads back with its bytes unchanged, while valid UTF-8
    // stays as given.
    const std::string old = "Tiefe \xb5m";  // a name read from an old file
    WDialogPutString(1087, old);
    std::string s;
    WDialogGetString(1087, s);
    EXPECT_EQ(s, old);
    WDialogPutString(1087, "Tiefe \xc2\xb5m");  // the same in UTF-8 stays UTF-8
    WDialogGetString(1087, s);
    EXPECT_EQ(s, "Tiefe \xc2\xb5m");
    WDialogSelect(kTabbed);
    // Reading a push button as a string gives its caption.
    WDialogGetString(1, s);
    EXPECT_EQ(s, "OK") << "a button gives its caption";
}

TEST(KitDialog, SampleLayoutsAreCleanAndFaultsAreFound) {
    registerNumberPrompt();
    registerArrayDialog();
    registerProgressDialog();
    registerModelDialog();
    registerTimeDialog();
    registerTabbedDialog();
    // Every sample dialog must load with no layout problems.
    for (int32_t id : {kNumber, kArrays, kProgress, kModel, kTimes, kTabbed}) {
        WDialogLoad(id);
        EXPECT_EQ(test::layoutProblems(id), std::vector<std::string>{}) << "dialog " << id;
    }

    DialogResource bad;
    bad.id = 901;
    bad.caption = "Crowded";
    bad.width = 200;
    bad.height = 100;
    // The label at x 10 runs into the real field at x 60, and the button at (150, 80) goes past
    // the 200 by 100 dialog; problems are listed in that order.
    bad.controls = {KitControl(10, CtlLabel, "A long caption that runs on", 10, 10),
                    KitControl(11, CtlReal, "1.0", 60, 8, 80), KitControl(1, CtlPushButton, "OK", 150, 80)};
    KitRegisterDialog(bad);
    WDialogLoad(901);
    std::vector<std::string> problems = test::layoutProblems(901);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("overlaps real field 11"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("push button 1 \"OK\" reaches outside"), std::string::npos) << problems[1];
    // Hidden controls are left out of overlap checks, so only the button problem remains.
    WDialogFieldState(11, FieldHidden);
    EXPECT_EQ(test::layoutProblems(901).size(), 1u) << "hidden controls may share a place";
}

TEST(KitDialog, ControlsWithoutPositionsAreLaidOutByTheKit) {
    DialogResource d;
    d.id = 902;
    d.caption = "Get Integer";
    // A spin with no position, limited to 0 to 9999; the kit places all four controls without any
    // reported overlap.
    DialogControl spin = KitControl(1167, CtlInteger, "0");
    spin.min = 0;
    spin.max = 9999;
    d.controls = {KitControl(1117, CtlLabel, "Which data section?"), spin, KitControl(1, CtlPushButton, "OK"),
                  KitControl(2, CtlPushButton, "Cancel")};
    KitRegisterDialog(d);
    WDialogLoad(902);
    EXPECT_EQ(test::layoutProblems(902), std::vector<std::string>{});
    test::answerDialog(902, 1, {test::typed(1167, "3")});
    WDialogShow(-1, -1, 0, DlgModal);
    int32_t n = 0;
    WDialogGetInteger(1167, n);
    EXPECT_EQ(n, 3);
}

// A dialog that asks yes or no and has no OK (as the question to save
// changes) takes Enter as Yes.
TEST(KitDialogKeys, EnterIsYesWhereThereIsNoOk) {
    DialogResource d;
    d.id = 127;
    d.caption = "Save Changes Dialog";
    d.controls = {KitControl(0, CtlLabel, "Save Changes To", 12, 12),
                  KitControl(6, CtlPushButton, "&Yes", 12, 76), KitControl(7, CtlPushButton, "&No", 112, 76),
                  KitControl(2, CtlPushButton, "&Cancel", 212, 76)};
    KitRegisterDialog(d);
    // Push-button messages are switched on so that the Enter key's press can be collected from the
    // queue.
    KitMessageEnable(MsgPushButton, true);
    WDialogLoad(127);
    WDialogShow(-1, -1, 0, DlgSemiModeless);
    drainAll();
    // With no button 1, Enter presses Yes (6) alone, and neither No nor Cancel.
    ASSERT_TRUE(test::pressKey(127, test::KeyEnter));
    std::vector<int32_t> pressed;
    for (const Taken& t : drainAll())
        if (t.type == MsgPushButton) pressed.push_back(t.msg.value1);
    EXPECT_EQ(pressed, std::vector<int32_t>{6});
    WDialogUnload(127);
}
