/*
 * Runs the consent component against a consent SDK inside a small engine, one engine per simulated
 * launch, and checks the flow from status update to form load, showing and reload. Each test
 * describes the user and region in settings, steps a number of frames, then reads the result from
 * the SDK's status, the component's current form and the engine log. Shows, loads and answers are
 * counted by matching log text, so rewording those messages changes what the tests see. State
 * passes from one launch to another only through a data folder that both open.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ConsentSdk.h"
#include "services/GDPRScript.h"
#include "tests/progression/GameTestKit.h"

namespace {

using platform::ConsentAnswer;
using platform::ConsentSettings;
using platform::ConsentStatus;

constexpr const char* kTestDevice = "3f2bef167390f1238c25fc32a324cdaf";

// The consent flow of one creation of the component, on an engine of its own.
struct Flow : gametest::Game {
    // The folder is opened before the SDK is created, so an answer saved by an earlier launch is
    // in place from the start. The component comes last, once the SDK it talks to exists.
    explicit Flow(ConsentSettings settings, const std::filesystem::path& dataFolder = {}) {
        if (!dataFolder.empty()) engine.store().Open(dataFolder);
        // An empty id never reaches the SDK through here, so a test that needs none has to build
        // its own Game.
        if (settings.testDeviceHashedId.empty()) settings.testDeviceHashedId = kTestDevice;
        sdk = &engine.services().Emplace<platform::ConsentSdk>(engine, settings);
        script = &engine.CreateObject("GDPR").AddComponent<GDPRScript>();
    }
    std::size_t Shows() { return engine.log().Count(" shown"); }
    std::size_t Loads() { return engine.log().Count(" loaded"); }
    std::size_t Answers() {
        return engine.log().Count("dismissed without a choice") + engine.log().Count(": the user ");
    }
    platform::ConsentSdk* sdk = nullptr;
    // Belongs to its game object: dangling once that object is destroyed.
    GDPRScript* script = nullptr;
};

ConsentSettings Region(bool inArea, ConsentAnswer answer = ConsentAnswer::Consents) {
    ConsentSettings s;
    s.inRegulatedArea = inArea;
    s.answer = answer;
    // The form stays up for a second before the answer, which lets a test catch it on screen after
    // a few frames.
    s.answerSeconds = 1;
    return s;
}

TEST(GDPRScriptTest, OutsideTheRegulatedAreaTheFormIsLoadedButNotShown) {
    Flow flow(Region(false));
    flow.Step(5 * gametest::kFramesPerSecond);
    EXPECT_NE(flow.script->_consentForm, nullptr);
    EXPECT_EQ(flow.Loads(), 1u);
    EXPECT_EQ(flow.Shows(), 0u);
    EXPECT_FALSE(flow.sdk->FormOnScreen());
    EXPECT_EQ(flow.sdk->GetConsentStatus(), ConsentStatus::NotRequired);
    EXPECT_EQ(flow.Errors(), 0u);
}

TEST(GDPRScriptTest, AUserWhoConsentsSeesTheFormOnceAndItIsReloadedNotShownAgain) {
    Flow flow(Region(true, ConsentAnswer::Consents));
    flow.Step(3);
    EXPECT_TRUE(flow.sdk->FormOnScreen());
    // The id is kept rather than the form, because the reload replaces the component's form.
    const int firstForm = flow.script->_consentForm->id();
    flow.Step(10 * gametest::kFramesPerSecond);
    EXPECT_EQ(flow.Shows(), 1u);
    EXPECT_EQ(flow.Loads(), 2u) << "the dismissal loads the form again";
    EXPECT_NE(flow.script->_consentForm->id(), firstForm);
    EXPECT_FALSE(flow.sdk->FormOnScreen());
    EXPECT_EQ(flow.sdk->GetConsentStatus(), ConsentStatus::Obtained);
    EXPECT_EQ(flow.Errors(), 0u);
}

TEST(GDPRScriptTest, WhileConsentStaysRequiredTheFormComesBackAfterEachDismissal) {
    Flow flow(Region(true, ConsentAnswer::Dismisses));
    for (std::size_t round = 1; round <= 4; ++round) {
        // One second for the answer plus a few frames to reload and show again, too short for a
        // second answer. After round 1 that gives 1 answer and 2 shows.
        flow.Step(gametest::kFramesPerSecond + 5);
        EXPECT_EQ(flow.Answers(), round);
        EXPECT_EQ(flow.Shows(), round + 1) << "shown again straight away";
        EXPECT_TRUE(flow.sdk->FormOnScreen());
    }
    EXPECT_EQ(flow.sdk->GetConsentStatus(), ConsentStatus::Required);
}

TEST(GDPRScriptTest, WithoutANetworkTheErrorIsLoggedWithItsDescriptionAndNoFormComes) {
    ConsentSettings s = Region(true);
    s.networkReachable = false;
    Flow flow(s);
    flow.Step(5 * gametest::kFramesPerSecond);
    EXPECT_TRUE(
        flow.engine.log().Contains(engine::LogLevel::Error, "Consent information update failed: network error"));
    EXPECT_EQ(flow.Errors(), 1u);
    EXPECT_EQ(flow.script->_consentForm, nullptr);
    // Loading was never even started, as opposed to started and failed.
    EXPECT_EQ(flow.engine.log().Count("Consent: loading"), 0u);
}

// The test device id comes from the consent service's settings; only a well-formed one is
// listed, which shows in the debug geography taking effect on this (test) device.
TEST(GDPRScriptTest, OnlyAValidTestDeviceIdIsListed) {
    // The dashed id is 32 characters long and the one ending in "g" has 31 good digits, so a
    // length check alone would let both through.
    const struct {
        std::string id;
        bool valid;
    } cases[] = {{kTestDevice, true},
                 {"3F2A9C0D4B1E8F7A6C5D0E9B8A7F6E5D", true},
                 {" ", false},
                 {"3f2a9c0d4b1e8f7a6c5d0e9b8a7f6e5", false},
                 {"3f2bef167390f1238c25fc32a324cdaf0", false},
                 {"3f2a9c0d4b1e8f7a6c5d0e9b8a7f6e5g", false},
                 {"3f2a9c0d-4b1e-8f7a-6c5d-0e9b8a7f", false},
                 {std::string(100, 'z'), false}};
    for (const auto& c : cases) {
        // Outside the regulated area, Required can only come from the debug geography.
        ConsentSettings s = Region(false);
        s.testDeviceHashedId = c.id;
        s.deviceHashedId = c.id;
        Flow flow(s);
        flow.Step(3);
        EXPECT_TRUE(flow.engine.log().Contains(c.valid ? "1 test devices, this is one" : "0 test devices")) << c.id;
        EXPECT_EQ(flow.sdk->GetConsentStatus(), c.valid ? ConsentStatus::Required : ConsentStatus::NotRequired) << c.id;
        EXPECT_EQ(flow.engine.log().Contains(engine::LogLevel::Error, "is not 32 hexadecimal digits"), !c.valid)
            << c.id;
    }
    // No id at all (a players' build) lists none, and says so without calling it a fault.
    gametest::Game game;
    game.engine.CreateObject("GDPR").AddComponent<GDPRScript>();
    game.Step(3);
    EXPECT_TRUE(game.engine.log().Contains(engine::LogLevel::Info, "GDPRScript: no test device hashed id is set"));
    EXPECT_EQ(game.Errors(), 0u);
    EXPECT_TRUE(game.engine.log().Contains("0 test devices"));
}

TEST(GDPRScriptTest, ALaterLaunchAfterConsentLoadsTheFormWithoutShowingIt) {
    // Declared ahead of both launches so that it outlives them; the inner scope ends the first
    // before the second opens the same folder.
    testsupport::TempFolder folder("gdpr");
    {
        Flow first(Region(true), folder.path());
        first.Step(3 * gametest::kFramesPerSecond);
        EXPECT_EQ(first.Shows(), 1u);
    }
    Flow later(Region(true), folder.path());
    later.Step(3 * gametest::kFramesPerSecond);
    EXPECT_EQ(later.Shows(), 0u);
    EXPECT_NE(later.script->_consentForm, nullptr);
    EXPECT_EQ(later.sdk->GetConsentStatus(), ConsentStatus::Obtained);
}

TEST(GDPRScriptTest, AComponentGoneWhileTheFormIsOnScreenEndsTheFlowQuietly) {
    Flow flow(Region(true, ConsentAnswer::Dismisses));
    flow.Step(3);
    ASSERT_TRUE(flow.sdk->FormOnScreen());
    // The form is still up and gets its answer a second later, with the component gone. From here
    // on `script` must not be touched, so the checks use the log alone.
    flow.engine.Destroy(&flow.script->gameObject());
    flow.Step(3 * gametest::kFramesPerSecond);
    EXPECT_EQ(flow.Answers(), 1u);
    EXPECT_EQ(flow.Loads(), 1u) << "nobody is left to load the next form";
    EXPECT_EQ(flow.Errors(), 0u);
}

}  // namespace
