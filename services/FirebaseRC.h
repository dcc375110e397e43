#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "platform/RemoteConfigService.h"

// Brings the remote parameters that steer advertising and cross promotion into the game: sets
// the in-app defaults, fetches once at creation, activates, and copies all 17 parameters into the
// progress store (never saving it), where the ad manager and the cross promotion read them. It
// copies again after each real-time update. Not a singleton: each creation fetches once.
class FirebaseRC : public engine::Component {
public:
    // Parameter key -> in-app default (text, integer or boolean), in the order they are added.
    std::vector<std::pair<std::string, platform::RemoteDefault>> defaultValues;

    // What a delay or refresh rate may be, in seconds: a remote value outside this (or not a
    // number at all) is stored as its in-app default, with a warning.
    static constexpr double kMinSeconds = 0;
    static constexpr double kMaxSeconds = 86400;
    // A text parameter (a store id, a picture link, a switch) longer than this is stored as its
    // in-app default, with a warning.
    static constexpr std::size_t kMaxTextBytes = 2048;

    // The continuation of one fetch: complete once FetchComplete has run (an activation and a
    // copy may follow later); canceled when the component was gone by then.
    struct FetchDataTask {
        enum class State { Running, Completed, Canceled };
        State state = State::Running;
        bool IsCompleted() const { return state != State::Running; }
    };

    // Adds the 17 parameters with their defaults to `defaultValues` (a key already there takes
    // the table's value) and hands them to the service.
    void DefaultValues();
    // "Fetching data...", then a fetch that always goes to the source; FetchComplete follows.
    std::shared_ptr<const FetchDataTask> FetchDataAsync();
    // Copies all 17 parameters from `remoteConfig` into the store, then asks a live cross
    // promotion to re-read its links.
    void SaveKeysInPref(platform::RemoteConfigService& remoteConfig);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void FetchComplete(const platform::FetchResult& fetchTask);
    void ConfigUpdateListenerEventHandler(platform::RemoteConfigService& sender, const platform::ConfigUpdate& args);
    platform::RemoteDefault DefaultOf(const std::string& key) const;

    int listenerId_ = 0;
};
