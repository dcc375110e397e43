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
// Two kinds of work, two rules:
//
// - Local work (Run: a file read, a decode, a cache write) is in lockstep by default (what the
//   headless runner and the tests use): work started during frame N is delivered at step 6 of
//   frame N + 1, the main loop waiting for it if it is not done yet. The frame a result lands on
//   then depends only on when the work was started, never on how fast the disk was, so a run
//   replays exactly. Without lockstep a result is delivered at the first step 6 after it is ready.
// - Work that waits on another machine (RunOutside: a request to a server) is never waited for:
//   a server can take as long as it likes, and the frames it does not belong to must go on. Its
//   result is delivered at the first step 6 at or after its lockstep one (N + 1) where it is
//   ready. It carries a deadline on the unscaled clock: at the first step 6 that reaches it with
//   the work still unfinished, the work's stand-in result ("no answer in time") is delivered
//   instead, the work is told to give up, and what it hands back later is dropped. A server that
//   never answers, or trickles, so lands on the same frame in every run; only the frame of an
//   answer that did come in time depends on the server.
//
// Completions of both kinds run in the order their work was started; an outside result that is
// not ready holds back nothing behind it.
class Background {
public:
    using Completion = std::function<void()>;
    // Runs off the main loop; returns what to run on it (may be empty).
    using Work = std::function<Completion()>;

    // Work that throws loses its result; the exception's text is written to `log` (when given)
    // as an error on the main loop, at the Deliver its result would have come in, so the line
    // lands on the same frame in every replay. `workers` is the most threads of each kind.
    static constexpr int kDefaultWorkers = 4;
    explicit Background(bool lockstep = true, int workers = kDefaultWorkers, Log* log = nullptr);
    ~Background();
    Background(const Background&) = delete;
    Background& operator=(const Background&) = delete;

    void SetLockstep(bool lockstep);
    bool lockstep() const { return lockstep_; }

    // Queues local `work` for a worker. `frame` is the frame it is started in (the engine's frame
    // count). The work must not touch game state; only its completion may.
    void Run(long long frame, Work work);

    // Work that waits on another machine. `giveUp` is raised once its result can no longer be
    // delivered (the deadline passed, or the run is ending); long work polls it to stop early.
    using OutsideWork = std::function<Completion(const std::shared_ptr<const std::atomic<bool>>& giveUp)>;
    // Queues outside `work`, started in `frame`, on workers of its own (a slow server never keeps
    // local work waiting for a thread). `deadline` is on the unscaled clock, as Deliver's `now`;
    // `late` runs in place of the work's completion when the deadline comes first.
    void RunOutside(long long frame, double deadline, OutsideWork work, Completion late);

    // Outside work that is asynchronous in itself (the browser's fetch): `start` runs on the
    // calling thread at once and begins it; whatever runs it later calls `finish` once, from any
    // thread, with what to run on the main loop. Delivered as RunOutside's results are: at the
    // first step 6 at or after the lockstep one where `finish` has been called, or `late` at the
    // deadline (a `finish` after that is dropped).
    using Finish = std::function<void(Completion)>;
    using AsyncWork = std::function<void(Finish finish, const std::shared_ptr<const std::atomic<bool>>& giveUp)>;
    void RunOutsideAsync(long long frame, double deadline, const AsyncWork& start, Completion late);

    // Whether work runs on threads of its own. Where there are none (a browser page that is not
    // cross-origin isolated), local work runs on the main loop at the Deliver its result is due
    // in, so it lands on the same frame as with threads, and outside work must be asynchronous
    // (RunOutsideAsync): blocking outside work would hold the page up and is refused.
    static bool HasThreads();

    // Typed convenience: `work` makes a value off the main loop, `done` receives it on it.
    template <class R, class W, class D>
    void Run(long long frame, W work, D done) {
        Run(frame, [work = std::move(work), done = std::move(done)]() mutable -> Completion {
            auto result = std::make_shared<R>(work());
            return [done = std::move(done), result]() mutable { done(std::move(*result)); };
        });
    }

    // Typed convenience: `done` receives what `work` made, or `late` when the deadline came
    // first.
    template <class R, class W, class D>
    void RunOutside(long long frame, double deadline, W work, D done, R late) {
        auto shared = std::make_shared<D>(std::move(done));
        RunOutside(
            frame, deadline,
            [work = std::move(work),
             shared](const std::shared_ptr<const std::atomic<bool>>& giveUp) mutable -> Completion {
                auto result = std::make_shared<R>(work(giveUp));
                return [shared, result]() mutable { (*shared)(std::move(*result)); };
            },
            [shared, late = std::move(late)]() mutable { (*shared)(std::move(late)); });
    }

    // Step 6 of frame `frame`, at `now` on the unscaled clock: runs the completions that are due,
    // in the order their work was started, and the stand-ins of outside work whose deadline
    // `now` has reached. In lockstep, first waits for all local work started before this frame.
    void Deliver(long long frame, double now);

    // Blocks until every queued piece of work has finished (its completion is then waiting for
    // the next Deliver), outside work included, but asynchronous work (RunOutsideAsync), which
    // finishes when whatever runs it says so. For tests and teardown; never from a completion.
    void WaitIdle();

    // Work queued or running, and completions not yet delivered.
    std::size_t PendingCount() const;

    // Raised when the run ends: long work (a slow download) polls it to give up early, since
    // its result would never be delivered anyway.
    std::shared_ptr<const std::atomic<bool>> StopFlag() const { return stopFlag_; }

private:
    enum Kind { kLocal, kOutside, kKinds };
    struct Job {
        std::uint64_t id = 0;
        long long frame = 0;
        Kind kind = kLocal;
        Work work;
        OutsideWork outsideWork;
        bool async = false;
        double deadline = 0;
        Completion late;
        std::shared_ptr<std::atomic<bool>> giveUp;
        Completion done;
        // What the work threw, in words; empty when it did not.
        std::string failure;
        bool finished = false;
    };
    void Queue(std::shared_ptr<Job> job);
    void WorkerLoop(Kind kind);
    // Runs a job's work on this thread and keeps its result (without threads, and for work
    // whose thread could not be had).
    static void RunHere(Job& job);
    // Without threads: the local work due by `frame` (all of it when `all`), run here.
    void RunDueHere(long long frame, bool all);

    bool lockstep_;
    const int maxWorkers_;
    Log* const log_;
    mutable std::mutex mutex_;
    std::condition_variable wake_[kKinds];  // workers: new work or stop
    std::condition_variable finished_;      // main loop: some work finished
    std::deque<std::shared_ptr<Job>> queue_[kKinds];
    std::vector<std::shared_ptr<Job>> inOrder_;  // every job not yet delivered, by start
    std::vector<std::thread> workers_;
    int workerCount_[kKinds] = {0, 0};
    int idleWorkers_[kKinds] = {0, 0};
    std::uint64_t nextId_ = 1;
    bool stopping_ = false;
    std::shared_ptr<std::atomic<bool>> stopFlag_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace engine
