#pragma once

#include <condition_variable>
#include <mutex>

namespace testsupport {

// A gate that work waits at until the test opens it: how a test plays a slow disk or server
// without sleeping.
class Gate {
public:
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }
    void Wait() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

}  // namespace testsupport
