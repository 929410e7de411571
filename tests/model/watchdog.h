// A watchdog for the tests of threads that wait for one another. A wake-up
// that is lost (a count lowered and its waiter told without the lock the
// waiter checks it under) leaves a thread asleep for good, and the test
// program with it, silently until CTest's time runs out. Under a watchdog a
// wait that has not ended within its time ends the program at once, with a
// report of the test and of what it waited for.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace qvtest {

// Watches the scope it lives in: unless it ends within LIMIT, the program
// writes "<test>: <what>" to standard error, with what REPORT says of the
// state the wait is in, and ends failing. WHAT names the wait and can be
// changed as the scope moves from one wait to the next (WAITING).
class Watchdog {
public:
    explicit Watchdog(std::string what, std::chrono::milliseconds limit = std::chrono::seconds(10),
                      std::function<std::string()> report = {})
        : what_(std::move(what)), report_(std::move(report)), limit_(limit) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        test_ = info ? std::string(info->test_suite_name()) + "." + info->name() : "a test";
        dog_ = std::thread([this] { watch(); });
    }
    ~Watchdog() {
        {
            const std::lock_guard<std::mutex> lock(mu_);
            over_ = true;
        }
        cv_.notify_all();
        dog_.join();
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
    void watch() {
        std::unique_lock<std::mutex> lock(mu_);
        for (;;) {
            const auto until = since_ + limit_;
            if (cv_.wait_until(lock, until, [&] { return over_ || since_ + limit_ != until; })) {
                if (over_) return;
                continue;
            }
            const std::string state = report_ ? report_() : std::string();
            std::fprintf(stderr, "\n[ WATCHDOG ] %s: %s has not ended after %.1f s%s%s\n", test_.c_str(),
                         what_.c_str(), std::chrono::duration<double>(limit_).count(), state.empty() ? "" : ": ",
                         state.c_str());
            std::fflush(stderr);
            std::fflush(stdout);
            std::_Exit(EXIT_FAILURE);
        }
    }

    std::mutex mu_;
    std::condition_variable cv_;
    std::string test_;
    std::string what_;
    std::function<std::string()> report_;
    std::chrono::milliseconds limit_;
    std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
    bool over_ = false;
    std::thread dog_;
};

}  // namespace qvtest
