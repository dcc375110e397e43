#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Log;

// Work that must not hold up the frame (a download, a file read, a fetch) runs here on worker
// threads; what it hands back runs on the main loop at step 6 of a later frame. That is the one
// way a result crosses from a worker to the game, so game state is only ever touched on the
// main loop.
//
// Lockstep (the default, and what the headless runner and the tests use): work started during
// frame N is delivered at step 6 of frame N + 1, the main loop waiting for it if it is not done
// yet. The frame a result lands on then depends only on when the work was started, never on
// how fast a disk or a server was, so a run replays exactly. Without lockstep a result is
// delivered at the first step 6 after it is ready, and the frame never waits.
class Background {
public:
    using Completion = std::function<void()>;
    // Runs off the main loop; returns what to run on it (may be empty).
    using Work = std::function<Completion()>;

    // Work that throws loses its result; the exception's text is written to `log` (when given)
    // as an error on the main loop, at the Deliver its result would have come in, so the line
    // lands on the same frame in every replay.
    static constexpr int kDefaultWorkers = 4;
    explicit Background(bool lockstep = true, int workers = kDefaultWorkers, Log* log = nullptr);
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    void SetLockstep(bool lockstep);
    bool lockstep() const { return lockstep_; }

    // Queues `work` for a worker. `frame` is the frame it is started in (the engine's frame
    // count). The work must not touch game state; only its completion may.
    void Run(long long frame, Work work);

    // Typed convenience: `work` makes a value off the main loop, `done` receives it on it.
    template <class R, class W, class D>
    void Run(long long frame, W work, D done) {
        Run(frame, [work = std::move(work), done = std::move(done)]() mutable -> Completion {
            auto result = std::make_shared<R>(work());
            return [done = std::move(done), result]() mutable { done(std::move(*result)); };
        });
    }

    // Step 6 of frame `frame`: runs the completions that are due, in the order their work was
    // started. In lockstep, first waits for all work started before this frame.
    void Deliver(long long frame);

    // Blocks until every queued piece of work has finished (its completion is then waiting for
    // the next Deliver). For tests and teardown; never from a completion.
    void WaitIdle();

    // Work queued or running, and completions not yet delivered.
    std::size_t PendingCount() const;

    // Raised when the run ends: long work (a slow download) polls it to give up early, since
    // its result would never be delivered anyway.
    std::shared_ptr<const std::atomic<bool>> StopFlag() const { return stopFlag_; }

private:
    struct Job {
        std::uint64_t id = 0;
        long long frame = 0;
        Work work;
        Completion done;
        // What the work threw, in words; empty when it did not.
        std::string failure;
        bool finished = false;
    };
    void WorkerLoop();

    bool lockstep_;
    const int maxWorkers_;
    Log* const log_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;      // workers: new work or stop
    std::condition_variable finished_;  // main loop: some work finished
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<std::shared_ptr<Job>> inOrder_;  // every job not yet delivered, by start
    std::vector<std::thread> workers_;
    std::uint64_t nextId_ = 1;
    int idleWorkers_ = 0;
    bool stopping_ = false;
    std::shared_ptr<std::atomic<bool>> stopFlag_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace engine
