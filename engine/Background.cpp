#include "engine/Background.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"

namespace engine {

namespace {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

std::string Failure(const std::exception& e) { return e.what()[0] != '\0' ? e.what() : "an exception with no message"; }
}  // namespace

bool Background::HasThreads() { return kThreads; }

Background::Background(bool lockstep, int workers, Log* log)
    : lockstep_(lockstep), maxWorkers_(std::max(1, workers)), log_(log) {}

Background::~Background() {
    stopFlag_->store(true);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Work not started yet never starts, and work under way is told to give up: nobody is
        // left to see its result.
        for (auto& queue : queue_) queue.clear();
        for (const auto& job : inOrder_)
            if (job->giveUp) job->giveUp->store(true);
    }
    for (auto& wake : wake_) wake.notify_all();
    for (std::thread& t : workers_) t.join();
}

void Background::SetLockstep(bool lockstep) {
    std::lock_guard lock(mutex_);
    lockstep_ = lockstep;
}

void Background::Run(long long frame, Work work) {
    auto job = std::make_shared<Job>();
    job->frame = frame;
    job->work = std::move(work);
    Queue(std::move(job));
}

void Background::RunOutside(long long frame, double deadline, OutsideWork work, Completion late) {
    auto job = std::make_shared<Job>();
    job->frame = frame;
    job->kind = kOutside;
    job->outsideWork = std::move(work);
    job->deadline = deadline;
    job->late = std::move(late);
    job->giveUp = std::make_shared<std::atomic<bool>>(false);
    Queue(std::move(job));
}

void Background::RunOutsideAsync(long long frame, double deadline, const AsyncWork& start, Completion late) {
    auto job = std::make_shared<Job>();
    job->frame = frame;
    job->kind = kOutside;
    job->async = true;
    job->deadline = deadline;
    job->late = std::move(late);
    job->giveUp = std::make_shared<std::atomic<bool>>(false);
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        job->id = nextId_++;
        inOrder_.push_back(job);
    }
    // The finish holds the job weakly: once delivered or given up on, nothing waits for it.
    std::weak_ptr<Job> weak = job;
    Finish finish = [this, weak, called = std::make_shared<std::atomic<bool>>(false)](Completion done) {
        if (called->exchange(true)) return;
        std::shared_ptr<Job> held = weak.lock();
        if (!held) return;
        std::lock_guard lock(mutex_);
        if (held->finished || held->giveUp->load()) return;
        held->done = std::move(done);
        held->finished = true;
        finished_.notify_all();
    };
    try {
        start(std::move(finish), job->giveUp);
    } catch (const std::exception& e) {
        std::lock_guard lock(mutex_);
        if (!job->finished) {
            job->failure = Failure(e);
            job->finished = true;
        }
    }
}

void Background::RunHere(Job& job) {
    Completion done;
    std::string failure;
    try {
        done = job.work();
    } catch (const std::exception& e) {
        failure = Failure(e);
    } catch (...) {
        failure = "an exception that is not a std::exception";
    }
    job.work = nullptr;
    job.done = std::move(done);
    job.failure = std::move(failure);
    job.finished = true;
}

void Background::RunDueHere(long long frame, bool all) {
    // Taken in start order and run outside the lock: work may queue more work.
    for (;;) {
        std::shared_ptr<Job> next;
        {
            std::lock_guard lock(mutex_);
            for (const auto& job : inOrder_)
                if (job->kind == kLocal && !job->finished && (all || job->frame < frame)) {
                    next = job;
                    break;
                }
        }
        if (!next) return;
        RunHere(*next);
    }
}

void Background::Queue(std::shared_ptr<Job> job) {
    const Kind kind = job->kind;
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    job->id = nextId_++;
    if constexpr (!kThreads) {
        // Blocking outside work cannot run on a page without threads: it would hold every frame.
        if (kind == kOutside) {
            job->failure = "blocking work outside the main loop needs threads, and this platform has none";
            job->finished = true;
        }
        inOrder_.push_back(std::move(job));
        return;
    }
    queue_[kind].push_back(job);
    inOrder_.push_back(std::move(job));
    // Threads are started as work needs them, up to the cap; a run that never downloads
    // anything never starts one.
    if (idleWorkers_[kind] == 0 && workerCount_[kind] < maxWorkers_) {
        ++workerCount_[kind];
        workers_.emplace_back([this, kind] { WorkerLoop(kind); });
    } else {
        wake_[kind].notify_one();
    }
}

void Background::WorkerLoop(Kind kind) {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idleWorkers_[kind];
        wake_[kind].wait(lock, [&] { return stopping_ || !queue_[kind].empty(); });
        --idleWorkers_[kind];
        if (stopping_) return;
        std::shared_ptr<Job> job = queue_[kind].front();
        queue_[kind].pop_front();
        lock.unlock();
        Completion done;
        std::string failure;
        // Work must not throw; should it, its result is lost rather than the worker, and the
        // reason is said when the result would have been delivered. Outside work whose deadline
        // passed while it was queued is not started at all.
        try {
            if (kind == kLocal)
                done = job->work();
            else if (!job->giveUp->load())
                done = job->outsideWork(job->giveUp);
        } catch (const std::exception& e) {
            failure = Failure(e);
        } catch (...) {
            failure = "an exception that is not a std::exception";
        }
        job->work = nullptr;
        job->outsideWork = nullptr;
        lock.lock();
        job->done = std::move(done);
        job->failure = std::move(failure);
        job->finished = true;
        finished_.notify_all();
    }
}

void Background::Deliver(long long frame, double now) {
    // Taken out under the lock: a worker still running outside work that was given up on may
    // write its job at any moment, so nothing of a job is read outside the lock.
    struct Due {
        long long frame;
        std::string failure;
        Completion call;
    };
    std::vector<Due> due;
    if constexpr (!kThreads) RunDueHere(frame, !lockstep_);
    {
        std::unique_lock lock(mutex_);
        if (lockstep_) {
            finished_.wait(lock, [&] {
                return std::none_of(inOrder_.begin(), inOrder_.end(), [&](const auto& j) {
                    return j->kind == kLocal && j->frame < frame && !j->finished;
                });
            });
        }
        // Due jobs go in start order; in lockstep only those started before this frame, so quick
        // work started this frame still lands next frame like slow work does. Outside work that
        // is due but not finished waits for a later frame, or for its deadline.
        auto keep = inOrder_.begin();
        for (auto it = inOrder_.begin(); it != inOrder_.end(); ++it) {
            Job& job = **it;
            const bool isDue = !lockstep_ || job.frame < frame;
            if (isDue && job.finished) {
                due.push_back({job.frame, std::move(job.failure), std::move(job.done)});
            } else if (isDue && job.kind == kOutside && now >= job.deadline) {
                job.giveUp->store(true);
                due.push_back({job.frame, {}, std::move(job.late)});
            } else {
                *keep++ = std::move(*it);
            }
        }
        inOrder_.erase(keep, inOrder_.end());
    }
    for (Due& d : due) {
        if (!d.failure.empty() && log_ != nullptr)
            log_->Error("Background: work started on frame " + std::to_string(d.frame) + " failed: " + d.failure +
                        "; its result is lost");
        if (d.call) d.call();
    }
}

void Background::WaitIdle() {
    if constexpr (!kThreads) RunDueHere(0, true);
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] {
        return std::all_of(inOrder_.begin(), inOrder_.end(), [](const auto& j) { return j->finished || j->async; });
    });
}

std::size_t Background::PendingCount() const {
    std::lock_guard lock(mutex_);
    return inOrder_.size();
}

}  // namespace engine
