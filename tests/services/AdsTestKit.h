#pragma once

#include <cmath>
#include <functional>
#include <string>

#include "engine/Engine.h"
#include "platform/AdNetwork.h"
#include "platform/Analytics.h"
#include "services/AdsInappManager.h"
#include "tests/progression/GameTestKit.h"

namespace adstest {

using gametest::kFramesPerSecond;

inline long long Frames(double seconds) { return std::llround(seconds * kFramesPerSecond); }

// An engine with the ad network (settings of the test's choosing), the manager with its three
// scene objects, and ways to read the timeline back from the log.
struct AdsGame : gametest::Game {
    // Edit before Place().
    platform::AdNetworkSettings networkSettings;

    platform::AdNetwork* network = nullptr;
    AdsInappManager* ads = nullptr;
    engine::GameObject* loadingPanel = nullptr;
    engine::GameObject* noAdPanel = nullptr;
    engine::GameObject* backImage = nullptr;

    // Makes the network and the manager (awake now, started at the next step) with test unit
    // ids; `configure` may change the manager's settings before it starts.
    AdsInappManager& Place(const std::function<void(AdsInappManager&)>& configure = {}) {
        network = &engine.services().Emplace<platform::AdNetwork>(engine, networkSettings);
        loadingPanel = &Panel("LoadingAdPanel");
        noAdPanel = &Panel("NoAdAvailablePanel");
        backImage = &Panel("BannerBackImage");
        engine::GameObject& object = engine.CreateObject("AdsInappManager");
        ads = &object.AddComponent<AdsInappManager>();
        ads->admobBannerID = "test-banner";
        ads->admobBannerMRECID = "test-mrec";
        ads->admobInterstitialID1 = "test-interstitial";
        ads->admobRewardedID = "test-rewarded";
        ads->admobAppOpenAdID = "test-app-open";
        ads->loadingAdPanel = *loadingPanel;
        ads->noAdAvailablePanel = *noAdPanel;
        ads->BannerBackImage = *backImage;
        if (configure) configure(*ads);
        return *ads;
    }

    void Seconds(double seconds) { Step(static_cast<int>(Frames(seconds))); }
    // Steps until `done` holds, at most `maxSeconds`; false when it never did.
    bool StepUntil(const std::function<bool()>& done, double maxSeconds = 120) {
        for (long long i = 0; i < Frames(maxSeconds); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }

    // The frame of the `nth` (from 0) log line containing `part`, or -1.
    long long FrameOf(const std::string& part, int nth = 0) {
        for (const auto& e : engine.log().Entries())
            if (e.text.find(part) != std::string::npos && nth-- == 0) return e.frame;
        return -1;
    }
    std::size_t Count(const std::string& part) { return engine.log().Count(part); }
    bool Logged(const std::string& part) { return engine.log().Contains(part); }

    int Loads(platform::AdFormat format) const { return network->LoadRequests(format); }
    bool BannerOnScreen(const std::string& unit) const {
        for (const auto& b : network->BannersOnScreen())
            if (b.unitId == unit) return true;
        return false;
    }
    // The format of the full-screen ad up, if any.
    bool FullScreenUp(platform::AdFormat format) const {
        auto up = network->FullScreenUp();
        return up && up->format == format;
    }
    bool Up(const engine::GameObject* panel) const { return panel->activeSelf(); }

    platform::Analytics& analytics() { return engine.services().Get<platform::Analytics>(); }

private:
    engine::GameObject& Panel(const std::string& name) {
        engine::GameObject& panel = engine.CreateObject(name);
        panel.SetActive(false);
        return panel;
    }
};

}  // namespace adstest
