#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// What the remote configuration service's start-up check reports.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};

// "Available", "UnavailableMissing", ...: how log lines name a status.
const char* DependencyStatusName(DependencyStatus status);

// The service's application: what a caller keeps once the check has passed. Remote defaults,
// fetch and activation will hang off it.
struct RemoteConfigApp {
    std::string name;
};

// A slot for the application that one thread writes and another reads: the check's completion
// fills it on a worker thread while the main loop may look at it. Hold it through a shared_ptr
// that the completion copies, so it stays valid whoever goes first.
class RemoteConfigAppHandle {
public:
    void Set(std::shared_ptr<const RemoteConfigApp> app);
    // Empty until set.
    std::shared_ptr<const RemoteConfigApp> Get() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const RemoteConfigApp> app_;
};

struct RemoteConfigSettings {
    // What the dependency check reports. Our stand-in has all it needs on every machine; another
    // status plays a device whose services are missing, disabled or out of date.
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    // How long the check keeps its worker busy before it reports: a real device takes a moment,
    // and a caller must not count on the answer coming before it is gone.
    std::chrono::milliseconds checkLatency{0};
};

// Our stand-in for the remote configuration service. So far only what the main menu needs at
// start: the dependency check and the default application.
//
// Threads: the check runs on a worker thread of its own and its completion runs there too, not on
// the main loop, so a completion may only touch thread-safe state (an app handle, the engine log).
// The service waits for its workers when it is destroyed: no completion runs once it is gone.
class RemoteConfigService {
public:
    static constexpr const char* kDefaultAppName = "[DEFAULT]";

    explicit RemoteConfigService(RemoteConfigSettings settings = {});
    ~RemoteConfigService();
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    const RemoteConfigSettings& settings() const { return settings_; }
    // The same application on every call, from any thread.
    std::shared_ptr<const RemoteConfigApp> DefaultInstance() const { return defaultApp_; }

    using DependencyCallback = std::function<void(DependencyStatus)>;
    // Checks in the background what the service needs on the device, repairing what it can, and
    // calls `onDone` with the outcome on the worker thread. Returns at once. Should no thread be
    // available, the check runs inside this call instead, and so does `onDone`.
    void CheckAndFixDependenciesAsync(DependencyCallback onDone);

    // Blocks until every check started so far has returned from its completion. Not to be called
    // from a completion.
    void WaitForChecks();

private:
    const RemoteConfigSettings settings_;
    const std::shared_ptr<const RemoteConfigApp> defaultApp_;
    std::mutex workersMutex_;
    std::vector<std::thread> workers_;
};

}  // namespace platform
