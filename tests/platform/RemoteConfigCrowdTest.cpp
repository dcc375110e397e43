// Many players in the main menu at once, each with the game's own remote configuration service
// in an engine of its own, against one static host, over an hour of simulated time: what the
// host sees per client-hour, and whether the reads bunch up. Time is simulated (one-second
// steps of each engine's clock) and the jitter seeded per client, so every run gives the same
// figures; each client's reads reach the server before the next second begins.
//
// The figures print as "crowd: ..." lines (run the test binary with
// --gtest_filter='RemoteConfigCrowdTest.*' to see them); docs/services.md quotes them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/Background.h"
#include "engine/Engine.h"
#include "platform/RemoteConfigService.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using platform::RemoteConfigService;
using platform::RemoteConfigSettings;
using testsupport::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

constexpr int kClients = 100;
constexpr int kHour = 3600;

// The shipped demo configuration: the 17 parameters the game reads, at their real size.
std::string Config(int version = 0) {
    std::ifstream in(HORROR_SOURCE_DIR "/config/demo/remote-config.json", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A new version differs in one delay, as a studio's change would.
    const std::string from = "\"banner_ad_retry_delay\": 20";
    if (const auto at = text.find(from); version > 0 && at != std::string::npos)
        text.replace(at, from.size(), "\"banner_ad_retry_delay\": " + std::to_string(20 + version));
    return text;
}

Reply Tagged(int version = 0, std::vector<std::pair<std::string, std::string>> headers = {}) {
    return Reply{200, std::move(headers), Config(version), "\"v" + std::to_string(version) + "\""};
}

RemoteConfigSettings Polite(const LoopbackHttpServer& server) {
    RemoteConfigSettings s;
    s.source = platform::RemoteSourceKind::Http;
    s.location = server.Url("/config.json");
    return s;  // the shipped politeness: 60 s, a quarter either way, backoff to 15 minutes
}

// What the game did before: every read on the dot, no backoff (its cap is the interval).
RemoteConfigSettings AsBefore(const LoopbackHttpServer& server) {
    RemoteConfigSettings s = Polite(server);
    s.realtimeJitter = 0;
    s.maxBackoffSeconds = s.realtimeIntervalSeconds;
    return s;
}

struct Figures {
    // Per client-hour.
    double requests = 0, full = 0, notModified = 0, failed = 0, kilobytesOut = 0;
    int opening = 0;  // requests in the opening second: everyone's fetch as the menu opened
    int peak = 0;     // the most requests in any one second after it
    std::vector<int> perSecond;
    // The most requests in one second within [from, to).
    int PeakIn(int from, int to) const {
        return *std::max_element(perSecond.begin() + from,
                                 perSecond.begin() + std::min(to, static_cast<int>(perSecond.size())));
    }
};

// Every client opens the menu in the same second (the worst case: a push notification, the end
// of an outage): it fetches, activates, and listens for real-time updates, activating each.
class Crowd {
public:
    Crowd(LoopbackHttpServer& server, RemoteConfigSettings settings, int clients = kClients) : server_(server) {
        for (int k = 0; k < clients; ++k) {
            auto client = std::make_unique<Client>();
            settings.seed = static_cast<std::uint64_t>(k) + 1;
            client->service = &client->engine.services().Emplace<RemoteConfigService>(client->engine, settings);
            RemoteConfigService* service = client->service;
            service->Fetch(0, [service](const platform::FetchResult& r) {
                if (r.status == platform::FetchStatus::Success) service->Activate();
            });
            Client* self = client.get();
            service->AddUpdateListener([self](RemoteConfigService& sender, const platform::ConfigUpdate& update) {
                if (update.error == platform::ListenError::None) sender.Activate();
                ++self->updates;
            });
            clients_.push_back(std::move(client));
        }
        for (auto& c : clients_) c->engine.background().WaitIdle();
        figures_.opening = server_.requestCount();
    }

    // Runs `seconds` of every client's clock; `before(second)` may change the server first.
    Figures Run(int seconds, const std::function<void(int)>& before = {}) {
        for (int t = 0; t < seconds; ++t) {
            if (before) before(t);
            const int was = server_.requestCount();
            for (auto& c : clients_) c->engine.Tick(1.0);
            for (auto& c : clients_) c->engine.background().WaitIdle();
            figures_.perSecond.push_back(server_.requestCount() - was);
        }
        const double clientHours = static_cast<double>(clients_.size()) * seconds / kHour;
        std::size_t bytes = 0;
        Figures f = figures_;
        for (const auto& r : server_.Requests()) {
            f.requests += 1;
            f.full += r.status == 200;
            f.notModified += r.status == 304;
            f.failed += r.status >= 400;
            bytes += r.bytesOut;
        }
        f.requests /= clientHours;
        f.full /= clientHours;
        f.notModified /= clientHours;
        f.failed /= clientHours;
        f.kilobytesOut = static_cast<double>(bytes) / 1000 / clientHours;
        f.peak = f.PeakIn(0, seconds);
        return f;
    }

    // The text every client has live for `key`.
    std::vector<std::string> Live(const std::string& key) const {
        std::vector<std::string> texts;
        for (const auto& c : clients_) texts.push_back(c->service->GetValue(key).text);
        return texts;
    }

private:
    struct Client {
        engine::Engine engine;
        RemoteConfigService* service = nullptr;
        int updates = 0;
    };
    LoopbackHttpServer& server_;
    std::vector<std::unique_ptr<Client>> clients_;
    Figures figures_;
};

void Report(const char* name, const Figures& f) {
    std::printf(
        "crowd: %s: per client-hour %.1f requests (%.1f full, %.1f not modified, %.1f failed), %.1f kB out; "
        "opening second %d, then at most %d in one second\n",
        name, f.requests, f.full, f.notModified, f.failed, f.kilobytesOut, f.opening, f.peak);
}

TEST(RemoteConfigCrowdTest, AsBeforeEveryoneDownloadsEverythingInTheSameSecond) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    server.Route("/config.json", Reply{200, {}, Config(), ""});
    Crowd crowd(server, AsBefore(server));
    const Figures f = crowd.Run(kHour);
    Report("as before (no tags, no jitter)", f);
    EXPECT_EQ(f.full, 61) << "the opening fetch and one read a minute, each in full";
    EXPECT_EQ(f.peak, kClients) << "all of them in the same second, every minute";
}

TEST(RemoteConfigCrowdTest, AnUnchangedHourCostsOneDownloadAndTheReadsSpreadOut) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    server.Route("/config.json", Tagged());
    Crowd crowd(server, Polite(server));
    const Figures f = crowd.Run(kHour);
    Report("unchanged, tags and jitter", f);
    EXPECT_EQ(f.full, 1);
    EXPECT_NEAR(f.requests, 61, 2) << "one read a minute on average";
    EXPECT_LT(f.kilobytesOut, 0.35 * (61 * (Config().size() + 150) / 1000.0)) << "a 304 is a fraction of the whole";
    // A hundred reads a minute spread over the minute come to under two a second on average.
    EXPECT_LE(f.peak, kClients / 10);
    int busiestMinute = 0;
    for (int m = 1; m < 60; ++m) busiestMinute = std::max(busiestMinute, f.PeakIn(60 * m, 60 * (m + 1)));
    EXPECT_LE(busiestMinute, kClients / 10);
}

TEST(RemoteConfigCrowdTest, AChangeEveryTenMinutesCostsOneDownloadPerChangeAndReachesEveryone) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    server.Route("/config.json", Tagged());
    Crowd crowd(server, Polite(server));
    const Figures f = crowd.Run(kHour, [&](int t) {
        if (t > 0 && t % 600 == 0) server.Route("/config.json", Tagged(t / 600));
    });
    Report("a change every 10 minutes", f);
    EXPECT_EQ(f.full, 6) << "the first and the five changes";
    EXPECT_LE(f.peak, kClients / 10);
    const std::vector<std::string> live = crowd.Live("banner_ad_retry_delay");
    EXPECT_EQ(std::count(live.begin(), live.end(), "25"), kClients) << "every client has the last change live";
}

TEST(RemoteConfigCrowdTest, AMaxAgeOfFiveMinutesCutsTheReadsToTwelveAnHour) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    server.Route("/config.json", Tagged(0, {{"Cache-Control", "max-age=300"}}));
    Crowd crowd(server, Polite(server));
    const Figures f = crowd.Run(kHour);
    Report("unchanged, max-age 300", f);
    EXPECT_EQ(f.full, 1);
    EXPECT_NEAR(f.requests, 12.5, 1);
    // Everyone was told the same end of the max-age in the same second: the return is spread
    // over a jitter share of the interval, not made at once.
    EXPECT_LE(f.peak, kClients / 4);
}

// Ten minutes of errors from minute 20: how much the crowd asks of a host that is down, and
// how hard it comes back.
TEST(RemoteConfigCrowdTest, AnOutageIsBackedOffAndTheReturnIsSpread) {
    struct Case {
        const char* name;
        bool asBefore;
        Reply down;
        double maxFailed;  // per client over the outage
        int maxPeak;       // in one second from the outage on
    };
    const std::vector<Case> cases = {
        {"outage, no jitter or backoff", true, Reply{503, {}, ""}, 10, kClients},
        {"outage, backed off", false, Reply{503, {}, ""}, 5, kClients / 5},
        {"outage, 429 retry after 300", false, Reply{429, {{"Retry-After", "300"}}, ""}, 3, kClients / 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server;
        ASSERT_TRUE(server.ok());
        server.Route("/config.json", Tagged());
        Crowd crowd(server, c.asBefore ? AsBefore(server) : Polite(server));
        const Figures f = crowd.Run(kHour, [&](int t) {
            if (t == 1200) server.Route("/config.json", c.down);
            if (t == 1800) server.Route("/config.json", Tagged(1));
        });
        Report(c.name, f);
        EXPECT_LE(f.failed, c.maxFailed);
        EXPECT_LE(f.PeakIn(1200, kHour), c.maxPeak);
        if (!c.asBefore) {
            EXPECT_GT(f.PeakIn(1200, kHour), 0);
            EXPECT_LE(f.PeakIn(1800, kHour), kClients / 5) << "no herd when the host is back";
        }
        // The host came back with a new version: within the backoff's cap everyone has it.
        const std::vector<std::string> live = crowd.Live("banner_ad_retry_delay");
        EXPECT_EQ(std::count(live.begin(), live.end(), "21"), kClients);
    }
}

}  // namespace
