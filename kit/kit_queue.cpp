#include "kit/kit_queue.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

#include "kit/kit_detail.h"
#include "kit/kit_test.h"

namespace kit {
namespace {

struct Queued {
    int32_t type;
    Message msg;
};

// The one queue of the program, the per-type switches, and when Qt's events
// were last processed (kit clock, ms; -1 never).
struct QueueState {
    std::deque<Queued> queue;
    bool enabled[16] = {};
    int64_t processed = -1;
    // Test mode: the waits in a row that nothing could answer.
    int stranded = 0;
    QueueState() { setDefaults(); }
    void setDefaults() {
        for (bool& e : enabled) e = true;
        enabled[MsgMouseUp] = false;
        enabled[MsgMouseMove] = false;
        enabled[MsgFieldChanged] = false;
        processed = -1;
        stranded = 0;
    }
};

QueueState g_queue;
QueueState& state() { return g_queue; }

bool isEnabled(int32_t type) {
    if (type < 0 || type >= 16) return false;
    return state().enabled[type];
}

void enqueue(int32_t type, const Message& m) {
    if (!isEnabled(type)) return;
    auto& q = state().queue;
    if ((type == MsgMouseMove || type == MsgResize) && !q.empty() && q.back().type == type &&
        q.back().msg.win == m.win) {
        q.back().msg = m;
        return;
    }
    q.push_back({type, m});
}

// Removes the oldest queued message of an enabled type, dropping on the way any
// of a type that has been switched off since it was queued.
bool takeOne(int32_t& type, Message& m) {
    auto& q = state().queue;
    while (!q.empty()) {
        Queued front = q.front();
        q.pop_front();
        if (!isEnabled(front.type)) continue;
        type = front.type;
        m = front.msg;
        return true;
    }
    return false;
}

}  // namespace

namespace detail {
void settleVectorRegisters() {
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    // Only the upper halves change, which baseline code never holds values in.
    if (__builtin_cpu_supports("avx")) __asm__ volatile("vzeroupper");
#endif
}
void noteEventsProcessed() { state().processed = KitTimerMs(); }
}  // namespace detail

namespace {

// A loop that still waits after this many Cancels in a row ignores them.
constexpr int MAXCANCELS = 100;

// Test mode: a wait that no message and no scripted step can answer. The
// test has failed (said once for each such run of waits), and it must not
// hang: its loop is ended as a user gives up, with the Cancel (button 2) of
// the dialog that waits. Without a dialog, the main window gets a close
// request. A loop that waits on after many of these would never end: the
// test program stops there.
void giveUp(int32_t& ITYPE, Message& MESSAGE) {
    const int32_t dialog = detail::waitingDialog();
    std::string what = "KitMessageWait: no message is queued and none can arrive";
    if (dialog != 0) what += "; dialog " + std::to_string(dialog) + " is cancelled to end its loop";
    if (state().stranded++ == 0) detail::fail(what);
    if (state().stranded > MAXCANCELS) {
        std::fprintf(stderr, "kit test failure: %s; its loop waits on after %d Cancels, stopping\n", what.c_str(),
                     MAXCANCELS);
        std::abort();
    }
    MESSAGE = Message{};
    MESSAGE.time = int32_t(KitTimerMs());
    if (dialog != 0) {
        ITYPE = MsgPushButton;
        MESSAGE.value1 = 2;
        MESSAGE.value3 = dialog;
    } else {
        ITYPE = MsgCloseRequest;
    }
}

bool takeAnswered(int32_t& ITYPE, Message& MESSAGE) {
    if (!takeOne(ITYPE, MESSAGE)) return false;
    state().stranded = 0;
    return true;
}

void waitOne(int32_t& ITYPE, Message& MESSAGE) {
    if (takeAnswered(ITYPE, MESSAGE)) return;
    if (test::enabled() || !detail::haveGui()) {
        // Nothing can arrive but what the event loop still holds: handle it, and
        // when still nothing is queued, end the caller's loop rather than wait
        // for ever.
        for (;;) {
            for (int pass = 0; pass < 3 && detail::haveGui(); ++pass) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
                detail::noteEventsProcessed();
                if (takeAnswered(ITYPE, MESSAGE)) return;
            }
            // A scripted user acts now; a step that queues nothing is followed
            // by the next one.
            if (!test::enabled() || !detail::runIdleStep()) break;
            state().stranded = 0;
            if (takeAnswered(ITYPE, MESSAGE)) return;
        }
        if (test::enabled()) return giveUp(ITYPE, MESSAGE);
        ITYPE = MsgCloseRequest;
        MESSAGE = Message{};
        MESSAGE.time = int32_t(KitTimerMs());
        return;
    }
    while (!takeOne(ITYPE, MESSAGE)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        detail::noteEventsProcessed();
    }
}

}  // namespace

void KitMessageWait(int32_t& ITYPE, Message& MESSAGE) {
    if (!detail::onWindowThread(__func__)) {
        ITYPE = MsgNone;
        return;
    }
    waitOne(ITYPE, MESSAGE);
    detail::settleVectorRegisters();
}

// The computations peek after every forward run, often thousands of times a
// second. Qt's events are handled at most once a display frame: a press of
// Cancel still stops the computation within a frame and a forward run, the
// plots redrawn meanwhile reach the screen at its own pace, and the peeks in
// between cost next to nothing.
constexpr int64_t PEEKINTERVALMS = 16;

void KitMessagePeek(int32_t& ITYPE, Message& MESSAGE) {
    if (!detail::onWindowThread(__func__)) {
        ITYPE = MsgNone;
        return;
    }
    const int64_t now = KitTimerMs();
    if (detail::haveGui() && (state().processed < 0 || now - state().processed >= PEEKINTERVALMS)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        detail::noteEventsProcessed();
        detail::settleVectorRegisters();
    }
    if (!takeOne(ITYPE, MESSAGE)) ITYPE = MsgNone;
}

void KitMessageEnable(int32_t type, bool on) {
    if (!detail::onWindowThread(__func__)) return;
    if (type < 0 || type >= 16) return;
    state().enabled[type] = on;
}

bool KitMessageEnabled(int32_t type) {
    if (!detail::onWindowThread(__func__)) return false;
    return isEnabled(type);
}

void KitPostMessage(int32_t type, const Message& message) {
    if (!detail::onWindowThread(__func__)) return;
    Message m = message;
    m.time = int32_t(KitTimerMs());
    enqueue(type, m);
}

namespace test {
void postMessage(int32_t type, const Message& message) { enqueue(type, message); }
std::size_t queuedMessages() { return state().queue.size(); }
}  // namespace test

namespace detail {
void resetQueue() {
    state().queue.clear();
    state().setDefaults();
}
}  // namespace detail

}  // namespace kit
