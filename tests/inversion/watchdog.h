// A watchdog for the tests of threads that wait for one another. A wake-up
// that is lost (a count lowered and its waiter told without the lock the
// waiter checks it under) leaves a thread asleep for good, and the test
// program with it, silently until CTest's time runs out. Under a watchdog a
// wait that has not ended within its time ends the program at once, with a
// report of the test and of what it waited for, and always before CTest's
// own limit on the program would (QV_TEST_TIMEOUT, tests/CMakeLists.txt).
//
// While it lives the program's pools and batches side by side wait as it
// tells them (PARKWATCH, forward/batch_pool.h): a thread that slept and finds
// what it waits for come without a wake-up ends the program, naming the
// wait; and for the tests of the threads themselves every wait sleeps at
// once, a thread about to sleep pauses with the lock it looks under held
// (what comes meanwhile came without that lock, and ends the program), a
// parked thread says its body has returned only a moment after its opener
// began to close, and a pool's OPEN returns once every seat it offered is
// taken. So a wake-up given without the lock, or not at all, on either side
// of a pool fails the test that waits on it, where the pools' quick looks and
// the threads that share the work hid it. Every test of a program that reads
// this header runs under one (WATCHEVERYTEST), without the pauses.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "forward/batch_pool.h"

namespace qvtest {

// How the pools wait under a watchdog.
struct PoolWaits {
    // How long a thread about to sleep pauses with the lock held, long
    // enough that the thread it waits for acts meanwhile (a split's share, a
    // body's end); and how long a parked thread waits after its body before
    // it says so, for its opener to be asleep then. 0: the threads neither
    // pause nor wait, and only a wake-up that never came is looked for.
    std::chrono::microseconds pause = std::chrono::microseconds(200);
    std::chrono::microseconds dawdle = std::chrono::microseconds(50);
    // The pools look awhile before they sleep, as the program's do; an
    // opening returns at once and its CLOSE withdraws the seats not taken
    // (for the tests of the look and of the withdrawal themselves).
    bool look = false;
    bool withdraw = false;
};

// When the test program started, for CTest's limit on it.
inline const std::chrono::steady_clock::time_point PROGRAMSTART = std::chrono::steady_clock::now();

// Watches the scope it lives in: unless it ends within LIMIT, the program
// writes "<test>: <what>" to standard error, with what REPORT says of the
// state the wait is in, and ends failing. WHAT names the wait and can be
// changed as the scope moves from one wait to the next (WAITING).
class Watchdog {
public:
    explicit Watchdog(std::string what, std::chrono::milliseconds limit = std::chrono::seconds(10),
                      std::function<std::string()> report = {}, PoolWaits waits = {})
        : what_(std::move(what)), report_(std::move(report)), limit_(limit) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        test_ = info ? std::string(info->test_suite_name()) + "." + info->name() : "a test";
        {
            const std::lock_guard<std::mutex> lock(watched());
            outer_ = current();
            current() = this;
            // CTest ends the program without a word at its limit: the
            // watchdog speaks first, one inside another (which names the
            // wait) a second before the other.
            if (const char* t = std::getenv("QV_TEST_TIMEOUT"); t && std::atoi(t) > 0) {
                ctest_ = std::chrono::seconds(std::atoi(t));
                const std::chrono::seconds outermost(outer_ ? 0 : 1);
                deadline_ = PROGRAMSTART + ctest_ - CTESTMARGIN + outermost;
            }
            qv::PARKWATCHREC& w = qv::PARKWATCH;
            saved_ = {w.LOST.load(), w.PAUSE.load(), w.DAWDLE.load(), w.ATONCE.load(), w.EVERYSEAT.load()};
            w.PAUSE = waits.pause;
            w.DAWDLE = waits.dawdle;
            w.ATONCE = !waits.look;
            w.EVERYSEAT = !waits.withdraw;
            w.LOST = lost;
        }
        dog_ = std::thread([this] { watch(); });
    }
    ~Watchdog() {
        {
            const std::lock_guard<std::mutex> lock(mu_);
            over_ = true;
        }
        cv_.notify_all();
        dog_.join();
        const std::lock_guard<std::mutex> lock(watched());
        qv::PARKWATCHREC& w = qv::PARKWATCH;
        w.LOST = saved_.lost;
        w.PAUSE = saved_.pause;
        w.DAWDLE = saved_.dawdle;
        w.ATONCE = saved_.atonce;
        w.EVERYSEAT = saved_.everyseat;
        current() = outer_;
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // Names the wait the scope is in now, and gives it the whole limit again.
    void waiting(std::string what) {
        const std::lock_guard<std::mutex> lock(mu_);
        what_ = std::move(what);
        since_ = std::chrono::steady_clock::now();
        cv_.notify_all();
    }

private:
    // How long before CTest's limit the watchdog ends the program.
    static constexpr std::chrono::seconds CTESTMARGIN{10};

    // What the watchdog outside this one had the pools do.
    struct Saved {
        void (*lost)(const char*, const char*) = nullptr;
        std::chrono::microseconds pause{0}, dawdle{0};
        bool atonce = false, everyseat = false;
    };

    // The innermost watchdog alive, under the lock WATCHED.
    static std::mutex& watched() {
        static std::mutex m;
        return m;
    }
    static Watchdog*& current() {
        static Watchdog* w = nullptr;
        return w;
    }

    // Ends the program failing with REPORT; a second report meanwhile (the
    // test's watchdog and the program's both at CTest's limit) waits for the
    // end, so the first is told alone.
    [[noreturn]] static void end(const std::string& report) {
        static std::mutex once;
        once.lock();
        std::fputs(report.c_str(), stderr);
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(EXIT_FAILURE);
    }

    // A wait of a pool or batch found its wake-up lost.
    static void lost(const char* wait, const char* found) {
        std::string where = "a test";
        {
            const std::lock_guard<std::mutex> lock(watched());
            if (Watchdog* w = current()) {
                const std::lock_guard<std::mutex> own(w->mu_);
                where = w->test_ + ": " + w->what_;
            }
        }
        end("\n[ WATCHDOG ] " + where + ": a wake-up lost in " + wait + ": " + found + "\n");
    }

    void watch() {
        std::unique_lock<std::mutex> lock(mu_);
        for (;;) {
            const auto own = since_ + limit_;
            const auto until = deadline_ ? std::min(own, *deadline_) : own;
            if (cv_.wait_until(lock, until, [&] { return over_ || since_ + limit_ != own; })) {
                if (over_) return;
                continue;
            }
            const std::string state = report_ ? report_() : std::string();
            const auto now = std::chrono::steady_clock::now();
            const auto left = std::chrono::round<std::chrono::seconds>(PROGRAMSTART + ctest_ - now);
            const std::string ctest =
                until == own ? std::string()
                             : ", and CTest ends the program " + std::to_string(left.count()) +
                                   " s from now (its limit, " + std::to_string(ctest_.count()) + " s)";
            char after[32];
            std::snprintf(after, sizeof after, "%.1f", std::chrono::duration<double>(now - since_).count());
            end("\n[ WATCHDOG ] " + test_ + ": " + what_ + " has not ended after " + after + " s" + ctest +
                (state.empty() ? "" : ": " + state) + "\n");
        }
    }

    std::mutex mu_;
    std::condition_variable cv_;
    std::string test_;
    std::string what_;
    std::function<std::string()> report_;
    std::chrono::milliseconds limit_;
    std::chrono::seconds ctest_{0};
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
    bool over_ = false;
    Watchdog* outer_ = nullptr;
    Saved saved_;
    std::thread dog_;
};

// Watches every test of the program while it runs, for the whole of CTest's
// limit on the program, so that a test that hangs is named (and a wake-up
// that never came found) in whatever test it happens, not only in those of
// the threads, which watch closer with a watchdog of their own.
class WatchEveryTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        dog_ = std::make_unique<Watchdog>("the test", std::chrono::hours(24), std::function<std::string()>{},
                                          PoolWaits{.pause = {}, .dawdle = {}, .look = true, .withdraw = true});
    }
    void OnTestEnd(const ::testing::TestInfo&) override { dog_.reset(); }

    std::unique_ptr<Watchdog> dog_;
};

// Set as the program starts: every test is watched.
inline const bool WATCHEVERYTEST = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new WatchEveryTest);
    return true;
}();

}  // namespace qvtest
