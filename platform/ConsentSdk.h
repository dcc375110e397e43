#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Deferred.h"
#include "engine/Services.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace platform {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ConsentStatusName(ConsentStatus status);  // "Unknown", "NotRequired", "Required", "Obtained"

// Which area a test device pretends to be in.
enum class DebugGeography { Disabled, RegulatedArea, OutsideRegulatedArea };
const char* DebugGeographyName(DebugGeography geography);

struct ConsentRequestParameters {
    // Applies only when this device's hashed id is among `testDeviceHashedIds`.
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceHashedIds;
    // A user under the age of consent is never asked: no form is offered.
    bool tagForUnderAgeOfConsent = false;
};

struct ConsentError {
    enum class Kind {
        Network,           // the consent servers could not be reached
        FormUnavailable,   // there is no form to load
        InvalidOperation,  // a call out of turn (load before update, show a used form, ...)
    };
    Kind kind = Kind::InvalidOperation;
    std::string message;  // a description for a log line
};
using ConsentCompletion = std::function<void(std::optional<ConsentError> error)>;

// What the user does with the form, for our stand-in.
enum class ConsentAnswer {
    Consents,   // agrees: status Obtained
    Declines,   // refuses personalised ads, which is a choice too: status Obtained
    Dismisses,  // closes it without choosing: the status stays as it was
};
const char* ConsentAnswerName(ConsentAnswer answer);  // "consents", "declines", "dismisses"

struct ConsentSettings {
    // Whether the device is in the area whose rules require consent (the default: outside).
    bool inRegulatedArea = false;
    // Without a network, updates and form loads fail.
    bool networkReachable = true;
    // Whether the publisher has a form to offer at all.
    bool formAvailable = true;
    // What the user does once a form is on screen, and after how many unscaled seconds.
    ConsentAnswer answer = ConsentAnswer::Consents;
    double answerSeconds = 3;
    // This device's hashed id, and the developers' test device id the game lists in its requests
    // (the game checks that it is 32 hexadecimal digits).
    std::string deviceHashedId;
    std::string testDeviceHashedId;

    static constexpr std::size_t kMaxIdBytes = 128;
    static constexpr double kMaxAnswerSeconds = 3600;
};

// Reads the "consent" object of the run's settings:
//   {"in_regulated_area": false, "network_reachable": true, "form_available": true,
//    "answer": "consents" | "declines" | "dismisses", "answer_seconds": 3,
//    "device_hashed_id": "...", "test_device_hashed_id": "..."}
// A value of the wrong type or out of range is logged and that setting keeps its value. False
// when anything was refused.
bool ApplyConsentSettings(const nlohmann::json& json, ConsentSettings& settings, engine::Log& log);

// A loaded form. It can be shown once; after it is dismissed a new one is loaded.
class ConsentForm {
public:
    explicit ConsentForm(int id) : id_(id) {}
    int id() const { return id_; }
    bool shown() const { return shown_; }

private:
    friend class ConsentSdk;
    int id_;
    bool shown_ = false;
};

// Our stand-in for the consent SDK: the engine's per-run service. Whether consent is required
// comes from the settings (the region, or the debug geography for a listed test device); the
// user's answer to the form is a setting too. The status the user chose is kept in a small file
// next to the progress store (in memory only when the store has no file), so a later launch
// knows that consent was obtained.
//
// Every completion runs on the main loop from Tick, on a later frame than its call; none runs
// once the service is gone.
class ConsentSdk : public engine::Service {
public:
    static constexpr const char* kFileName = "consent.json";

    explicit ConsentSdk(engine::Engine& engine, ConsentSettings settings = {});

    const ConsentSettings& settings() const { return settings_; }

    void RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ConsentCompletion done);
    // True once an update has succeeded and there is a form to offer.
    bool IsConsentFormAvailable() const { return updated_ && formAvailable_; }
    using FormCompletion = std::function<void(std::shared_ptr<ConsentForm> form, std::optional<ConsentError> error)>;
    void LoadConsentForm(FormCompletion done);
    // Unknown until an update, unless an earlier run saved that consent was obtained.
    ConsentStatus GetConsentStatus();
    // Puts the form on screen; `onDismissed` runs once the user is done with it.
    void ShowForm(const std::shared_ptr<ConsentForm>& form, ConsentCompletion onDismissed);
    bool FormOnScreen() const { return onScreen_.has_value(); }
    // Ends the form on screen now with `answer` (the player's choice in the front end); false
    // when no form is on screen.
    bool AnswerForm(ConsentAnswer answer);

    void Tick() override;

private:
    struct OnScreen {
        std::shared_ptr<ConsentForm> form;
        long long shownFrame = 0;
        double answerAt = 0;
        ConsentCompletion done;
    };

    void LoadSaved();
    void Save();
    void Finish(ConsentAnswer answer);
    std::filesystem::path SavePath() const;

    engine::Engine& engine_;
    ConsentSettings settings_;
    // Every completion waits for a later frame.
    engine::Deferred deferred_;
    bool loaded_ = false;
    bool obtained_ = false;  // the user has made a choice, in this run or an earlier one
    bool updated_ = false;
    bool formAvailable_ = false;
    ConsentStatus status_ = ConsentStatus::Unknown;
    int nextFormId_ = 1;
    std::optional<OnScreen> onScreen_;
};

}  // namespace platform
