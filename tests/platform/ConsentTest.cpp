/*
 * Plays scripted launches against the consent SDK and checks its status, its form and its errors.
 * A launch is an engine with one SDK in it, taken through update, load and show in that order,
 * because a load needs a successful update and a showing needs a loaded form. Results come back
 * through completions on a later frame, so the helpers make a call, step the engine and return
 * what the completion brought. The settings stand in for the world outside: the region, the
 * network, and what the user answers after how long. The last test checks how those settings are
 * read from JSON and needs no engine.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/ConsentSdk.h"
#include "tests/progression/GameTestKit.h"

namespace {

using platform::ConsentAnswer;
using platform::ConsentError;
using platform::ConsentSdk;
using platform::ConsentSettings;
using platform::ConsentStatus;
using platform::DebugGeography;

// Serves both as the device's own hashed id and as the entry in the request's list of test
// devices. The "listed test device" cases rest on the two being equal.
constexpr const char* kDevice = "0123456789abcdef0123456789ABCDEF";

// The SDK on an engine of its own, with what its completions reported.
struct Consent : gametest::Game {
    // The store has to be open before the SDK is created, because a remembered status must be
    // known before any update. An empty path skips the opening and leaves the store in memory.
    explicit Consent(const ConsentSettings& settings = {}, const std::filesystem::path& dataFolder = {}) {
        if (!dataFolder.empty()) engine.store().Open(dataFolder);
        // The engine's services own the SDK. This pointer is valid as long as the fixture and is
        // never deleted here.
        sdk = &engine.services().Emplace<ConsentSdk>(engine, settings);
    }
    // Requests an update and steps until it completes; the error, if any.
    std::optional<ConsentError> Update(const platform::ConsentRequestParameters& parameters = {}) {
        bool done = false;
        std::optional<ConsentError> error;
        // The completion writes to locals of this function by reference, so it has to run before
        // Update returns. One step must be enough for that.
        sdk->RequestConsentInfoUpdate(parameters, [&](std::optional<ConsentError> e) {
            done = true;
            error = std::move(e);
        });
        EXPECT_FALSE(done) << "completions wait for a later frame";
        Step();
        EXPECT_TRUE(done);
        return error;
    }
    // Returns null both when the completion brings no form and when none came within the one step.
    // Tests that expect a failure therefore pass `error` as well and check that it was filled in.
    std::shared_ptr<platform::ConsentForm> Load(std::optional<ConsentError>* error = nullptr) {
        std::shared_ptr<platform::ConsentForm> form;
        sdk->LoadConsentForm([&](std::shared_ptr<platform::ConsentForm> f, std::optional<ConsentError> e) {
            form = std::move(f);
            if (error) *error = std::move(e);
        });
        Step();
        return form;
    }
    // Shows `form` and steps until it is dismissed (at most a minute); the dismissal's error.
    std::optional<ConsentError> Show(const std::shared_ptr<platform::ConsentForm>& form) {
        bool done = false;
        std::optional<ConsentError> error;
        sdk->ShowForm(form, [&](std::optional<ConsentError> e) {
            done = true;
            error = std::move(e);
        });
        // Stops on the first frame after the completion ran. The limit turns a form that is never
        // answered into a failed check instead of an endless loop.
        for (int i = 0; i < 60 * gametest::kFramesPerSecond && !done; ++i) Step();
        EXPECT_TRUE(done);
        return error;
    }
    ConsentSdk* sdk = nullptr;
};

// Settings for a user who has to be asked and who answers one second after the form comes up.
ConsentSettings InArea(ConsentAnswer answer = ConsentAnswer::Consents) {
    ConsentSettings s;
    s.inRegulatedArea = true;
    s.answer = answer;
    s.answerSeconds = 1;
    return s;
}

// A debug geography counts only when the request lists the device's hashed id; otherwise the real
// region decides. With `inArea` false and RegulatedArea requested, the listed kDevice becomes
// Required, while the id made of f's is not in the list and stays NotRequired.
TEST(ConsentSdkTest, TheRegionOrTheDebugGeographyOfAListedTestDeviceDecidesTheStatus) {
    const struct {
        const char* name;
        bool inArea;
        const char* device;
        DebugGeography geography;
        ConsentStatus status;
    } cases[] = {
        {"outside", false, kDevice, DebugGeography::Disabled, ConsentStatus::NotRequired},
        {"inside", true, kDevice, DebugGeography::Disabled, ConsentStatus::Required},
        {"listed test device sent in", false, kDevice, DebugGeography::RegulatedArea, ConsentStatus::Required},
        {"listed test device sent out", true, kDevice, DebugGeography::OutsideRegulatedArea,
         ConsentStatus::NotRequired},
        {"another device", false, "ffffffffffffffffffffffffffffffff", DebugGeography::RegulatedArea,
         ConsentStatus::NotRequired},
        {"device without an id", false, "", DebugGeography::RegulatedArea, ConsentStatus::NotRequired},
    };
    for (const auto& c : cases) {
        ConsentSettings s;
        s.inRegulatedArea = c.inArea;
        s.deviceHashedId = c.device;
        // A new SDK for each case, since the status must start from Unknown and not from the
        // previous row's result.
        Consent consent(s);
        EXPECT_EQ(consent.sdk->GetConsentStatus(), ConsentStatus::Unknown) << c.name;
        EXPECT_FALSE(consent.sdk->IsConsentFormAvailable()) << c.name;
        // The request holds the debug geography, the test device ids and the flag for a user under
        // the age of consent, in that order.
        EXPECT_EQ(consent.Update({c.geography, {kDevice}, false}), std::nullopt) << c.name;
        EXPECT_EQ(consent.sdk->GetConsentStatus(), c.status) << c.name;
        // Holds for the NotRequired rows too: a form is available because the update succeeded,
        // not because consent is needed.
        EXPECT_TRUE(consent.sdk->IsConsentFormAvailable()) << c.name;
    }
}

// Declining gives Obtained just as consenting does: the status says that a choice was made, not
// which one. Only a dismissal leaves it Required.
TEST(ConsentSdkTest, TheFormIsOnScreenUntilTheUserAnswersAndTheAnswerSetsTheStatus) {
    const struct {
        ConsentAnswer answer;
        ConsentStatus status;
    } cases[] = {{ConsentAnswer::Consents, ConsentStatus::Obtained},
                 {ConsentAnswer::Declines, ConsentStatus::Obtained},
                 {ConsentAnswer::Dismisses, ConsentStatus::Required}};
    for (const auto& c : cases) {
        Consent consent(InArea(c.answer));
        consent.Update();
        auto form = consent.Load();
        ASSERT_NE(form, nullptr);
        bool dismissed = false;
        // Calls the SDK directly, since Show would step past the frames checked below. The flag
        // turns true only if the completion comes without an error.
        consent.sdk->ShowForm(form, [&](const std::optional<ConsentError>& e) { dismissed = !e; });
        EXPECT_TRUE(consent.sdk->FormOnScreen());
        // The answer takes one second, so one frame short of that the form must still be up and
        // the status unchanged. The three frames further down go past the second and leave room
        // for the completion to arrive.
        consent.Step(gametest::kFramesPerSecond - 1);
        EXPECT_FALSE(dismissed) << "the user takes a second";
        EXPECT_EQ(consent.sdk->GetConsentStatus(), ConsentStatus::Required);
        consent.Step(3);
        EXPECT_TRUE(dismissed) << platform::ConsentAnswerName(c.answer);
        EXPECT_FALSE(consent.sdk->FormOnScreen());
        EXPECT_EQ(consent.sdk->GetConsentStatus(), c.status) << platform::ConsentAnswerName(c.answer);

        // A form is good for one showing; the next load gives a fresh one.
        const auto again = consent.Show(form);
        // Stops the test here if the second showing gave no error, because the next line
        // dereferences it.
        ASSERT_TRUE(again);
        EXPECT_EQ(again->kind, ConsentError::Kind::InvalidOperation);
        auto next = consent.Load();
        ASSERT_NE(next, nullptr);
        // The old form is still held, so the ids of two living forms are compared.
        EXPECT_NE(next->id(), form->id());
    }
    // The front end may answer for the player at once.
    Consent consent(InArea(ConsentAnswer::Dismisses));
    consent.Update();
    // No completion is passed and the caller keeps no reference to the form, so the showing has to
    // work without either.
    consent.sdk->ShowForm(consent.Load(), nullptr);
    // The argument wins over the configured Dismisses, and the status changes within the call,
    // with no step in between.
    EXPECT_TRUE(consent.sdk->AnswerForm(ConsentAnswer::Consents));
    EXPECT_EQ(consent.sdk->GetConsentStatus(), ConsentStatus::Obtained);
    EXPECT_FALSE(consent.sdk->AnswerForm(ConsentAnswer::Consents)) << "nothing on screen any more";
}

TEST(ConsentSdkTest, CallsThatCannotSucceedCompleteWithADescribedError) {
    {
        ConsentSettings s = InArea();
        // A failed update leaves the SDK as if none had been made: no form is available, and a
        // load is refused as an invalid operation.
        s.networkReachable = false;
        Consent consent(s);
        const auto error = consent.Update();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind, ConsentError::Kind::Network);
        EXPECT_EQ(error->message, "Consent information update failed: network error");
        EXPECT_FALSE(consent.sdk->IsConsentFormAvailable());
        std::optional<ConsentError> loadError;
        EXPECT_EQ(consent.Load(&loadError), nullptr);
        ASSERT_TRUE(loadError);
        EXPECT_EQ(loadError->kind, ConsentError::Kind::InvalidOperation) << "no update has succeeded";
    }
    {
        ConsentSettings s = InArea();
        // Here the update itself succeeds, so the load fails with FormUnavailable. The kind tells
        // a missing form apart from a missing update.
        s.formAvailable = false;
        Consent consent(s);
        consent.Update();
        EXPECT_FALSE(consent.sdk->IsConsentFormAvailable());
        std::optional<ConsentError> loadError;
        EXPECT_EQ(consent.Load(&loadError), nullptr);
        ASSERT_TRUE(loadError);
        EXPECT_EQ(loadError->kind, ConsentError::Kind::FormUnavailable);
    }
    {
        Consent consent(InArea());
        // The last member marks the user as under age. The region is regulated and the form is
        // configured as usual, so the flag alone withholds it.
        consent.Update({DebugGeography::Disabled, {}, true});
        EXPECT_FALSE(consent.sdk->IsConsentFormAvailable()) << "a user under the age of consent is not asked";
        // Showing no form still runs the completion, with an error to describe it. A caller
        // waiting for the dismissal is not left hanging.
        const auto error = consent.Show(nullptr);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->message, "Consent form could not be shown: no form was loaded");
    }
}

TEST(ConsentSdkTest, AnObtainedStatusIsRememberedByALaterLaunch) {
    testsupport::TempFolder folder("consent");
    {
        // The block ends this launch before the file is looked for and before the next launch
        // opens the same folder.
        Consent first(InArea(), folder.path());
        first.Update();
        first.Show(first.Load());
        EXPECT_EQ(first.sdk->GetConsentStatus(), ConsentStatus::Obtained);
    }
    EXPECT_TRUE(std::filesystem::exists(folder.path() / ConsentSdk::kFileName));
    {
        Consent later(InArea(), folder.path());
        EXPECT_EQ(later.sdk->GetConsentStatus(), ConsentStatus::Obtained) << "known before any update";
        later.Update();
        // An update inside the regulated area must not turn a remembered Obtained back into
        // Required.
        EXPECT_EQ(later.sdk->GetConsentStatus(), ConsentStatus::Obtained);
    }
    // A damaged file is reported and the user is asked again.
    {
        // The temporary stream closes at the end of the statement, so the cut-off JSON is on disk
        // before the next SDK reads it.
        std::ofstream(folder.path() / ConsentSdk::kFileName, std::ios::trunc) << "{\"status\": ";
        Consent damaged(InArea(), folder.path());
        damaged.Update();
        EXPECT_EQ(damaged.sdk->GetConsentStatus(), ConsentStatus::Required);
        EXPECT_TRUE(damaged.engine.log().Contains(engine::LogLevel::Warning, "is unreadable"));
    }
    // A store in memory keeps the choice for its run only.
    Consent memory(InArea());
    memory.Update();
    memory.Show(memory.Load());
    EXPECT_EQ(memory.sdk->GetConsentStatus(), ConsentStatus::Obtained);
    // Runs while `memory` is still alive: two engines with stores in memory share nothing.
    Consent next(InArea());
    next.Update();
    EXPECT_EQ(next.sdk->GetConsentStatus(), ConsentStatus::Required);
}

TEST(ConsentSettingsTest, GoodValuesApplyAndBadOnesAreLoggedAndRefused) {
    engine::Log log;
    ConsentSettings s;
    EXPECT_TRUE(platform::ApplyConsentSettings(
        nlohmann::json::parse(R"({"in_regulated_area": true, "network_reachable": false, "form_available": false,
            "answer": "dismisses", "answer_seconds": 2.5, "device_hashed_id": "abc",
            "test_device_hashed_id": "0123456789abcdef0123456789abcdef"})"),
        s, log));
    EXPECT_TRUE(s.inRegulatedArea);
    EXPECT_FALSE(s.networkReachable);
    EXPECT_FALSE(s.formAvailable);
    EXPECT_EQ(s.answer, ConsentAnswer::Dismisses);
    EXPECT_EQ(s.answerSeconds, 2.5);
    EXPECT_EQ(s.deviceHashedId, "abc");
    EXPECT_EQ(s.testDeviceHashedId, "0123456789abcdef0123456789abcdef");

    // In order: a wrong type, an unknown answer, a negative time, a time too large, a number in
    // place of a string, an unknown key, and a document that is not an object.
    const char* bad[] = {R"({"in_regulated_area": "yes"})",
                         R"({"answer": "maybe"})",
                         R"({"answer_seconds": -1})",
                         R"({"answer_seconds": 1e9})",
                         R"({"test_device_hashed_id": 5})",
                         R"({"colour": "red"})",
                         R"("consent")"};
    for (const char* json : bad) {
        engine::Log badLog;
        // A copy of the good settings for each document, so that a refused value shows as a
        // difference from `s` and cannot affect the next one.
        ConsentSettings kept = s;
        EXPECT_FALSE(platform::ApplyConsentSettings(nlohmann::json::parse(json), kept, badLog)) << json;
        EXPECT_TRUE(badLog.Contains(engine::LogLevel::Warning, "Consent: settings: ")) << json;
        EXPECT_EQ(kept.inRegulatedArea, s.inRegulatedArea) << json;
        EXPECT_EQ(kept.answer, s.answer) << json;
        EXPECT_EQ(kept.answerSeconds, s.answerSeconds) << json;
        EXPECT_EQ(kept.testDeviceHashedId, s.testDeviceHashedId) << json;
    }
    engine::Log longLog;
    // An id of 200 characters is too long. The call works on `s` itself, so the "abc" read earlier
    // must survive the refusal.
    EXPECT_FALSE(platform::ApplyConsentSettings({{"device_hashed_id", std::string(200, 'a')}}, s, longLog));
    EXPECT_EQ(s.deviceHashedId, "abc");
}

}  // namespace
