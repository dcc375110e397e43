#include "engine/Background.h"

#include <algorithm>
#include <exception>

#include "engine/Log.h"

namespace engine {

Background::Background(bool lockstep, int workers, Log* log)
    : lockstep_(lockstep), maxWorkers_(std::max(1, workers)), log_(log) {}

Background::~Background() {
    stopFlag_->store(true);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();  // work not started yet never starts; nobody is left to see its result
    }
    wake_.notify_all();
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
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    job->id = nextId_++;
    queue_.push_back(job);
    inOrder_.push_back(job);
    // Threads are started as work needs them, up to the cap; a run that never downloads
    // anything never starts one.
    if (idleWorkers_ == 0 && static_cast<int>(workers_.size()) < maxWorkers_)
        workers_.emplace_back([this] { WorkerLoop(); });
    else
        wake_.notify_one();
}

void Background::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ++idleWorkers_;
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idleWorkers_;
        if (stopping_) return;
        std::shared_ptr<Job> job = queue_.front();
        queue_.pop_front();
        lock.unlock();
        Completion done;
        std::string failure;
        // Work must not throw; should it, its result is lost rather than the worker, and the
        // reason is said when the result would have been delivered.
        try {
            done = job->work();
        } catch (const std::exception& e) {
            failure = e.what()[0] != '\0' ? e.what() : "an exception with no message";
        } catch (...) {
            failure = "an exception that is not a std::exception";
        }
        job->work = nullptr;
        lock.lock();
        job->done = std::move(done);
        job->failure = std::move(failure);
        job->finished = true;
        finished_.notify_all();
    }
}

void Background::Deliver(long long frame) {
    std::vector<std::shared_ptr<Job>> due;
    {
        std::unique_lock lock(mutex_);
        if (lockstep_) {
            finished_.wait(lock, [&] {
                return std::none_of(inOrder_.begin(), inOrder_.end(),
                                    [&](const auto& j) { return j->frame < frame && !j->finished; });
            });
        }
        // Finished jobs go in start order; in lockstep only those started before this frame, so
        // quick work started this frame still lands next frame like slow work does.
        auto keep = inOrder_.begin();
        for (auto it = inOrder_.begin(); it != inOrder_.end(); ++it) {
            bool deliver = (*it)->finished && (!lockstep_ || (*it)->frame < frame);
            if (deliver)
                due.push_back(std::move(*it));
            else
                *keep++ = std::move(*it);
        }
        inOrder_.erase(keep, inOrder_.end());
    }
    for (auto& job : due) {
        if (!job->failure.empty() && log_ != nullptr)
            log_->Error("Background: work started on frame " + std::to_string(job->frame) + " failed: " + job->failure +
                        "; its result is lost");
        if (job->done) job->done();
    }
}

void Background::WaitIdle() {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [this] {
        return std::all_of(inOrder_.begin(), inOrder_.end(), [](const auto& j) { return j->finished; });
    });
}

std::size_t Background::PendingCount() const {
    std::lock_guard lock(mutex_);
    return inOrder_.size();
}

}  // namespace engine
