/*
 * Checks how service settings are built from a JSON file with "section.key=value" overrides on
 * top, and how they reach the engine's services. Load merges both sources and, when it refuses,
 * returns false with the reason in the error string. After a successful Load, values are read
 * through Section or handed on by Install. Text that cannot be placed in a known section fails the
 * whole load, while a value of the wrong type or range is left for its service to refuse.
 */
#include "app/ServiceSettings.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "platform/AdNetwork.h"
#include "platform/ConsentSdk.h"
#include "platform/RemoteConfigService.h"
#include "platform/WebRequest.h"
#include "tests/support/TempFolder.h"

namespace {

using app::ServiceSettings;
using Args = std::vector<std::string>;

std::filesystem::path Write(const testsupport::TempFolder& folder, const std::string& text) {
    auto path = folder.path() / "services.json";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file, so a Load that follows reads the complete text.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(ServiceSettings, OverridesLieOnTopOfTheFileAsJsonOrText) {
    testsupport::TempFolder folder;
    const auto path = Write(folder, R"({"ads": {"fill_rate": 1, "load_latency_seconds": 2}, "consent": {}})");
    ServiceSettings settings;
    std::string error;
    // An override that parses as JSON takes that type, and other text stays a string: 0.25 becomes
    // a number and "yes" loses its quotes, while config/remote.json is kept as written. Further
    // dots nest, so ads.adapters.TestAdapter=ready creates the adapters object on the way.
    ASSERT_TRUE(settings.Load(path, true,
                              {"ads.fill_rate=0.25", "remote_config.source=config/remote.json",
                               "consent.answer=\"yes\"", "ads.adapters.TestAdapter=ready", "web.max_redirects=[1]"},
                              error))
        << error;
    EXPECT_EQ(settings.Section("ads")["fill_rate"], 0.25);
    // An override replaces one key, not its section, so the file's other ads value must survive.
    EXPECT_EQ(settings.Section("ads")["load_latency_seconds"], 2);
    EXPECT_EQ(settings.Section("ads")["adapters"]["TestAdapter"], "ready");
    EXPECT_EQ(settings.Section("remote_config")["source"], "config/remote.json");
    EXPECT_EQ(settings.Section("consent")["answer"], "yes");
    // What a service makes of a value of the wrong type is its own business: it logs and refuses.
    EXPECT_TRUE(settings.Section("web")["max_redirects"].is_array());
    // Reading an unknown section gives an empty result, whereas naming one in the file or an
    // override makes Load fail.
    EXPECT_TRUE(settings.Section("nothing").empty());
}

struct BadCase {
    const char* file;  // null: no file at the path
    // Matters only when the file is absent; the cases with false show that an optional file still
    // has to be valid once it exists.
    bool required;
    Args overrides;
    // Matched as a substring, so the message around it may change freely.
    const char* expected;
};

class ServiceSettingsRefuses : public testing::TestWithParam<BadCase> {};

TEST_P(ServiceSettingsRefuses, WithAReason) {
    testsupport::TempFolder folder;
    const BadCase& c = GetParam();
    const auto path = c.file ? Write(folder, c.file) : folder.path() / "missing.json";
    ServiceSettings settings;
    std::string error;
    EXPECT_FALSE(settings.Load(path, c.required, c.overrides, error));
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
}

// In the last case each of the two bad bytes comes back as EF BF BD, the UTF-8 replacement
// character, so the error text is itself valid UTF-8 and can be printed or quoted.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServiceSettingsRefuses,
    testing::Values(BadCase{nullptr, true, {}, "no such file"}, BadCase{"{\"ads\": ", false, {}, "not a JSON object"},
                    BadCase{"[1, 2]", false, {}, "not a JSON object"},
                    BadCase{R"({"ads": 5})", false, {}, "\"ads\" is not a JSON object"},
                    BadCase{R"({"adz": {}})", false, {}, "unknown services section \"adz\""},
                    BadCase{"{}", false, {"sound.volume=1"}, "unknown services section \"sound\""},
                    BadCase{"{}", false, {"ads..x=1"}, "malformed setting"},
                    // Would have stopped the game the first time a reader
                    // quoted it.
                    BadCase{"{}",
                            false,
                            {"web.max_picture_side=\xff\xfe"},
                            "setting \"web.max_picture_side=\xef\xbf\xbd\xef\xbf\xbd\" is not UTF-8 text"}));

TEST(ServiceSettings, APipeInPlaceOfTheFileIsRefusedWithoutWaitingForAWriter) {
    testsupport::TempFolder folder;
    const auto path = folder.path() / "services.json";
    // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing
    // does here, so a Load that simply opened the path would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    ServiceSettings settings;
    std::string error;
    EXPECT_FALSE(settings.Load(path, true, {}, error));
    EXPECT_EQ(error, "cannot read " + path.string() + ": it is not a regular file");
}

TEST(ServiceSettings, TheGameMayRunWithoutItsDefaultFile) {
    testsupport::TempFolder folder;
    ServiceSettings settings;
    std::string error;
    EXPECT_TRUE(settings.Load(folder.path() / "missing.json", false, {"ads.fill_rate=0"}, error)) << error;
    EXPECT_EQ(settings.Section("ads")["fill_rate"], 0);
}

TEST(ServiceSettings, InstallGivesEachServiceItsSectionAndKeepsDefaultsForRefusedValues) {
    testsupport::TempFolder folder;
    ServiceSettings settings;
    std::string error;
    // The file is absent and optional, so the overrides are the only source. Load accepts -1
    // because it is well formed; its range is judged during Install.
    ASSERT_TRUE(
        settings.Load(folder.path() / "none.json", false,
                      {"ads.init_latency_seconds=2", "ads.load_latency_seconds=-1", "remote_config.source=remote.json",
                       "consent.in_regulated_area=true", "web.max_redirects=1"},
                      error))
        << error;
    engine::Engine engine;
    // What was refused comes back as well, for the runner to say on stderr.
    EXPECT_EQ(settings.Install(engine),
              std::vector<std::string>{
                  "Ads settings: \"load_latency_seconds\" must be a number of seconds from 0 to 86400; keeping 1"});
    const auto* ads = engine.services().Find<platform::AdNetwork>();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->settings().initLatencySeconds, 2);
    // Refusal is per value: the init latency from the same section was applied above, while this
    // one stays at its default.
    EXPECT_EQ(ads->settings().loadLatencySeconds, platform::AdNetworkSettings{}.loadLatencySeconds);
    EXPECT_TRUE(engine.log().Contains(engine::LogLevel::Warning, "load_latency_seconds"));
    ASSERT_NE(engine.services().Find<platform::RemoteConfigService>(), nullptr);
    EXPECT_EQ(engine.services().Find<platform::RemoteConfigService>()->settings().source,
              platform::RemoteSourceKind::File);
    ASSERT_NE(engine.services().Find<platform::ConsentSdk>(), nullptr);
    EXPECT_TRUE(engine.services().Find<platform::ConsentSdk>()->settings().inRegulatedArea);
    ASSERT_NE(engine.services().Find<platform::WebRequests>(), nullptr);
    EXPECT_EQ(engine.services().Find<platform::WebRequests>()->settings().maxRedirects, 1);
}

}  // namespace

namespace {

// A --set value is raw command-line text. Bytes that are not UTF-8 are refused where they enter;
// a service that meets such a value anyway refuses it with a line, not a crash when the line
// shows it.
TEST(ServiceSettings, AValueThatIsNotUtf8IsRefusedWithALineNotACrash) {
    testsupport::TempFolder folder;
    const auto path = Write(folder, "{}");
    ServiceSettings settings;
    std::string error;
    // The literal is split before the 2 because a hex escape takes in every hex digit after it,
    // and "\xff2" would be read as one oversized escape.
    EXPECT_FALSE(settings.Load(path, true,
                               {"web.max_redirects=\xff\xff"
                                "2"},
                               error));
    EXPECT_NE(error.find("is not UTF-8 text"), std::string::npos) << error;
    engine::Log log;
    platform::WebRequestSettings web;
    const int before = web.maxRedirects;
    // Bypasses Load to reach the service's own check. nlohmann::json stores these bytes unchecked
    // and by default throws when it serialises them, so quoting the value in the log line is the
    // risky step.
    platform::ApplyWebRequestSettings(nlohmann::json{{"max_redirects",
                                                      "\xff\xff"
                                                      "2"}},
                                      web, log);
    EXPECT_EQ(web.maxRedirects, before);
    EXPECT_EQ(log.Entries().size(), 1u);
}

}  // namespace
