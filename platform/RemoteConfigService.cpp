#include "platform/RemoteConfigService.h"

#include <system_error>
#include <utility>

namespace platform {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

void RemoteConfigAppHandle::Set(std::shared_ptr<const RemoteConfigApp> app) {
    std::lock_guard lock(mutex_);
    app_ = std::move(app);
}

std::shared_ptr<const RemoteConfigApp> RemoteConfigAppHandle::Get() const {
    std::lock_guard lock(mutex_);
    return app_;
}

RemoteConfigService::RemoteConfigService(RemoteConfigSettings settings)
    : settings_(settings), defaultApp_(std::make_shared<const RemoteConfigApp>(RemoteConfigApp{kDefaultAppName})) {}

RemoteConfigService::~RemoteConfigService() { WaitForChecks(); }

void RemoteConfigService::CheckAndFixDependenciesAsync(DependencyCallback onDone) {
    // The settings never change after construction, so the worker reads its own copy.
    auto check = [status = settings_.dependencyStatus, latency = settings_.checkLatency, onDone = std::move(onDone)] {
        if (latency.count() > 0) std::this_thread::sleep_for(latency);
        if (onDone) onDone(status);
    };
    {
        std::lock_guard lock(workersMutex_);
        try {
            workers_.emplace_back(check);
            return;
        } catch (const std::system_error&) {
        }
    }
    // No thread to be had: better a check on the caller's thread than none.
    check();
}

void RemoteConfigService::WaitForChecks() {
    std::vector<std::thread> running;
    {
        std::lock_guard lock(workersMutex_);
        running.swap(workers_);
    }
    for (std::thread& worker : running)
        if (worker.joinable()) worker.join();
}

}  // namespace platform
