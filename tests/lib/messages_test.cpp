/*
 * Exercises the library's message boxes, its cancel poll and its date and modulus helpers. No real
 * window is involved: kit::test::answerMessageBox queues the button a box will return, prompts()
 * records every box shown, and postMessage feeds the queue that LKILL polls. Because a box returns
 * only with an answer, each test queues that answer before showing the box. reset_messages runs
 * before and after every test, so a case does not inherit what an earlier one left behind.
 */
#include "lib/messages.h"

#include "kit/kit_dialogs.h"
#include "kit/kit_queue.h"
#include "kit/kit_test.h"
#include "tests/kitbase/windowless.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

using namespace qv;

namespace {

// Every box these tests show is expected to carry this caption. Without a window, the same caption
// followed by ": " prefixes each line written to standard error.
const char* kCaption = "Tessaron Library Message";

class Messages : public ::testing::Test {
protected:
    void SetUp() override { reset_messages(); }
    void TearDown() override { reset_messages(); }

    // Only value1 is filled in. For MsgPushButton it is the button id, and 2 is the one the tests
    // treat as the Cancel button of a progress dialog. For MsgCommand it is the command id.
    static void post(integer type, integer value1 = 0) {
        kit::Message m;
        m.value1 = value1;
        kit::test::postMessage(type, m);
    }
    // Requires at least one recorded prompt, because back() of an empty vector is undefined.
    static const kit::test::Prompt& lastPrompt() { return kit::test::prompts().back(); }
};

}  // namespace

TEST_F(Messages, InformationAndWarningBoxesCarryTheLibraryCaption) {
    struct Case {
        void (*show)(std::string_view);
        const char* text;
        int32_t icon;
    };
    const Case cases[] = {
        {WINMSG, "CANNOT FIND FILE: SITE4.QVR", kit::IconInformation},
        {WINMSG, "", kit::IconInformation},  // an empty text still shows the box
        {WINWRN, "READ ERROR OR END OF FILE AT BYTE      340 DATAHEAD", kit::IconWarning},
    };
    for (const Case& c : cases) {
        // Button 1 is OK, the only button of an MbOk box, and the answer must be queued before the
        // box is shown.
        kit::test::answerMessageBox(1);
        c.show(c.text);
        ASSERT_FALSE(kit::test::prompts().empty());
        const auto& p = lastPrompt();
        EXPECT_EQ(p.kind, kit::test::Prompt::MessageBox);
        EXPECT_EQ(p.caption, kCaption);
        // The exact length confirms that the caption has no padding or terminator appended.
        EXPECT_EQ(p.caption.size(), 24u);
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(p.icon, c.icon);
        EXPECT_EQ(p.buttons, kit::MbOk);
        EXPECT_EQ(p.defaultButton, 1);
    }
}

TEST_F(Messages, TextKeepsTrailingBlanksAndLineBreaks) {
    kit::test::answerMessageBox(1);
    WINMSG("CANNOT OPEN FILE: A.QVR\r\nFILE IS READ-ONLY!   ");
    EXPECT_EQ(lastPrompt().text, "CANNOT OPEN FILE: A.QVR\r\nFILE IS READ-ONLY!   ");
}

TEST_F(Messages, QuestionDefaultFollowsTheAnswerOnEntryAndYesIsTrue) {
    struct Case {
        bool before;
        int32_t exit;
        int32_t defaultButton;
        bool after;
    };
    // The default button follows the logical on entry: true preselects Yes (1) and false
    // preselects No (2). The value on exit depends only on the button pressed. For example,
    // before=false with ExitYes gives default 2 and answer true.
    const Case cases[] = {
        {true, kit::ExitYes, 1, true},
        {true, kit::ExitNo, 1, false},
        {false, kit::ExitYes, 2, true},
        {false, kit::ExitNo, 2, false},
    };
    for (const Case& c : cases) {
        logical answer = c.before;
        kit::test::answerMessageBox(c.exit);
        WINQUE("Overwrite the model?", answer);
        EXPECT_EQ(bool(answer), c.after);
        EXPECT_EQ(lastPrompt().defaultButton, c.defaultButton);
        EXPECT_EQ(lastPrompt().buttons, kit::MbYesNo);
        EXPECT_EQ(lastPrompt().icon, kit::IconQuestion);
        EXPECT_EQ(lastPrompt().caption, kCaption);
    }
}

TEST_F(Messages, WarningQuestionAndOkCancelBox) {
    logical answer = false;
    kit::test::answerMessageBox(kit::ExitYes);
    WINANS("Delete all points?", answer);
    EXPECT_TRUE(answer);
    EXPECT_EQ(lastPrompt().icon, kit::IconWarning);
    EXPECT_EQ(lastPrompt().buttons, kit::MbYesNo);
    // Unlike WINQUE, WINANS preselects no button.
    EXPECT_EQ(lastPrompt().defaultButton, 0);
    kit::test::answerMessageBox(kit::ExitNo);
    WINANS("Delete all points?", answer);
    EXPECT_FALSE(answer);

    logical ok = false;
    kit::test::answerMessageBox(1);  // OK
    WINMSGC("Continue?", ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(lastPrompt().buttons, kit::MbOkCancel);
    EXPECT_EQ(lastPrompt().icon, kit::IconInformation);
    kit::test::answerMessageBox(2);  // Cancel
    WINMSGC("Continue?", ok);
    EXPECT_FALSE(ok);
}

TEST_F(Messages, SaveQuestionYesNoCancel) {
    struct Case {
        int32_t exit;
        bool saveBefore, save, cancel;
    };
    // Exit 1 is Yes and sets save; 2 is No and clears it; 3 is Cancel and raises cancel. Cancel
    // leaves save unchanged, and the two Cancel rows, starting from true and from false, prove
    // that.
    const Case cases[] = {
        {1, false, true, false},  // Yes
        {2, true, false, false},  // No
        {3, true, true, true},    // Cancel: SAVE untouched
        {3, false, false, true},
    };
    for (const Case& c : cases) {
        // cancel starts as the opposite of its expected value, so a call that never writes it
        // fails the check.
        logical save = c.saveBefore, cancel = !c.cancel;
        kit::test::answerMessageBox(c.exit);
        SAVEFILEDLG("Save Changes To Default Data", save, cancel);
        EXPECT_EQ(bool(save), c.save) << "exit " << c.exit;
        EXPECT_EQ(bool(cancel), c.cancel) << "exit " << c.exit;
    }
    EXPECT_EQ(lastPrompt().buttons, kit::MbYesNoCancel);
    EXPECT_EQ(lastPrompt().text, "Save Changes To Default Data");
}

// A question waits for the user's answer, so only the window's thread may ask
// it; asked on another thread it fails and answers as the cautious choice
// (Cancel, No, nothing saved) without taking the answer queued for the window.
TEST_F(Messages, QuestionsOffTheWindowsThreadFailAndAnswerCancelOrNo) {
    struct Case {
        const char* name;
        std::function<void()> ask;
        std::function<bool()> cautious;
    };
    logical ok = true, answer = true, save = true, cancel = false;
    // The lambdas capture these flags by reference. The starting values are the opposite of the
    // cautious answer, except save, which must stay true.
    const Case cases[] = {
        {"WINMSGC", [&] { WINMSGC("Iterate again?", ok); }, [&] { return !ok; }},
        {"WINQUE", [&] { WINQUE("Overwrite the model?", answer); }, [&] { return !answer; }},
        {"WINANS", [&] { WINANS("Discard the smooth model?", answer); }, [&] { return !answer; }},
        {"SAVEFILEDLG", [&] { SAVEFILEDLG("Save changes to SITE7?", save, cancel); },
         [&] { return cancel && save; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case re-arms the flags, so cautious() sees only what this call wrote.
        ok = answer = save = true;
        cancel = false;
        kit::test::answerMessageBox(1);
        // The call runs on a worker thread, and its gtest failure is caught only if it mentions
        // "off the window's thread".
        EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(std::thread(c.ask).join(), "off the window's thread");
        EXPECT_TRUE(c.cautious());
        // The queued answer is still pending, which shows the refused call did not consume it;
        // reset then clears it for the next case.
        EXPECT_EQ(kit::test::pendingAnswers(), 1u);
        kit::test::reset();
    }
}

// A box that only informs can wait: under a MESSAGEHOLD its text is kept for
// the window's thread; without one it fails as a question does.
TEST_F(Messages, InformationOffTheWindowsThreadIsHeldOrFails) {
    std::vector<std::string> held;
    std::thread([&] {
        // The hold lives only inside the worker lambda, so its texts are copied out before it is
        // destroyed.
        MESSAGEHOLD hold;
        WINMSG("POINT 3 CANNOT BE COMPUTED");
        WINWRN("POINT 3 CANNOT BE COMPUTED");
        held = hold.TEXTS;
    }).join();
    EXPECT_EQ(held, std::vector<std::string>(2, "POINT 3 CANNOT BE COMPUTED"));
    EXPECT_TRUE(kit::test::prompts().empty());
    // A second thread has no MESSAGEHOLD, so the same warning fails instead of being kept.
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(std::thread([] { WINWRN("POINT 3 CANNOT BE COMPUTED"); }).join(),
                                           "off the window's thread");
    EXPECT_TRUE(kit::test::prompts().empty());
}

// A program of the computation alone has no window: each box's text goes to
// standard error (its line breaks as line breaks), a question gets the
// cautious answer, and the poll takes no message from a queue it does not
// have.
TEST_F(Messages, WithoutAWindowTextsGoToStandardErrorAndQuestionsGetTheCautiousAnswer) {
    struct Case {
        const char* name;
        std::function<void()> ask;
        const char* said;
        std::function<bool()> cautious;
    };
    logical ok = true, answer = true, save = true, cancel = false;
    const Case cases[] = {
        {"WINMSG", [] { WINMSG("CANNOT FIND FILE: SITE4.QVR"); }, "CANNOT FIND FILE: SITE4.QVR", [] { return true; }},
        {"WINWRN", [] { WINWRN("READ ERROR\r\nWHILE READING DATAHEAD"); }, "READ ERROR\nWHILE READING DATAHEAD",
         [] { return true; }},
        {"WINMSGC", [&] { WINMSGC("Iterate again?", ok); }, "Iterate again?", [&] { return !ok; }},
        {"WINQUE", [&] { WINQUE("Overwrite the model?", answer); }, "Overwrite the model?", [&] { return !answer; }},
        {"WINANS", [&] { WINANS("Discard the smooth model?", answer); }, "Discard the smooth model?",
         [&] { return !answer; }},
        {"SAVEFILEDLG", [&] { SAVEFILEDLG("Save changes to SITE7?", save, cancel); }, "Save changes to SITE7?",
         [&] { return cancel && save; }},
    };
    // Created once before the loop and destroyed by hand afterwards, so the queue checks below can
    // compare polling with and without a window.
    auto windowless = std::make_unique<Windowless>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ok = answer = save = true;
        cancel = false;
        ::testing::internal::CaptureStderr();
        c.ask();
        const std::string said = ::testing::internal::GetCapturedStderr();
        // A CR LF pair in the text comes out as a single "\n", as the WINWRN case shows, and one
        // newline ends each message.
        EXPECT_EQ(said, std::string(kCaption) + ": " + c.said + "\n");
        EXPECT_TRUE(c.cautious());
    }
    // While windowless, the poll ignores the queue: the Cancel button stays queued and the flag
    // stays down. Once the window is gone, the next poll takes it.
    post(kit::MsgPushButton, 2);
    EXPECT_FALSE(LKILL(0)) << "no window, no Cancel";
    EXPECT_EQ(kit::test::queuedMessages(), 1u);
    windowless.reset();
    EXPECT_TRUE(kit::test::prompts().empty());
    EXPECT_TRUE(LKILL(0)) << "the kit's queue once more";
}

TEST_F(Messages, ResetClearsTheFlagAndLeavesThePushButtonQueued) {
    post(kit::MsgPushButton, 2);
    // A non-zero argument only resets: it lowers the flag and leaves the queued button for the
    // following LKILL(0).
    EXPECT_FALSE(LKILL(1));
    EXPECT_FALSE(bool(LKILLFLAG));
    EXPECT_EQ(kit::test::queuedMessages(), 1u);
    EXPECT_TRUE(LKILL(0));
    EXPECT_EQ(kit::test::queuedMessages(), 0u);
}

// Once a Cancel push button raises the flag, it stays up through an empty queue and through other
// messages until an LKILL with a non-zero argument.
TEST_F(Messages, FlagSticksUntilReset) {
    post(kit::MsgPushButton, 2);
    EXPECT_TRUE(LKILL(0));
    EXPECT_TRUE(LKILL(0)) << "queue empty, flag still up";
    post(kit::MsgExpose);
    EXPECT_TRUE(LKILL(0));
    EXPECT_FALSE(LKILL(-1)) << "any non-zero argument resets";
    EXPECT_FALSE(LKILL(0));
}

TEST_F(Messages, EmptyQueueAndOtherMessagesLeaveTheFlagDown) {
    EXPECT_FALSE(LKILL(0));
    post(kit::MsgCommand, 40028);
    post(kit::MsgExpose);
    post(kit::MsgMouseDown, 1);
    // One message is taken per poll and discarded, so three posts need three polls to empty the
    // queue.
    EXPECT_FALSE(LKILL(0));
    EXPECT_FALSE(LKILL(0));
    EXPECT_FALSE(LKILL(0));
    EXPECT_EQ(kit::test::queuedMessages(), 0u) << "each poll drops what it takes";
    EXPECT_FALSE(LKILL(0));
}

TEST_F(Messages, PushButtonArrivingDuringAComputationStopsItAtTheNextPoll) {
    // A computation polls after each step; window traffic arrives first, then
    // the Cancel button of its progress dialog.
    LKILL(1);
    int steps = 0;
    for (int step = 1; step <= 50; ++step) {
        ++steps;
        if (step == 3) post(kit::MsgExpose);
        if (step == 4) post(kit::MsgMouseDown, 1);
        if (step == 7) post(kit::MsgPushButton, 2);
        if (LKILL(0)) break;
    }
    // The button posted at step 7 is seen by that same step's poll, so the loop stops after
    // exactly 7 steps. The expose at step 3 and the mouse-down at step 4 did not stop it.
    EXPECT_EQ(steps, 7);
    EXPECT_TRUE(bool(LKILLFLAG));
}

TEST_F(Messages, PollHandsBackWhatItTook) {
    integer type = 0;
    kit::Message m;
    m.value1 = 99;
    // With an empty queue, the type comes back as MsgNone.
    EXPECT_FALSE(LKILLMSG(0, type, m));
    EXPECT_EQ(type, kit::MsgNone);

    post(kit::MsgCommand, 40009);
    EXPECT_FALSE(LKILLMSG(0, type, m));
    EXPECT_EQ(type, kit::MsgCommand);
    EXPECT_EQ(m.value1, 40009);

    post(kit::MsgPushButton, 2);
    EXPECT_TRUE(LKILLMSG(0, type, m));
    EXPECT_EQ(type, kit::MsgPushButton);
    EXPECT_EQ(m.value1, 2);

    // A reset touches neither the type nor the record.
    type = 55;
    m.value1 = 66;
    // With a reset argument, both outputs keep their sentinel values 55 and 66.
    EXPECT_FALSE(LKILLMSG(1, type, m));
    EXPECT_EQ(type, 55);
    EXPECT_EQ(m.value1, 66);
    EXPECT_FALSE(LQUIT());
}

TEST_F(Messages, PackedDates) {
    // Arguments are year, month and day, packed as yyyymmdd. Two-digit years 70 to 99 fall in the
    // 1900s and 0 to 69 in the 2000s, so 69 gives 2069 and 70 gives 1970. Other years are used as
    // written: 100 packs to 100*10000 + 101 = 1000101.
    EXPECT_EQ(MONTHDAYYEARIN(69, 12, 31), 20691231);
    EXPECT_EQ(MONTHDAYYEARIN(70, 1, 2), 19700102);
    EXPECT_EQ(MONTHDAYYEARIN(99, 7, 4), 19990704);
    EXPECT_EQ(MONTHDAYYEARIN(0, 3, 1), 20000301);
    EXPECT_EQ(MONTHDAYYEARIN(1987, 11, 5), 19871105);
    EXPECT_EQ(MONTHDAYYEARIN(100, 1, 1), 1000101) << "three digits are taken as written";
    integer y, m, d;
    MONTHDAYYEAROUT(19871105, y, m, d);
    EXPECT_EQ(y, 1987);
    EXPECT_EQ(m, 11);
    EXPECT_EQ(d, 5);
}

TEST_F(Messages, DayOfYearWithEveryFourthYearLeap) {
    EXPECT_EQ(IDAYOFYEAR(2000, 3, 1), 61);
    // Every fourth year is a leap year, including 1900, so 1 March 1900 is 31 + 29 + 1 = 61.
    EXPECT_EQ(IDAYOFYEAR(1900, 3, 1), 61);
    EXPECT_EQ(IDAYOFYEAR(2001, 3, 1), 60);
    EXPECT_EQ(IDAYOFYEAR(2001, 1, 1), 1);
    EXPECT_EQ(IDAYOFYEAR(2004, 2, 29), 60);
    EXPECT_EQ(IDAYOFYEAR(2003, 12, 31), 365);
    EXPECT_EQ(IDAYOFYEAR(2004, 12, 31), 366);
}

TEST_F(Messages, DaysBetweenYears) {
    // This counts days from 1 January of the second year to 1 January of the first. It is 0 when
    // the first is not later: 1985 against 1990 gives 0.
    EXPECT_EQ(IDAYSSINCE(1990, 1990), 0);
    EXPECT_EQ(IDAYSSINCE(1985, 1990), 0);
    EXPECT_EQ(IDAYSSINCE(1991, 1990), 365);
    EXPECT_EQ(IDAYSSINCE(1993, 1992), 366);
    EXPECT_EQ(IDAYSSINCE(2000, 1990), 3652);  // 1992 and 1996 are leap years
    EXPECT_EQ(IDAYSSINCE(0, 1990), 3652) << "two-digit year 00 is 2000";
    // 95 means 1995: 5*365 + 1 for 1992 = 1826.
    EXPECT_EQ(IDAYSSINCE(95, 1990), 1826);
    // 1970-01-01 to 2000-01-01: 30 years, 7 leap years (72..96), as the calendar has it.
    EXPECT_EQ(IDAYSSINCE(2000, 1970), 10957);
}

TEST_F(Messages, SecondsSinceEpochs) {
    EXPECT_FLOAT_EQ(TIMESINCE1990(19900101, 0), 0.0f);
    // The time is packed as hhmmss, so 10203 is 1 h 2 min 3 s.
    EXPECT_FLOAT_EQ(TIMESINCE1990(19900102, 10203), 86400.0f + 3600 + 120 + 3);
    EXPECT_FLOAT_EQ(TIMESINCE1970(19700101, 0), 0.0f);
    // 2000-01-01 00:00:00 is 946684800 s after 1970-01-01 (the Unix time of that date).
    EXPECT_FLOAT_EQ(TIMESINCE1970(20000101, 0), 946684800.0f);
    EXPECT_FLOAT_EQ(TIMESINCE1990(900101, 120000), 43200.0f) << "two-digit year in the date";
}

TEST_F(Messages, NoMoreThan) {
    struct Case {
        integer i, m, expected;
    };
    // Values above m are reduced by m until they lie in 1..m: 10 gives 1 and 100 with 7 gives 100
    // - 14*7 = 2. Values at or below m, negatives included, are returned unchanged.
    const Case cases[] = {
        {10, 3, 1}, {6, 3, 3}, {3, 3, 3}, {2, 3, 2}, {-4, 3, -4}, {7, 1, 1}, {100, 7, 2},
        {5, 0, 5},   // no modulus: returned as is rather than looping for ever
        {5, -2, 5},
    };
    for (const Case& c : cases) EXPECT_EQ(NOMORETHAN(c.i, c.m), c.expected) << c.i << " " << c.m;
}

TEST_F(Messages, LargeYearsDoNotOverflow) {
    EXPECT_GT(IDAYSSINCE(214748, 1990), 0);
    // The result does not overflow: it stops at the largest 32-bit integer.
    EXPECT_EQ(IDAYSSINCE(2147483647, 0), 2147483647) << "capped";
}
