// The remote configuration read from a web host, one client at a time: what it asks, when it
// asks again, and what it keeps between runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Background.h"
#include "engine/Engine.h"
#include "platform/RemoteConfigService.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::FetchStatus;
using platform::RemoteConfigService;
using platform::RemoteConfigSettings;
using testsupport::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

constexpr const char* kBody = R"({"a": "1", "b": 2})";
// The service reads the unscaled clock only: half-second steps are plenty.
constexpr double kStep = 0.5;

RemoteConfigSettings WebSettings(const LoopbackHttpServer& server, const std::string& path = "/config.json") {
    RemoteConfigSettings s;
    s.source = platform::RemoteSourceKind::Http;
    s.location = server.Url(path);
    s.realtimeIntervalSeconds = 60;
    s.realtimeJitter = 0;  // waits on the dot here; the crowd test has the jitter
    s.maxBackoffSeconds = 900;
    s.seed = 1;
    return s;
}

// One client: an engine (with a store in `folder` when given) and its service; the times at
// which the server got each request, on the engine's clock.
struct Client {
    Client(LoopbackHttpServer& server, RemoteConfigSettings settings, const std::filesystem::path& folder = {})
        : server(server), seen(server.requestCount()) {
        if (!folder.empty()) engine.store().Open(folder);
        service = &engine.services().Emplace<RemoteConfigService>(engine, std::move(settings));
    }
    // Steps `seconds` with every read answered before the next frame; after each step the reads
    // it started have reached the server.
    void Run(double seconds) {
        for (int k = 0; k < static_cast<int>(seconds / kStep); ++k) {
            engine.background().WaitIdle();
            engine.Tick(kStep);
            engine.background().WaitIdle();
            while (seen < server.requestCount()) {
                requestTimes.push_back(engine.time().unscaledTime);
                ++seen;
            }
        }
    }
    std::optional<FetchStatus> Fetch() {
        std::optional<FetchStatus> status;
        service->Fetch(0, [&](const platform::FetchResult& r) { status = r.status; });
        Run(kStep);
        return status;
    }
    // Waits between requests, the first from `from`.
    std::vector<double> Waits(double from = 0) const {
        std::vector<double> waits;
        for (double t : requestTimes) {
            waits.push_back(t - from);
            from = t;
        }
        return waits;
    }

    LoopbackHttpServer& server;
    engine::Engine engine;
    RemoteConfigService* service = nullptr;
    int seen;  // requests the server had when this client came
    std::vector<double> requestTimes;
};

std::vector<int> Statuses(const LoopbackHttpServer& server) {
    std::vector<int> statuses;
    for (const auto& r : server.Requests()) statuses.push_back(r.status);
    return statuses;
}

// A listener's reads, one answer kind at a time: when each read goes, and what it was answered.
TEST(RemoteConfigWebSourceTest, RealTimeReadsAskAgainAsTheAnswersSay) {
    struct Case {
        const char* name;
        Reply reply;
        std::vector<double> waits;  // from subscribing, then between requests
        std::vector<int> statuses;
        int updates;  // notices the listener got
    };
    const std::vector<Case> cases = {
        {"unchanged, with a tag", Reply{200, {}, kBody, "\"c1\""}, {60, 60, 60, 60}, {200, 304, 304, 304}, 1},
        {"no tag and no date", Reply{200, {}, kBody}, {60, 60, 60}, {200, 200, 200}, 1},
        {"max-age 300",
         Reply{200, {{"Cache-Control", "max-age=300"}}, kBody, "\"c1\""},
         {60, 300, 300},
         {200, 304, 304},
         1},
        {"down", Reply{503, {}, ""}, {60, 60, 120, 240, 480, 900, 900}, {503, 503, 503, 503, 503, 503, 503}, 7},
        // Retry-After when it is longer than the backoff, the backoff when that is.
        {"busy, retry after 200 s",
         Reply{429, {{"Retry-After", "200"}}, ""},
         {60, 200, 200, 240, 480},
         {429, 429, 429, 429, 429},
         5},
        // Content we refuse is not taken, so neither is its tag: the next read asks for all.
        {"unusable content", Reply{200, {}, "{oops", "\"bad\""}, {60, 60, 120, 240}, {200, 200, 200, 200}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server;
        ASSERT_TRUE(server.ok());
        server.Route("/config.json", c.reply);
        Client client(server, WebSettings(server));
        int updates = 0;
        client.service->AddUpdateListener([&](RemoteConfigService& sender, const platform::ConfigUpdate&) {
            ++updates;
            sender.Activate();
        });
        double total = 0;
        for (double w : c.waits) total += w;
        client.Run(total + 30);  // every wait is over 30 s: no further request comes in that time
        EXPECT_EQ(client.Waits(), c.waits);
        EXPECT_EQ(Statuses(server), c.statuses);
        EXPECT_EQ(updates, c.updates);
        for (const auto& r : server.Requests())
            EXPECT_EQ(r.headers.contains("if-none-match"), r.status == 304) << "only a kept tag is sent back";
    }
}

TEST(RemoteConfigWebSourceTest, A304KeepsTheValuesWithoutAParseOrANotice) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    server.Route("/config.json", Reply{200, {}, kBody, "\"c1\""});
    Client client(server, WebSettings(server));
    ASSERT_EQ(client.Fetch(), FetchStatus::Success);
    client.service->Activate();
    std::vector<platform::ConfigUpdate> heard;
    client.service->AddUpdateListener(
        [&](RemoteConfigService&, const platform::ConfigUpdate& u) { heard.push_back(u); });
    client.Run(130);
    EXPECT_EQ(Statuses(server), (std::vector<int>{200, 304, 304}));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(client.service->GetValue("a").text, "1");
    EXPECT_EQ(client.service->Info().lastFetchStatus, FetchStatus::Success);

    // A new version is taken whole and told; its tag is what goes out next.
    server.Route("/config.json", Reply{200, {}, R"({"a": "2", "b": 2})", "\"c2\""});
    client.Run(60);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].updatedKeys, std::vector<std::string>{"a"});
    client.Run(60);
    EXPECT_EQ(server.Requests().back().headers.at("if-none-match"), "\"c2\"");
    EXPECT_EQ(server.Requests().back().status, 304);
}

// The menu fetches on every visit: while the host is given a rest, or its max-age holds, a fetch
// must not reach it either.
TEST(RemoteConfigWebSourceTest, AFetchDuringABackOffOrAMaxAgeDoesNotAskTheServer) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    server.Route("/config.json", Reply{503, {{"Retry-After", "120"}}, ""});
    Client client(server, WebSettings(server));
    EXPECT_EQ(client.Fetch(), FetchStatus::Failure);
    EXPECT_TRUE(client.engine.log().Contains(engine::LogLevel::Warning, "; next read in 120 s"));
    client.Run(60);
    EXPECT_EQ(client.Fetch(), FetchStatus::Failure);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(client.engine.log().Contains(engine::LogLevel::Warning,
                                             "fetch failed: throttled: the source is given a rest after failed "
                                             "reads; next read in 60 s"));
    EXPECT_EQ(client.service->Info().lastFetchStatus, FetchStatus::Failure);

    server.Route("/config.json", Reply{200, {{"Cache-Control", "max-age=300"}}, kBody, "\"c1\""});
    client.Run(60);
    EXPECT_EQ(client.Fetch(), FetchStatus::Success);
    EXPECT_EQ(server.requestCount(), 2);
    client.Run(100);
    EXPECT_EQ(client.Fetch(), FetchStatus::Success);
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_TRUE(client.engine.log().Contains("fetch served from the cache: the source said it is current for another"));
    client.Run(200);
    EXPECT_EQ(client.Fetch(), FetchStatus::Success);
    EXPECT_EQ(Statuses(server), (std::vector<int>{503, 200, 304}));
}

// The tag and the values it names are kept beside the store: after a restart the first fetch is
// answered 304 and the kept values go live.
TEST(RemoteConfigWebSourceTest, TheTagAndItsValuesOutliveTheRun) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    server.Route("/config.json", Reply{200, {}, kBody, "\"c1\"", "Tue, 14 Nov 2023 22:13:20 GMT"});
    server.Route("/other.json", Reply{200, {}, kBody, "\"c1\""});
    testsupport::TempFolder folder;
    const auto kept = folder.path() / RemoteConfigService::kCacheFileName;
    {
        Client first(server, WebSettings(server), folder.path());
        ASSERT_EQ(first.Fetch(), FetchStatus::Success);
        first.Run(kStep);  // the kept copy is written off the main loop
    }
    ASSERT_TRUE(std::filesystem::exists(kept));
    const std::string good = [&] {
        std::ifstream in(kept, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();

    struct Case {
        const char* name;
        std::string path;     // the source the new run reads
        std::string content;  // of the kept copy
        int status;           // what its first fetch is answered
        const char* line;
    };
    const std::vector<Case> cases = {
        {"the same source", "/config.json", good, 304, "kept copy of 2 values from an earlier run"},
        {"another source", "/other.json", good, 200, "the kept copy is of another source; not used"},
        {"a damaged copy", "/config.json", "{\"values\": [", 200, "is not a kept configuration"},
        {"values we would not take", "/config.json",
         R"({"source": ")" + server.Url("/config.json") + R"(", "etag": "\"c1\"", "values": {"a": [1]}})", 200,
         "holds values we would not take"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(kept, std::ios::binary | std::ios::trunc) << c.content;
        const int before = server.requestCount();
        Client next(server, WebSettings(server, c.path), folder.path());
        ASSERT_EQ(next.Fetch(), FetchStatus::Success);
        ASSERT_EQ(server.requestCount(), before + 1);
        EXPECT_EQ(server.Requests().back().status, c.status);
        EXPECT_TRUE(next.engine.log().Contains(c.line));
        std::optional<bool> activated;
        next.service->Activate([&](bool a) { activated = a; });
        next.Run(kStep);
        EXPECT_EQ(activated, true) << "a 304 after a restart still brings the values in";
        EXPECT_EQ(next.service->GetValue("a").text, "1");
        EXPECT_EQ(next.service->GetValue("a").source, platform::RemoteValueSource::Remote);
    }

    // A run that only listens: its first 304 is still news to it.
    std::ofstream(kept, std::ios::binary | std::ios::trunc) << good;
    Client listening(server, WebSettings(server), folder.path());
    std::vector<std::string> keys;
    listening.service->AddUpdateListener(
        [&](RemoteConfigService&, const platform::ConfigUpdate& u) { keys = u.updatedKeys; });
    listening.Run(61);
    EXPECT_EQ(server.Requests().back().status, 304);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
}

// The same seed gives the same waits; each wait is the interval moved by at most its share, and
// the first read comes anywhere in the first interval.
TEST(RemoteConfigWebSourceTest, TheJitterStaysWithinItsShareAndItsSeedReplaysIt) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    server.Route("/config.json", Reply{200, {}, kBody, "\"c1\""});
    auto waits = [&](std::uint64_t seed) {
        RemoteConfigSettings s = WebSettings(server);
        s.realtimeJitter = 0.25;
        s.seed = seed;
        Client client(server, s);
        client.service->AddUpdateListener([](RemoteConfigService&, const platform::ConfigUpdate&) {});
        client.Run(1200);
        return client.Waits();
    };
    const std::vector<double> a = waits(7), b = waits(7), c = waits(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (const auto* run : {&a, &c}) {
        ASSERT_GE(run->size(), 16u);
        EXPECT_LT(run->front(), 60);
        for (std::size_t k = 1; k < run->size(); ++k) {
            EXPECT_GE((*run)[k], 45 - kStep);
            EXPECT_LE((*run)[k], 75 + kStep);
        }
    }
}

// At the cap the jitter can only shorten a wait: a source down for good is asked again within
// max_backoff_seconds every time, and a crowd at the cap is still spread over a share of it.
TEST(RemoteConfigWebSourceTest, TheBackOffCapHoldsAfterTheJitter) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    server.Route("/config.json", Reply{503, {}, ""});
    constexpr double kCap = 300;
    std::vector<double> atTheCap;
    for (std::uint64_t seed : {1, 2, 3, 4}) {
        SCOPED_TRACE(seed);
        RemoteConfigSettings s = WebSettings(server);
        s.realtimeJitter = RemoteConfigSettings::kMaxJitter;
        s.maxBackoffSeconds = kCap;
        s.seed = seed;
        Client client(server, s);
        client.service->AddUpdateListener([](RemoteConfigService&, const platform::ConfigUpdate&) {});
        client.Run(3000);
        const std::vector<double> waits = client.Waits();
        ASSERT_GE(waits.size(), 10u);
        // From the first read on: 60, 120, 240 and then the cap, each jittered by half.
        for (std::size_t k = 1; k < waits.size(); ++k) {
            EXPECT_LE(waits[k], kCap + kStep) << "wait " << k;
            if (k >= 4) atTheCap.push_back(waits[k]);
        }
    }
    ASSERT_FALSE(atTheCap.empty());
    const auto [least, most] = std::minmax_element(atTheCap.begin(), atTheCap.end());
    EXPECT_GE(*least, kCap / 2 - kStep);
    EXPECT_GT(*most - *least, kCap / 4) << "the waits at the cap are spread, not all on it";
}

// The first fetch is still on its way when the first real-time read falls due, and the menu
// fetches again meanwhile: neither goes out naming no version. The read waits for the fetch and
// then asks by the tag it brought, the second fetch takes the first one's answer, and the start
// costs the host one full download.
TEST(RemoteConfigWebSourceTest, ReadsAskedForWhileTheFirstFetchIsOutWaitForItsTag) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    server.Route("/config.json", Reply{200, {}, kBody, "\"c1\""});
    RemoteConfigSettings s = WebSettings(server);
    s.realtimeIntervalSeconds = 2;
    Client client(server, s);
    // The game's clock runs free of the wall's while the server holds its answer.
    client.engine.background().SetPaced(false);
    server.HoldAnswers(true);
    std::vector<FetchStatus> fetched;
    auto fetch = [&] {
        client.service->Fetch(0, [&](const platform::FetchResult& r) { fetched.push_back(r.status); });
    };
    fetch();
    client.service->AddUpdateListener(
        [](RemoteConfigService& sender, const platform::ConfigUpdate&) { sender.Activate(); });
    while (server.requestCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int k = 0; k < 12; ++k) {
        if (k == 6) fetch();
        client.engine.Tick(kStep);
    }
    EXPECT_TRUE(fetched.empty());
    EXPECT_TRUE(client.engine.log().Contains("a read of the source is already on its way; the fetch waits for it"));

    server.HoldAnswers(false);
    client.Run(2 * kStep);
    EXPECT_EQ(fetched, (std::vector<FetchStatus>{FetchStatus::Success, FetchStatus::Success}));
    EXPECT_EQ(client.service->Info().lastFetchStatus, FetchStatus::Success);
    client.Run(4);
    const auto requests = server.Requests();
    ASSERT_GE(requests.size(), 2u) << "the real-time reads went on after the fetch";
    EXPECT_EQ(requests[0].status, 200);
    for (std::size_t k = 1; k < requests.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(requests[k].status, 304);
        EXPECT_EQ(requests[k].headers.count("if-none-match"), 1u);
    }
}

}  // namespace

namespace {

// The run's web limits reach the configuration's reads too. A server that takes the connection
// and never answers holds no frame: the fetch fails once `web.time_limit_seconds` has passed on
// the game's clock, and a real-time read the same way, heard by the listener and backed off.
TEST(RemoteConfigWebSourceTest, AServerThatNeverAnswersEndsEachReadAtTheWebTimeLimitAndHoldsNoFrame) {
    testsupport::StallingServer server(testsupport::StallingServer::Mode::Silent);
    ASSERT_TRUE(server.ok());
    // The game's clock runs free of the wall's, so the limits are reached at once.
    engine::EngineSettings free;
    free.paceOutsideWork = false;
    engine::Engine engine(free);
    platform::WebRequestSettings web;
    web.timeLimitSeconds = 3;
    engine.services().Emplace<platform::WebRequests>(engine, web);
    RemoteConfigSettings settings;
    settings.source = platform::RemoteSourceKind::Http;
    settings.location = server.Url("/config.json");
    settings.realtimeIntervalSeconds = 10;
    settings.realtimeJitter = 0;
    auto& service = engine.services().Emplace<RemoteConfigService>(engine, settings);
    constexpr double kFrame = 1.0 / 60;
    // Steps until `done`, the first request having reached the server; the game time it took.
    auto stepUntil = [&](const auto& done, int connections) {
        const double from = engine.time().unscaledTime;
        for (int k = 0; k < 60 * 60 && !done(); ++k) {
            engine.Tick(kFrame);
            // The game's clock runs far ahead of the wall's here: the server must be the one
            // that holds the read.
            while (server.connectionCount() < connections && engine.background().PendingCount() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return engine.time().unscaledTime - from;
    };

    std::optional<platform::FetchResult> fetched;
    service.Fetch(0, [&](const platform::FetchResult& r) { fetched = r; });
    const double fetchTook = stepUntil([&] { return fetched.has_value(); }, 1);
    ASSERT_TRUE(fetched.has_value());
    EXPECT_EQ(fetched->status, FetchStatus::Failure);
    const std::string why = server.Url("/config.json") + ": no answer within the time limit of 3 s of game time";
    EXPECT_EQ(fetched->failure, why);
    EXPECT_GE(fetchTook, 3);
    EXPECT_LT(fetchTook, 3 + 2 * kFrame);
    EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, "RemoteConfig: fetch failed: " + why));

    std::vector<platform::ListenError> heard;
    service.AddUpdateListener([&](RemoteConfigService&, const platform::ConfigUpdate& u) { heard.push_back(u.error); });
    // The failed fetch backs the source off one interval; the real-time read comes after it.
    const double readTook = stepUntil([&] { return !heard.empty(); }, 2);
    EXPECT_EQ(heard, std::vector<platform::ListenError>{platform::ListenError::SourceUnreachable});
    EXPECT_GE(readTook, 10 + 3);
    EXPECT_EQ(server.connectionCount(), 2);
    EXPECT_TRUE(engine.log().Contains("RemoteConfig: real-time read failed: " + why));
}

}  // namespace
