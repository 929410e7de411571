#include "kit/kit_app.h"
#include "kit/kit_queue.h"
#include "kit/kit_resdialog.h"
#include "kit/kit_test.h"

#include <QTimer>
#include <chrono>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/kit/sample_resources.h"

using namespace kit;

namespace {

Message at(int32_t win, int32_t v1, int32_t x = 0, int32_t y = 0, int32_t time = 0) {
    Message m;
    m.win = win;
    m.value1 = v1;
    m.x = x;
    m.y = y;
    m.time = time;
    return m;
}

struct QueueTaken {
    int32_t type;
    Message msg;
};

QueueTaken waitOne() {
    QueueTaken t{0, {}};
    KitMessageWait(t.type, t.msg);
    return t;
}

QueueTaken peekOne() {
    QueueTaken t{0, at(77, 77)};
    KitMessagePeek(t.type, t.msg);
    return t;
}

}  // namespace

TEST(KitQueue, PeekOnEmptyQueueReportsNoneAndLeavesRecord) {
    QueueTaken t = peekOne();
    EXPECT_EQ(t.type, MsgNone);
    EXPECT_EQ(t.msg.win, 77);
    EXPECT_EQ(t.msg.value1, 77);
}

TEST(KitQueue, MessagesComeOutInOrderAndPeekRemovesThem) {
    test::postMessage(MsgCommand, at(0, 40028));
    test::postMessage(MsgPushButton, at(0, 2));
    QueueTaken a = peekOne();
    EXPECT_EQ(a.type, MsgCommand);
    EXPECT_EQ(a.msg.value1, 40028);
    QueueTaken b = waitOne();
    EXPECT_EQ(b.type, MsgPushButton);
    EXPECT_EQ(b.msg.value1, 2);
    EXPECT_EQ(test::queuedMessages(), 0u);
    EXPECT_EQ(peekOne().type, MsgNone);
}

TEST(KitQueue, DefaultEnablesLeaveMouseUpMoveAndFieldChangeOff) {
    for (int32_t type : {MsgMouseUp, MsgMouseMove, MsgFieldChanged}) EXPECT_FALSE(KitMessageEnabled(type)) << type;
    for (int32_t type : {MsgCommand, MsgPushButton, MsgMouseDown, MsgExpose, MsgResize, MsgCloseRequest})
        EXPECT_TRUE(KitMessageEnabled(type)) << type;
}

TEST(KitQueue, WaitSkipsTypesThatAreSwitchedOff) {
    test::postMessage(MsgMouseMove, at(0, 0, 10, 20));  // off: never queued
    test::postMessage(MsgMouseUp, at(0, 1));            // off
    test::postMessage(MsgCommand, at(0, 40009));
    EXPECT_EQ(test::queuedMessages(), 1u);
    EXPECT_EQ(waitOne().type, MsgCommand);

    KitMessageEnable(MsgMouseMove, true);
    test::postMessage(MsgMouseMove, at(0, 0, 10, 20));
    test::postMessage(MsgExpose, at(0, 0));
    QueueTaken move = waitOne();
    EXPECT_EQ(move.type, MsgMouseMove);
    EXPECT_EQ(move.msg.x, 10);
    EXPECT_EQ(move.msg.y, 20);
    EXPECT_EQ(waitOne().type, MsgExpose);

    // A type switched off while its message waits: the message is dropped.
    test::postMessage(MsgMouseMove, at(0, 0, 30, 40));
    test::postMessage(MsgCommand, at(0, 40020));
    KitMessageEnable(MsgMouseMove, false);
    QueueTaken next = waitOne();
    EXPECT_EQ(next.type, MsgCommand);
    EXPECT_EQ(next.msg.value1, 40020);
    EXPECT_EQ(test::queuedMessages(), 0u);
}

// A computation peeks after every step, and Qt's events are not handled at
// every peek; what Qt still holds (here a press that a timer posts as soon as
// Qt runs) reaches one of the next peeks all the same.
TEST(KitQueue, PeeksInAComputationStillTakeWhatQtDelivers) {
    for (int round = 0; round < 3; ++round) {
        QTimer::singleShot(0, [] { KitPostMessage(MsgPushButton, at(0, 2)); });
        QueueTaken t{MsgNone, {}};
        long peeks = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (t.type == MsgNone && std::chrono::steady_clock::now() < giveUp) {
            t = peekOne();
            ++peeks;
        }
        EXPECT_EQ(t.type, MsgPushButton) << "round " << round << " after " << peeks << " peeks";
        EXPECT_EQ(t.msg.value1, 2);
    }
}

TEST(KitQueue, WaitWithNothingToWaitForFailsInsteadOfHanging) {
    int32_t type = 0;
    Message m;
    EXPECT_NONFATAL_FAILURE(KitMessageWait(type, m), "no message is queued");
    // The caller's loop is ended as by a close request.
    EXPECT_EQ(type, MsgCloseRequest);
    EXPECT_EQ(m.win, 0);
}

namespace {

// The loop of a dialog shown semi-modeless, as the program runs one: it ends
// on the dialog's Cancel (button 2) and on nothing else, not even a close
// request. INNER runs before its first wait, as a dialog opened from it runs
// its own loop. The waits it took; at most 20, where the loop would never end.
int dialogLoop(int32_t dialog, const std::function<void()>& INNER, std::vector<int32_t>& ended) {
    WDialogSelect(dialog);
    WDialogShow(-1, -1, 0, DlgSemiModeless);
    if (INNER) INNER();
    int waits = 0;
    while (waits < 20) {
        QueueTaken t = waitOne();
        ++waits;
        if (t.type == MsgPushButton && t.msg.value1 == 2 && t.msg.value3 == dialog) break;
    }
    WDialogSelect(dialog);
    WDialogHide();
    ended.push_back(dialog);
    return waits;
}

}  // namespace

// A test that leaves a dialog's loop waiting for what no message and no
// scripted step can give fails, and must not hang: the first such wait fails
// the test once and cancels the dialog that waits, the one shown last; the
// loop of the dialog it was opened from ends on its next wait, without a
// second failure.
TEST(KitQueue, AFailedTestEndsTheLoopsOfTheDialogsThatWait) {
    samples::registerNumberPrompt();
    samples::registerProgressDialog();
    WDialogLoad(samples::kNumber);
    WDialogLoad(samples::kProgress);
    std::vector<int32_t> ended;
    int outer = 0, inner = 0;
    EXPECT_NONFATAL_FAILURE(
        outer = dialogLoop(samples::kNumber, [&] { inner = dialogLoop(samples::kProgress, {}, ended); }, ended),
        "none can arrive; dialog " + std::to_string(samples::kProgress) + " is cancelled");
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(outer, 1);
    EXPECT_EQ(ended, (std::vector<int32_t>{samples::kProgress, samples::kNumber}));

    // A later stretch of waits that nothing answers, after the user acted
    // again, is a failure of its own.
    test::whenIdle({[] {}});
    EXPECT_NONFATAL_FAILURE(outer = dialogLoop(samples::kNumber, {}, ended), "none can arrive");
    EXPECT_EQ(outer, 1);
}

TEST(KitQueue, ConsecutiveMovesOfOneWindowCollapseToTheLatest) {
    KitMessageEnable(MsgMouseMove, true);
    test::postMessage(MsgMouseMove, at(0, 0, 1, 1));
    test::postMessage(MsgMouseMove, at(0, 0, 2, 2));
    test::postMessage(MsgMouseMove, at(3, 0, 5, 5));  // another window keeps its own
    test::postMessage(MsgMouseMove, at(3, 0, 6, 6));
    test::postMessage(MsgMouseDown, at(0, 1, 7, 7));
    test::postMessage(MsgMouseMove, at(0, 1, 8, 8));  // a move after a press stays separate
    ASSERT_EQ(test::queuedMessages(), 4u);
    QueueTaken a = waitOne(), b = waitOne(), c = waitOne(), d = waitOne();
    EXPECT_EQ(a.msg.x, 2);
    EXPECT_EQ(b.msg.win, 3);
    EXPECT_EQ(b.msg.x, 6);
    EXPECT_EQ(c.type, MsgMouseDown);
    EXPECT_EQ(d.msg.x, 8);
}

TEST(KitQueue, InjectedTimesAreKeptAndPostedOnesComeFromTheClock) {
    test::postMessage(MsgMouseDown, at(0, 1, 0, 0, 1234));
    EXPECT_EQ(waitOne().msg.time, 1234);
    int64_t before = KitTimerMs();
    KitPostMessage(MsgMouseDown, at(0, 1, 0, 0, -5));
    int64_t after = KitTimerMs();
    QueueTaken t = waitOne();
    EXPECT_GE(t.msg.time, before);
    EXPECT_LE(t.msg.time, after);
}

TEST(KitQueue, ClockNeverRunsBackwards) {
    int64_t a = KitTimerMs();
    double s = KitTimerSeconds();
    int64_t b = KitTimerMs();
    EXPECT_LE(a, b);
    EXPECT_GE(s * 1000.0, double(a) - 1.0);
}
