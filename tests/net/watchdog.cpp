#include "tests/net/watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace kelo::test {

Watchdog::Watchdog(std::string what, std::chrono::seconds limit) {
    thread_ = std::thread([this, what = std::move(what), limit] {
        std::unique_lock<std::mutex> lock(lock_);
        if (disarmed_.wait_for(lock, limit, [this] { return done_; })) return;
        std::fprintf(stderr, "\n[watchdog] %s: still running after %lld s, the test program ends here\n",
                     what.c_str(), static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::fflush(stdout);
        std::_Exit(3);
    });
}

Watchdog::~Watchdog() {
    {
        std::lock_guard<std::mutex> lock(lock_);
        done_ = true;
    }
    disarmed_.notify_all();
    thread_.join();
}

}  // namespace kelo::test
