#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kelo::test {

// Ends the test program with a message when the scope it guards outlives its
// limit: a download that hangs fails in about a minute instead of holding
// the run until ctest's own time-out. A hung thread cannot be cancelled, so
// the whole executable fails.
class Watchdog {
public:
    Watchdog(std::string what, std::chrono::seconds limit);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex lock_;
    std::condition_variable disarmed_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace kelo::test
