/*
 * Drives the remote configuration service against a real JSON file, stepping a game engine by hand
 * so that completions land on known frames. A typical test rewrites the file, fetches or lets a
 * listening interval pass, steps, and then compares live texts, the info record and log lines.
 * Content moves in two stages: a fetch or a real-time read stages it, and Activate makes it live,
 * so many expectations look at a key on both sides of that call. Completions wait for a later
 * step, except the dependency check, which reports from a worker thread. The last test covers
 * turning JSON into settings.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Background.h"
#include "platform/RemoteConfigService.h"
#include "tests/progression/GameTestKit.h"

namespace {

using platform::DependencyStatus;
using platform::FetchStatus;
using platform::ListenError;
using platform::RemoteConfigService;
using platform::RemoteConfigSettings;
using platform::RemoteSourceKind;

// Replaces the whole file, so keys from an earlier call are gone, and writes the bytes unchanged,
// which the case with invalid bytes relies on. The stream closes on return, so the text is
// complete before the caller's next fetch.
void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// An engine with the service reading a JSON file of its own (or offline), and what its
// completions reported.
struct Remote : gametest::Game {
    // Passing true leaves the source and location as the caller gave them. With default settings
    // that means no source at all; the unreachable-address test uses it to keep its own Http
    // source. The interval and jitter are overwritten either way.
    explicit Remote(bool offline = false, RemoteConfigSettings settings = {}) {
        // A fixed calendar start lets a test state the fetch time exactly, as this number plus the
        // frames stepped so far.
        engine.time().calendarAtStart = 1700000000;
        if (!offline) {
            settings.source = RemoteSourceKind::File;
            settings.location = file.string();
        }
        // With a one-second interval, kFramesPerSecond steps use up exactly one interval, which is
        // how the listener tests count their reads.
        settings.realtimeIntervalSeconds = 1;
        settings.realtimeJitter = 0;  // reads on the dot; the jitter has tests of its own
        // The file has to exist before the first read, since an absent one counts as an
        // unreachable source. The folder and path are ready here because member initialisers run
        // before the constructor body.
        Write(file, "{}");
        // The service lives in the engine's services and this is a plain pointer to it, so it must
        // not be used once another service of the same type has been emplaced.
        service = &engine.services().Emplace<RemoteConfigService>(engine, settings);
    }
    // Fetches and, when that succeeded, activates; steps until both have completed.
    std::optional<FetchStatus> FetchAndActivate() {
        // Stays empty if the fetch never completed, which callers tell apart from a failure. The
        // completion writes to this local by reference, so it has to run before the function
        // returns.
        std::optional<FetchStatus> status;
        service->Fetch(0, [&](const platform::FetchResult& r) {
            status = r.status;
            // Activation is requested from inside the fetch's completion, so its own completion
            // needs one more frame; that is why two steps follow instead of one.
            if (r.status == FetchStatus::Success) service->Activate();
        });
        StepAnswered(2);
        return status;
    }
    // Reads the live text, never the staged one, so a test sees no change here until Activate has
    // run.
    std::string Text(const std::string& key) const { return service->GetValue(key).text; }

    testsupport::TempFolder folder{"remote"};
    std::filesystem::path file = folder.path() / "remote.json";
    RemoteConfigService* service = nullptr;
};

// The service stands alone on the stack here instead of among the engine's services, and no frame
// is ever stepped: the check has to complete without the engine's clock.
TEST(RemoteConfigServiceTest, DependencyCheckCompletesOnAWorkerThreadWithTheStatusItIsSetTo) {
    for (const DependencyStatus status : {DependencyStatus::Available, DependencyStatus::UnavailableUpdaterequired}) {
        gametest::Game game;
        RemoteConfigSettings settings;
        settings.dependencyStatus = status;
        settings.checkLatency = std::chrono::milliseconds(5);
        RemoteConfigService service(game.engine, settings);
        std::thread::id worker;
        // Starts at a status that neither case sets, so a callback that never ran would fail the
        // comparison below.
        DependencyStatus reported = DependencyStatus::UnavailableOther;
        for (int i = 0; i < 3; ++i) {  // later checks reuse nothing and reap the finished workers
            service.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
                worker = std::this_thread::get_id();
                reported = s;
            });
            // The wait must come before the locals are read, because the callback writes them from
            // another thread. It also ends each check before the next one starts.
            service.WaitForChecks();
        }
        // A default-constructed id stands for no thread, so this shows the callback ran at all;
        // the next line shows it did not run on the test's own thread.
        EXPECT_NE(worker, std::thread::id());
        EXPECT_NE(worker, std::this_thread::get_id());
        EXPECT_EQ(reported, status);
        EXPECT_EQ(service.DefaultInstance(), service.DefaultInstance());
        EXPECT_EQ(service.DefaultInstance()->name, RemoteConfigService::kDefaultAppName);
    }
}

TEST(RemoteConfigServiceTest, ValuesReadAsTheLiveValueElseTheDefaultElseEmpty) {
    Remote r;
    bool defaultsDone = false;
    // One default of each kind, to show the text each becomes: the integer -20 reads as "-20" and
    // the booleans as "true" and "false". "NAN" stays plain text, as nothing is parsed until a
    // number is asked for.
    r.service->SetDefaults({{"text", std::string("NAN")}, {"count", std::int64_t{-20}}, {"on", true}, {"off", false}},
                           [&] { defaultsDone = true; });
    EXPECT_FALSE(defaultsDone) << "the completion waits for a later frame";
    EXPECT_EQ(r.Text("text"), "NAN") << "the defaults themselves read at once";
    EXPECT_EQ(r.Text("count"), "-20");
    EXPECT_DOUBLE_EQ(r.service->GetValue("count").AsDouble(), -20);
    EXPECT_EQ(r.Text("on"), "true");
    EXPECT_EQ(r.Text("off"), "false");
    EXPECT_EQ(r.service->GetValue("text").source, platform::RemoteValueSource::Default);
    EXPECT_EQ(r.Text("unknown"), "");
    EXPECT_EQ(r.service->GetValue("unknown").AsDouble(), 0);
    EXPECT_EQ(r.service->GetValue("unknown").source, platform::RemoteValueSource::Static);
    r.Step();
    EXPECT_TRUE(defaultsDone);

    // Server values reach reads only once activated; a key the server leaves out reads its default.
    Write(r.file, R"({"text": "com.example.game", "count": 7.5, "on": false, "extra": 12})");
    // The new content covers each way a key can resolve: "on" goes from its default true to the
    // server's false, "off" is left out and keeps its default, and "extra" has no default but
    // still reads as "12".
    std::optional<FetchStatus> fetched;
    r.service->Fetch(0, [&](const platform::FetchResult& result) { fetched = result.status; });
    r.Step();
    ASSERT_EQ(fetched, FetchStatus::Success);
    EXPECT_EQ(r.Text("text"), "NAN") << "fetched but not yet active";
    std::optional<bool> activated;
    r.service->Activate([&](bool a) { activated = a; });
    r.Step();
    EXPECT_EQ(activated, true);
    EXPECT_EQ(r.Text("text"), "com.example.game");
    EXPECT_EQ(r.service->GetValue("text").source, platform::RemoteValueSource::Remote);
    EXPECT_DOUBLE_EQ(r.service->GetValue("count").AsDouble(), 7.5);
    EXPECT_EQ(r.Text("on"), "false");
    EXPECT_EQ(r.Text("off"), "false");
    EXPECT_EQ(r.Text("extra"), "12");
    // The variable still holds true from the first activation, so reading false afterwards also
    // proves that this second completion ran.
    r.service->Activate([&](bool a) { activated = a; });
    r.Step();
    EXPECT_EQ(activated, false) << "nothing new to make live";
}

TEST(RemoteConfigServiceTest, NumbersAreReadFromTheWholeTextAndOnlyWhenFinite) {
    // The whole text must be the number: a leading space or a trailing unit refuses it, even
    // though a C-style parse would stop at the 5 and accept it. 1e300 fits a double, while 1e999
    // overflows and is refused like "inf".
    const struct {
        const char* text;
        std::optional<double> number;
    } cases[] = {{"20", 20},
                 {"-3", -3},
                 {"5.5", 5.5},
                 {"1e3", 1000},
                 {"1e300", 1e300},
                 {"NAN", std::nullopt},
                 {"nan", std::nullopt},
                 {"inf", std::nullopt},
                 {"", std::nullopt},
                 {" 5", std::nullopt},
                 {"5 s", std::nullopt},
                 {"1e999", std::nullopt}};
    for (const auto& c : cases) {
        const platform::RemoteValue value{c.text, platform::RemoteValueSource::Remote};
        EXPECT_EQ(value.Number(), c.number) << c.text;
        // AsDouble turns an unreadable text into 0, so a caller that must tell a real 0 from bad
        // text has to use Number.
        EXPECT_EQ(value.AsDouble(), c.number.value_or(0)) << c.text;
    }
}

// Being offline is an expected state: the fetch still completes, one frame later, with a failure
// logged at Info level and no errors counted. The fetch time stays 0 because nothing was ever
// read.
TEST(RemoteConfigServiceTest, OfflineFetchFailsOnTheNextFrameAndTheInfoRecordTells) {
    Remote r(true);
    EXPECT_EQ(r.service->Info().lastFetchStatus, FetchStatus::Pending);
    std::optional<platform::FetchResult> result;
    r.service->Fetch(0, [&](const platform::FetchResult& f) { result = f; });
    EXPECT_FALSE(result);
    r.Step();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, FetchStatus::Failure);
    EXPECT_EQ(r.service->Info().lastFetchStatus, FetchStatus::Failure);
    EXPECT_EQ(r.service->Info().fetchTime, 0);
    EXPECT_TRUE(r.engine.log().Contains(engine::LogLevel::Info, "RemoteConfig: fetching from no source (offline)"));
    EXPECT_TRUE(r.engine.log().Contains(engine::LogLevel::Info, "RemoteConfig: fetch failed: offline"));
    EXPECT_EQ(r.Errors(), 0u);
}

TEST(RemoteConfigServiceTest, FetchTimeIsTheEngineCalendarAndTheCacheSparesTheSource) {
    Remote r;
    // Moves the clock off its start, so a fetch time taken from the engine's start instead of the
    // current frame would not match.
    r.Step(30);
    Write(r.file, R"({"a": "1"})");
    ASSERT_EQ(r.FetchAndActivate(), FetchStatus::Success);
    // The read lands at step 6 of the frame after the fetch: 31 frames in.
    EXPECT_DOUBLE_EQ(r.service->Info().fetchTime, 1700000000 + 31 * gametest::kFrame);
    const double firstFetch = r.service->Info().fetchTime;

    Write(r.file, R"({"a": "2"})");
    ASSERT_EQ(r.FetchAndActivate(), FetchStatus::Success);
    EXPECT_EQ(r.Text("a"), "2") << "expiration 0 always reads the source";
    const double secondFetch = r.service->Info().fetchTime;
    EXPECT_GT(secondFetch, firstFetch);

    // The last read is only a few frames old, far below the 3600 seconds allowed, so the fetch
    // succeeds without opening the file. The unchanged fetch time shows that the "3" was not read.
    Write(r.file, R"({"a": "3"})");
    std::optional<FetchStatus> cached;
    r.service->Fetch(3600, [&](const platform::FetchResult& f) { cached = f.status; });
    r.Step();
    EXPECT_EQ(cached, FetchStatus::Success);
    EXPECT_EQ(r.service->Info().fetchTime, secondFetch);
    EXPECT_TRUE(r.engine.log().Contains("RemoteConfig: fetch served from the cache"));
}

// Content that cannot be used fails the whole fetch, and the service keeps what it had.
TEST(RemoteConfigServiceTest, UnusableSourcesFailTheFetchAndKeepTheValues) {
    // The malformed case has a complete "a" of "9" before the text breaks off, so a parser that
    // kept partial results would show up. A bare string is valid JSON but not an object, hence its
    // different line. The oversized text is 307200 characters plus its wrapping, over the limit of
    // 262144 bytes.
    const struct {
        const char* name;
        std::string content;  // empty: no file at all
        const char* line;
    } cases[] = {
        {"malformed", R"({"a": "9",)", "the source is not valid JSON"},
        {"array", R"([{"a": "9"}])", "the source is not a JSON object"},
        {"text", R"("a")", "the source is not a JSON object"},
        {"binary", std::string("\xff\xfe{}", 4), "the source is not valid JSON"},
        {"oversized", "{\"a\": \"" + std::string(300 * 1024, 'x') + "\"}", "the source is over 262144 bytes"},
        {"missing", "", "cannot read"},
    };
    for (const auto& c : cases) {
        Remote r;
        // Each case begins with a good value live; the fetch that fails must leave that "1"
        // readable, even though the helper would activate whatever a successful fetch had staged.
        Write(r.file, R"({"a": "1"})");
        ASSERT_EQ(r.FetchAndActivate(), FetchStatus::Success) << c.name;
        if (c.content.empty())
            std::filesystem::remove(r.file);
        else
            Write(r.file, c.content);
        EXPECT_EQ(r.FetchAndActivate(), FetchStatus::Failure) << c.name;
        EXPECT_TRUE(r.engine.log().Contains(engine::LogLevel::Warning, c.line)) << c.name;
        EXPECT_EQ(r.service->Info().lastFetchStatus, FetchStatus::Failure) << c.name;
        EXPECT_EQ(r.Text("a"), "1") << c.name;
    }
}

// A bad key costs only itself: the fetch succeeds, "fine" goes live and each dropped key leaves a
// warning. This differs from unusable content, which fails the fetch as a whole.
TEST(RemoteConfigServiceTest, KeysOfTheWrongTypeOrOverTheCapsAreDroppedWithALine) {
    Remote r;
    // Both lengths exceed the caps named in the expected lines: 5000 against 4096 bytes of text,
    // and 300 against 256 bytes of key.
    const std::string longText(5000, 't');
    const std::string longKey(300, 'k');
    // The JSON library makes an object of a braced list whose elements are all pairs starting with
    // a string, so the outer list and "map" become objects while {1, 2} stays an array. "huge" is
    // 2 to the power 63, one more than a signed 64-bit integer can hold, so its text must come
    // from the unsigned value.
    nlohmann::json content = {{"list", {1, 2}},   {"map", {{"x", 1}}}, {"nothing", nullptr},
                              {"long", longText}, {longKey, "v"},      {"", "empty key"},
                              {"fine", "yes"},    {"big", 1e300},      {"huge", 1ULL << 63}};
    Write(r.file, content.dump());
    // Gives "long" something to fall back on; the other dropped keys have no default and read as
    // empty.
    r.service->SetDefaults({{"long", std::string("short")}});
    ASSERT_EQ(r.FetchAndActivate(), FetchStatus::Success);
    EXPECT_EQ(r.Text("fine"), "yes");
    EXPECT_EQ(r.Text("long"), "short") << "a dropped key reads its default";
    EXPECT_EQ(r.Text("list"), "");
    EXPECT_EQ(r.Text("map"), "");
    EXPECT_EQ(r.Text("nothing"), "");
    EXPECT_EQ(r.Text(longKey), "");
    EXPECT_DOUBLE_EQ(r.service->GetValue("big").AsDouble(), 1e300) << "the range is the caller's business";
    EXPECT_EQ(r.Text("huge"), "9223372036854775808");
    for (const char* line : {"key \"list\" dropped: an array is not a value", "key \"map\" dropped: an object is not",
                             "key \"nothing\" dropped: null is not", "key \"long\" dropped: its text is over 4096",
                             "dropped: the key is over 256 bytes", "key \"\" dropped: an empty key"})
        EXPECT_TRUE(r.engine.log().Contains(engine::LogLevel::Warning, line)) << line;
}

TEST(RemoteConfigServiceTest, AnUnreachableAddressFailsTheFetchWithALine) {
    RemoteConfigSettings settings;
    settings.source = RemoteSourceKind::Http;
    settings.location = "http://127.0.0.1:1/remote.json";  // nothing listens on port 1
    // True here does not mean offline: it stops the fixture from replacing the Http source set
    // above with its file.
    Remote r(true, settings);
    EXPECT_EQ(r.FetchAndActivate(), FetchStatus::Failure);
    EXPECT_TRUE(r.engine.log().Contains(engine::LogLevel::Warning, "RemoteConfig: fetch failed: http://127.0.0.1:1"));
}

// ---- Real-time updates ----

struct Heard {
    std::vector<platform::ConfigUpdate> updates;
    // The returned function holds a pointer to this object, so the object must stay in place for
    // as long as a step may still call the listener.
    RemoteConfigService::UpdateListener Listener() {
        return [this](RemoteConfigService&, const platform::ConfigUpdate& u) { updates.push_back(u); };
    }
};

TEST(RemoteConfigServiceTest, ListenersHearTheChangedKeysOnceAnIntervalHasPassed) {
    Remote r;
    Write(r.file, R"({"a": "1", "b": 2, "gone": true})");
    ASSERT_EQ(r.FetchAndActivate(), FetchStatus::Success);
    Heard heard;
    r.service->AddUpdateListener(heard.Listener());
    // Against the active content, "b" changes, "gone" disappears and "new" is added, while "a"
    // stays the same. All three kinds of difference count as updates, and the untouched key must
    // not be listed.
    Write(r.file, R"({"a": "1", "b": 3, "new": "x"})");
    // These steps use up the one-second interval; the notice itself arrives with the single step
    // after them.
    r.Step(gametest::kFramesPerSecond);
    EXPECT_TRUE(heard.updates.empty()) << "the first read comes one interval after subscribing";
    r.Step();
    ASSERT_EQ(heard.updates.size(), 1u);
    EXPECT_EQ(heard.updates[0].error, ListenError::None);
    EXPECT_EQ(heard.updates[0].updatedKeys, (std::vector<std::string>{"b", "gone", "new"}));
    EXPECT_EQ(r.Text("b"), "2") << "staged, not live, until activated";
    r.service->Activate();
    r.Step();
    EXPECT_EQ(r.Text("b"), "3");
    EXPECT_EQ(r.Text("gone"), "");

    // Three more intervals pass over the same file. A listener hears about differences, not about
    // reads, so the count stays at one.
    r.Step(3 * gametest::kFramesPerSecond);
    EXPECT_EQ(heard.updates.size(), 1u) << "unchanged content is not news";
}

// No fetch is made here, so the error comes from the listening read alone. An unreadable file and
// unusable content are reported as different errors, and neither names any keys.
TEST(RemoteConfigServiceTest, AFailedReadReachesListenersAsAListeningError) {
    const struct {
        const char* content;  // null: no file
        ListenError error;
    } cases[] = {{nullptr, ListenError::SourceUnreachable},
                 {"{oops", ListenError::InvalidContent},
                 {"[1]", ListenError::InvalidContent}};
    for (const auto& c : cases) {
        Remote r;
        Heard heard;
        r.service->AddUpdateListener(heard.Listener());
        if (c.content)
            Write(r.file, c.content);
        else
            std::filesystem::remove(r.file);
        // One interval plus the frame that delivers the result: enough for exactly one read, so
        // exactly one notice is expected.
        r.Step(gametest::kFramesPerSecond + 1);
        ASSERT_EQ(heard.updates.size(), 1u) << platform::ListenErrorName(c.error);
        EXPECT_EQ(heard.updates[0].error, c.error);
        EXPECT_TRUE(heard.updates[0].updatedKeys.empty());
    }
}

TEST(RemoteConfigServiceTest, ReadsStopWithTheLastListenerAndNeverHappenOffline) {
    Remote r;
    Heard first, second;
    const int a = r.service->AddUpdateListener(first.Listener());
    // A handler that leaves on its first notice, from inside the notice.
    int b = 0;
    // The handler needs its own id, which is known only when this call returns. Capturing b by
    // reference works because notices arrive during steps, after the assignment. Removing itself
    // in mid-notice must not cost the other listener its own notice.
    b = r.service->AddUpdateListener([&](RemoteConfigService& sender, const platform::ConfigUpdate& u) {
        second.updates.push_back(u);
        sender.RemoveUpdateListener(b);
    });
    Write(r.file, R"({"k": 1})");
    r.Step(gametest::kFramesPerSecond + 1);
    EXPECT_EQ(first.updates.size(), 1u);
    EXPECT_EQ(second.updates.size(), 1u);
    EXPECT_EQ(r.service->ListenerCount(), 1u);
    r.service->RemoveUpdateListener(a);
    Write(r.file, R"({"k": 2})");
    // Counted after the last listener has left, so any real-time line logged during the next three
    // intervals would raise the count. The file was changed as well, so a read would have had news
    // to report.
    const std::size_t reads = r.engine.log().Count("RemoteConfig: real-time");
    r.Step(3 * gametest::kFramesPerSecond);
    EXPECT_EQ(r.engine.log().Count("RemoteConfig: real-time"), reads);
    EXPECT_EQ(first.updates.size(), 1u);

    Remote offline(true);
    Heard none;
    offline.service->AddUpdateListener(none.Listener());
    offline.Step(3 * gametest::kFramesPerSecond);
    EXPECT_TRUE(none.updates.empty());
    // With no source, listening must not even queue background work, which a count of notices
    // alone would not show.
    EXPECT_EQ(offline.engine.background().PendingCount(), 0u);
}

// A service replaced (or gone with its run) while a read is on its way: the read's result is
// dropped, nothing it would have called runs.
TEST(RemoteConfigServiceTest, AReadInFlightOutlivingItsServiceIsDropped) {
    Remote r;
    bool called = false;
    r.service->Fetch(0, [&](const platform::FetchResult&) { called = true; });
    // Emplaced before any step, so the fetch has had no chance to deliver its result. From here on
    // r.service refers to the replaced object and must not be used.
    r.engine.services().Emplace<RemoteConfigService>(r.engine);
    r.Step(2);
    EXPECT_FALSE(called);
}

// ---- Settings ----

TEST(RemoteConfigSettingsTest, GoodValuesApplyAndBadOnesAreLoggedAndRefused) {
    engine::Log log;
    RemoteConfigSettings s;
    // Returns true when the whole object was accepted. The fields set here also serve as the
    // starting point for the refused cases below.
    EXPECT_TRUE(platform::ApplyRemoteConfigSettings(
        nlohmann::json::parse(R"({"dependency_status": "UnavailableMissing", "check_latency_ms": 20,
            "source": "https://config.example.com/game.json", "realtime_interval_seconds": 30,
            "realtime_jitter": 0.1, "max_backoff_seconds": 600, "seed": 42,
            "max_body_bytes": 1000, "max_key_bytes": 64, "max_text_bytes": 500})"),
        s, log));
    EXPECT_EQ(s.dependencyStatus, DependencyStatus::UnavailableMissing);
    EXPECT_EQ(s.checkLatency, std::chrono::milliseconds(20));
    EXPECT_EQ(s.source, RemoteSourceKind::Http);
    EXPECT_EQ(s.location, "https://config.example.com/game.json");
    EXPECT_EQ(s.realtimeIntervalSeconds, 30);
    EXPECT_EQ(s.realtimeJitter, 0.1);
    EXPECT_EQ(s.maxBackoffSeconds, 600);
    EXPECT_EQ(s.seed, 42u);
    EXPECT_EQ(s.maxBodyBytes, 1000u);
    EXPECT_EQ(s.maxKeyBytes, 64u);
    EXPECT_EQ(s.maxTextBytes, 500u);

    const struct {
        const char* json;
        const char* line;
    } bad[] = {
        {R"({"dependency_status": "Fine"})", "\"dependency_status\" must name a status"},
        {R"({"check_latency_ms": -1})", "\"check_latency_ms\" must be a whole number"},
        {R"({"check_latency_ms": "5"})", "\"check_latency_ms\" must be a whole number"},
        {R"({"source": "ftp://example.com/x.json"})", "\"source\" must be"},
        {R"({"source": "file:"})", "\"source\" must be"},
        {R"({"source": 5})", "\"source\" must be"},
        {R"({"realtime_interval_seconds": 0})", "must be a number from 1 to 86400"},
        {R"({"realtime_interval_seconds": null})", "must be a number from 1"},
        {R"({"realtime_jitter": 0.6})", "\"realtime_jitter\" must be a number from 0 to 0.5"},
        {R"({"max_backoff_seconds": 0})", "\"max_backoff_seconds\" must be a number from 1 to 86400"},
        {R"({"seed": -1})", "\"seed\" must be a whole number"},
        {R"({"seed": 1.5})", "\"seed\" must be a whole number"},
        {R"({"max_body_bytes": 1e12})", "\"max_body_bytes\" must be a whole number"},
        {R"({"max_text_bytes": 0})", "\"max_text_bytes\" must be a whole number"},
        {R"({"sauce": "file"})", "unknown setting \"sauce\""},
        {R"([1, 2])", "\"remote_config\" is not an object"},
    };
    for (const auto& c : bad) {
        engine::Log badLog;
        // Starts from the values accepted above, so a refused setting that was reset to its
        // default, or partly applied, would differ from s in the comparisons below.
        RemoteConfigSettings kept = s;
        EXPECT_FALSE(platform::ApplyRemoteConfigSettings(nlohmann::json::parse(c.json), kept, badLog)) << c.json;
        EXPECT_TRUE(badLog.Contains(engine::LogLevel::Warning, c.line)) << c.json;
        EXPECT_EQ(kept.dependencyStatus, s.dependencyStatus) << c.json;
        EXPECT_EQ(kept.checkLatency, s.checkLatency) << c.json;
        EXPECT_EQ(kept.source, s.source) << c.json;
        EXPECT_EQ(kept.location, s.location) << c.json;
        EXPECT_EQ(kept.realtimeIntervalSeconds, s.realtimeIntervalSeconds) << c.json;
        EXPECT_EQ(kept.realtimeJitter, s.realtimeJitter) << c.json;
        EXPECT_EQ(kept.maxBackoffSeconds, s.maxBackoffSeconds) << c.json;
        EXPECT_EQ(kept.seed, s.seed) << c.json;
        EXPECT_EQ(kept.maxBodyBytes, s.maxBodyBytes) << c.json;
        EXPECT_EQ(kept.maxTextBytes, s.maxTextBytes) << c.json;
    }
    // A source is one text: offline, an address, or a file path (with or without "file:").
    const struct {
        const char* source;
        RemoteSourceKind kind;
        const char* location;
    } sources[] = {{"config/remote.json", RemoteSourceKind::File, "config/remote.json"},
                   {"file:///tmp/remote.json", RemoteSourceKind::File, "/tmp/remote.json"},
                   {"file:remote.json", RemoteSourceKind::File, "remote.json"},
                   {"http://localhost:8080/rc", RemoteSourceKind::Http, "http://localhost:8080/rc"},
                   {"none", RemoteSourceKind::None, ""},
                   {"", RemoteSourceKind::None, ""}};
    for (const auto& c : sources) {
        // The same settings object is reused from case to case, so each source must set both the
        // kind and the location; "none" after an address, for example, has to clear the old
        // location too.
        EXPECT_TRUE(platform::ApplyRemoteConfigSettings({{"source", c.source}}, s, log)) << c.source;
        EXPECT_EQ(s.source, c.kind) << c.source;
        EXPECT_EQ(s.location, c.location) << c.source;
    }
}

}  // namespace
