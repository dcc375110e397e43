/*
 * Checks how remote configuration reaches the game's store: in-app defaults first, then a fetch,
 * an activation and a copy of seventeen keys. Each test builds a Remote, whose service reads a
 * JSON file that the test can rewrite or delete, then places the component and steps until the
 * copy is done. The service is made in the constructor because creating the component already
 * starts a fetch. Results are mostly checked by comparing the whole store with Copied(), which
 * catches missing and extra keys as well as wrong values.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/RemoteConfigService.h"
#include "services/CrossPromo.h"
#include "services/FirebaseRC.h"
#include "tests/progression/GameTestKit.h"

namespace {

using Stored = std::map<std::string, engine::ProgressStore::Value, std::less<>>;
using Value = engine::ProgressStore::Value;

// 2023-11-14 22:13:20 UTC.
constexpr double kCalendar = 1700000000;
// Counted in frames, so it is right only while realtimeIntervalSeconds in Remote stays 1. Tests
// step two frames more, to let the update be noticed and copied.
constexpr int kInterval = gametest::kFramesPerSecond;  // the real-time interval the tests use: 1 s

// What the store holds after a copy of nothing but the in-app defaults, with `changes` on top.
Stored Copied(const Stored& changes = {}) {
    // Numbers are stored as floats and switches as the texts "true" and "false". The comparison
    // looks at the type too, so an integer 20 in the store would not equal 20.0f.
    Stored s = {{"cross_promo_game_id", std::string("NAN")},
                {"cross_promo_game_image", std::string("NAN")},
                {"rewarded_ad_retry_delay", 20.0f},
                {"mrec_ad_retry_delay", 20.0f},
                {"appopenad_retry_delay", 20.0f},
                {"interstitial_ad_retry_delay", 20.0f},
                {"banner_ad_retry_delay", 20.0f},
                {"banner_ad_refresh_rate", 5.0f},
                {"interstitial_ad_refresh_rate", 5.0f},
                {"rewarded_ad_refresh_rate", 5.0f},
                {"mrec_ad_refresh_rate", 5.0f},
                {"appopenad_refresh_rate", 5.0f},
                {"show_interstitial_ad", std::string("true")},
                {"show_banner_ad", std::string("true")},
                {"show_rewarded_ad", std::string("true")},
                {"show_appopen_ad", std::string("true")},
                {"show_mrec_ad", std::string("false")}};
    // Replaces the value under a known key. A misspelt key would add an eighteenth entry and make
    // the comparison fail.
    for (const auto& [key, value] : changes) s[key] = value;
    return s;
}

// An engine whose remote configuration reads a JSON file of the test's own (or is offline).
struct Remote : gametest::Game {
    explicit Remote(const std::string& content = "{}", bool offline = false) {
        // Fixes the calendar, so that the "Last fetch time" text in the log can be compared word
        // for word.
        engine.time().calendarAtStart = kCalendar;
        platform::RemoteConfigSettings settings;
        if (!offline) {
            settings.source = platform::RemoteSourceKind::File;
            settings.location = file.string();
        }
        // A one second interval without jitter puts the listening checks at predictable frames.
        settings.realtimeIntervalSeconds = 1;
        settings.realtimeJitter = 0;
        // The file is written before the service exists, so the first fetch finds its content.
        Write(content);
        service = &engine.services().Emplace<platform::RemoteConfigService>(engine, settings);
    }
    // Replaces the whole file: a key missing from the new content is gone from the source. The
    // stream closes on return, before the next step can read the file.
    void Write(const std::string& content) const {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << content;
    }
    // Creation runs the defaults and the fetch; the scene's start subscribes.
    FirebaseRC& Place() { return engine.CreateObject("FirebaseRC").AddComponent<FirebaseRC>(); }
    // Places it and lets the fetch, the activation and the copy complete.
    FirebaseRC& PlaceAndSettle() {
        FirebaseRC& rc = Place();
        // Enough frames for a file source, in which the component's start also subscribes it to
        // real-time updates.
        Step(3);
        return rc;
    }
    CrossPromo& PlacePromo() {
        auto& promo = engine.CreateObject("CrossPromo").AddComponent<CrossPromo>();
        // Sets the shared reference by hand, so that the promotion can be reached through it
        // before any frame has run.
        CrossPromo::i = engine::Ref<CrossPromo>(&promo);
        return promo;
    }
    // Refers to the live values. A test that wants to compare before and after has to take a copy,
    // as those with `before` do.
    const Stored& Store() { return engine.store().Values(); }
    // The cross promotion re-reads its links on timers of its own too: count only the calls
    // made in the frame of a copy (the frame the service activated in).
    std::size_t LinksAtCopies() {
        // Works in one pass because, within a frame, the activation line is logged ahead of the
        // GetStoreLink that the copy causes. A call in a frame without an activation is left out
        // of the count.
        std::set<long long> copies;
        std::size_t n = 0;
        for (const auto& e : engine.log().Entries()) {
            if (e.text.rfind("RemoteConfig: activated", 0) == 0) copies.insert(e.frame);
            if (e.text == "CrossPromo: GetStoreLink" && copies.contains(e.frame)) ++n;
        }
        return n;
    }
    std::size_t Warnings() {
        std::size_t n = 0;
        for (const auto& e : engine.log().Entries()) n += e.level == engine::LogLevel::Warning;
        return n;
    }

    // Has to be declared before `file`, whose initial value is built from it; members are
    // initialised in the order of declaration.
    testsupport::TempFolder folder{"firebaserc"};
    std::filesystem::path file = folder.path() / "remote.json";
    platform::RemoteConfigService* service = nullptr;
};

TEST(FirebaseRCTest, AFetchWithoutServerValuesStoresExactlyTheDefaults) {
    Remote r;
    FirebaseRC& rc = r.Place();
    ASSERT_EQ(rc.defaultValues.size(), 17u);
    // Looks at the first, the third and the last entry, which covers the order and the three kinds
    // of default: a text, a 64-bit integer and a bool.
    EXPECT_EQ(rc.defaultValues[0].first, "cross_promo_game_id");
    EXPECT_EQ(rc.defaultValues[2].second, platform::RemoteDefault(std::int64_t{20}));
    EXPECT_EQ(rc.defaultValues[16], (std::pair<std::string, platform::RemoteDefault>{"show_mrec_ad", false}));
    rc.DefaultValues();
    EXPECT_EQ(rc.defaultValues.size(), 17u) << "adding them again replaces, never duplicates";
    EXPECT_TRUE(r.Store().empty()) << "nothing before the fetch has come back";

    r.Step(3);
    EXPECT_EQ(r.Store(), Copied());
    const auto entries = r.engine.log().Entries();
    // Leaves out the service's own lines, so that the remaining ones can be compared as a complete
    // list, in order.
    std::vector<std::string> game;
    for (const auto& e : entries)
        if (e.text.rfind("RemoteConfig: ", 0) != 0) game.push_back(e.text);
    EXPECT_EQ(game, (std::vector<std::string>{
                        "Fetching data...",
                        "Remote data loaded and ready for use. Last fetch time 2023-11-14 22:13:20 UTC."}));
    EXPECT_EQ(r.engine.store().SaveCount(), 0) << "the copy is never saved here";
    EXPECT_EQ(r.Errors() + r.engine.log().Count("FirebaseRC: "), 0u);
}

// Offline (the default source): the unsuccessful fetch is an error and leaves the store alone,
// whether it is empty (a first launch) or holds an earlier run's copy.
TEST(FirebaseRCTest, AnOfflineFetchLogsTheFailureAndStoresNothing) {
    for (const bool earlierCopy : {false, true}) {
        Remote r("{}", true);
        if (earlierCopy) {
            r.engine.store().SetString("show_banner_ad", "false");
            r.engine.store().SetFloat("banner_ad_retry_delay", 45);
        }
        const Stored before = r.Store();
        // Placing the component starts one fetch and this call starts another, which is why two
        // error lines are expected below.
        const auto task = r.Place().FetchDataAsync();
        EXPECT_FALSE(task->IsCompleted());
        r.Step(5);
        // Completed says that the task ran to its end, not that the fetch succeeded. The failure
        // shows only in the log and in the unchanged store.
        EXPECT_EQ(task->state, FirebaseRC::FetchDataTask::State::Completed);
        EXPECT_EQ(r.Store(), before);
        EXPECT_TRUE(r.engine.log().Contains(engine::LogLevel::Info, "Fetching data..."));
        EXPECT_TRUE(r.engine.log().Contains(engine::LogLevel::Error,
                                            "FetchComplete was unsuccessful\nLastFetchStatus: Failure"));
        EXPECT_EQ(r.ErrorLines(), 2u) << "one for each of the two fetches";
        EXPECT_FALSE(r.engine.log().Contains("Remote data loaded"));
    }
}

TEST(FirebaseRCTest, ServerValuesOverrideTheDefaultsAndTheCrossPromotionRereads) {
    Remote r(
        R"({"cross_promo_game_id": "com.studio.nextgame", "cross_promo_game_image": "https://cdn.example.com/icon.png",
                 "show_banner_ad": false, "show_mrec_ad": "true", "banner_ad_refresh_rate": 12,
                 "interstitial_ad_retry_delay": "7.5", "rewarded_ad_refresh_rate": 0.25, "unrelated": 3})");
    // Placed ahead of the configuration component, so that it is there when the first copy asks
    // for the links to be read again.
    r.PlacePromo();
    r.PlaceAndSettle();
    // Values are turned into the type the key is stored as: the JSON false becomes the text
    // "false", and the text "7.5" becomes the number 7.5. The key "unrelated" is not among the
    // seventeen and must not show up in the store.
    EXPECT_EQ(r.Store(), Copied({{"cross_promo_game_id", std::string("com.studio.nextgame")},
                                 {"cross_promo_game_image", std::string("https://cdn.example.com/icon.png")},
                                 {"show_banner_ad", std::string("false")},
                                 {"show_mrec_ad", std::string("true")},
                                 {"banner_ad_refresh_rate", 12.0f},
                                 {"interstitial_ad_retry_delay", 7.5f},
                                 {"rewarded_ad_refresh_rate", 0.25f}}));
    EXPECT_EQ(r.LinksAtCopies(), 1u);
}

TEST(FirebaseRCTest, ARealTimeUpdateOfOneKeyRewritesAllSeventeenAndRestartsTheDownload) {
    Remote r;
    r.PlacePromo();
    r.PlaceAndSettle();
    // Anything written over the copy since is put right by the next one.
    for (const auto& [key, value] : Copied()) {
        // Spoils every key with a value of its own type. The comparison after the update can then
        // hold only if all seventeen were written again, not just the one that changed.
        if (std::holds_alternative<float>(value))
            r.engine.store().SetFloat(key, -1);
        else
            r.engine.store().SetString(key, "junk");
    }
    // Still one: writing to the store does not by itself make the promotion read its links again.
    EXPECT_EQ(r.LinksAtCopies(), 1u);
    r.Write(R"({"banner_ad_refresh_rate": 30})");
    r.Step(kInterval + 2);
    EXPECT_TRUE(r.engine.log().Contains(engine::LogLevel::Info, "Updated keys: banner_ad_refresh_rate"));
    EXPECT_EQ(r.Store(), Copied({{"banner_ad_refresh_rate", 30.0f}}));
    EXPECT_EQ(r.LinksAtCopies(), 2u);

    // This content no longer has banner_ad_refresh_rate. A key that disappears counts as updated,
    // and its value goes from 30 back to the in-app default of 5, as the expected store shows.
    r.Write(R"({"show_banner_ad": false, "show_mrec_ad": true})");
    r.Step(kInterval + 2);
    EXPECT_TRUE(r.engine.log().Contains("Updated keys: banner_ad_refresh_rate, show_banner_ad, show_mrec_ad"));
    EXPECT_EQ(r.Store(), Copied({{"show_banner_ad", std::string("false")}, {"show_mrec_ad", std::string("true")}}));
    EXPECT_EQ(r.LinksAtCopies(), 3u);
    EXPECT_FALSE(r.engine.log().Contains("FetchComplete was unsuccessful"));
}

TEST(FirebaseRCTest, AListeningErrorIsLoggedAtInfoLevelAndChangesNothing) {
    Remote r(R"({"banner_ad_refresh_rate": 9})");
    r.PlaceAndSettle();
    const Stored before = r.Store();
    // The next check finds no file, and the one after that finds text that is not JSON. That the
    // second error is logged shows that listening goes on after the first.
    std::filesystem::remove(r.file);
    r.Step(kInterval + 2);
    EXPECT_TRUE(r.engine.log().Contains(engine::LogLevel::Info, "Error occurred while listening: SourceUnreachable"));
    r.Write("{broken");
    r.Step(kInterval + 2);
    EXPECT_TRUE(r.engine.log().Contains(engine::LogLevel::Info, "Error occurred while listening: InvalidContent"));
    // The 9 from the first fetch is still there, so a listening error does not bring back the
    // defaults.
    EXPECT_EQ(r.Store(), before);
    EXPECT_EQ(r.Errors(), 0u);
}

// A bad value of one parameter costs only that parameter, which is stored as its in-app
// default; a source that cannot be used at all fails the fetch and keeps the earlier copy.
TEST(FirebaseRCTest, BadRemoteValuesFallBackToTheirDefaultsOrFailTheFetch) {
    // 20 + 3000 = 3020 bytes: over the 2048 allowed for a link but under the 4096 at which a text
    // is dropped altogether. The 5000 bytes of the other one pass that second limit, so the two
    // cases expect different warnings.
    const std::string longLink = "https://example.com/" + std::string(3000, 'a');
    const std::string oversizedLink = std::string(5000, 'b');
    const struct {
        const char* name;
        std::string content;
        Stored expected;  // empty: the fetch fails and the earlier copy stays
        // Part of the expected warning, or null where the content must cause no warning at all.
        const char* line;
    } cases[] = {
        {"NaN text", R"({"banner_ad_retry_delay": "NaN"})", Copied(),
         "\"banner_ad_retry_delay\" is \"NaN\", not a number"},
        {"absurd", R"({"mrec_ad_refresh_rate": 1e300})", Copied(),
         "\"mrec_ad_refresh_rate\" is \"1e+300\", not a number"},
        {"negative", R"({"appopenad_retry_delay": -5})", Copied(), "\"appopenad_retry_delay\" is \"-5\", not a number"},
        {"a day and more", R"({"appopenad_refresh_rate": 86401})", Copied(), "\"appopenad_refresh_rate\" is \"86401\""},
        {"text", R"({"rewarded_ad_retry_delay": "soon"})", Copied(), "\"rewarded_ad_retry_delay\" is \"soon\""},
        {"wrong type", R"({"banner_ad_refresh_rate": [5], "show_banner_ad": {"on": false}})", Copied(),
         "key \"banner_ad_refresh_rate\" dropped: an array"},
        {"null", R"({"cross_promo_game_id": null})", Copied(), "key \"cross_promo_game_id\" dropped: null"},
        {"long link", R"({"cross_promo_game_image": ")" + longLink + "\"}", Copied(),
         "\"cross_promo_game_image\" is \"https://example.com/aaaaaaaaaaaaaaaaaaaa...\" (3020 bytes), over 2048"},
        {"huge text", R"({"cross_promo_game_id": ")" + oversizedLink + "\"}", Copied(),
         "key \"cross_promo_game_id\" dropped: its text is over 4096 bytes"},
        {"edges", R"({"banner_ad_retry_delay": 0, "mrec_ad_retry_delay": 86400})",
         Copied({{"banner_ad_retry_delay", 0.0f}, {"mrec_ad_retry_delay", 86400.0f}}), nullptr},
        {"malformed",
         R"({"banner_ad_retry_delay": 3,)",
         {},
         "RemoteConfig: fetch failed: the source is not valid JSON"},
        {"not an object", R"([["banner_ad_retry_delay", 3]])", {}, "the source is not a JSON object"},
        {"oversized",
         "{\"cross_promo_game_id\": \"" + std::string(300 * 1024, 'c') + "\"}",
         {},
         "the source is over 262144 bytes"},
    };
    // The limits of a delay are themselves allowed: 0 and 86400 are stored as given in the "edges"
    // case, while -5 and 86401 fall back to the default of 20 or 5.
    for (const auto& c : cases) {
        Remote r(c.content);
        // Both keys belong to the copy, so they tell the two outcomes apart. A fetch that works
        // replaces "com.earlier.copy" and 33, with "NAN" and 20 where only defaults remain, and a
        // fetch that fails leaves them as they are.
        r.engine.store().SetString("cross_promo_game_id", "com.earlier.copy");
        r.engine.store().SetFloat("banner_ad_retry_delay", 33);
        const Stored before = r.Store();
        r.PlaceAndSettle();
        if (c.expected.empty()) {
            EXPECT_EQ(r.Store(), before) << c.name;
            EXPECT_TRUE(r.engine.log().Contains(engine::LogLevel::Error, "FetchComplete was unsuccessful")) << c.name;
        } else {
            EXPECT_EQ(r.Store(), c.expected) << c.name;
        }
        if (c.line)
            EXPECT_TRUE(r.engine.log().Contains(engine::LogLevel::Warning, c.line)) << c.name;
        else
            EXPECT_EQ(r.Warnings(), 0u) << c.name;
    }
}

TEST(FirebaseRCTest, AComponentGoneBeforeItsFetchReturnsStoresNothingAndStopsListening) {
    Remote r(R"({"banner_ad_refresh_rate": 9})");
    FirebaseRC& early = r.Place();
    const auto task = early.FetchDataAsync();
    // No frame has run since the component was placed, so both its own fetch and the one asked for
    // here are still open. The task has to end as Canceled, and the 9 from the file must not be
    // stored.
    r.engine.DestroyImmediate(&early.gameObject());
    r.Step(3);
    EXPECT_TRUE(r.Store().empty());
    EXPECT_EQ(task->state, FirebaseRC::FetchDataTask::State::Canceled);

    FirebaseRC& late = r.Place();
    r.Step();
    // One listener, so the component destroyed earlier left none behind. Subscribing happens in
    // the start, which is why a step comes first.
    EXPECT_EQ(r.service->ListenerCount(), 1u);
    r.engine.Destroy(&late.gameObject());
    // Destroy() takes effect within a frame, unlike DestroyImmediate() above, so the listener
    // count is read after this step.
    r.Step();
    EXPECT_EQ(r.service->ListenerCount(), 0u);
}

}  // namespace
