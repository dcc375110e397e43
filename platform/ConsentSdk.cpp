/*
 * Simulates a consent flow: an update decides whether consent is required, a form is loaded and
 * shown, and its answer sets the status and is saved to disk. The steps build on each other, since
 * a form load fails until an update has succeeded, and showing needs a loaded, unused form.
 * Results are queued in one deferred queue that Tick drains, and Tick also answers the visible
 * form once its delay has passed. The fact that a choice was made is held apart from the current
 * status, so updates can recompute the status without losing it.
 */
#include "platform/ConsentSdk.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"

namespace platform {

namespace {

// A plain character pointer, so a message that continues with a literal wraps one side in
// std::string; two pointers cannot be added.
constexpr const char* kTag = "Consent: ";
// The saved choice is a few bytes; anything much larger is not ours.
constexpr std::uintmax_t kMaxSavedBytes = 4096;

ConsentError Failure(ConsentError::Kind kind, std::string message) { return ConsentError{kind, std::move(message)}; }

}  // namespace

// These names are also the file format: Save writes them and LoadSaved compares against them, so
// changing "Obtained" would make existing saved choices go unrecognised.
const char* ConsentStatusName(ConsentStatus status) {
    switch (status) {
        case ConsentStatus::Unknown: return "Unknown";
        case ConsentStatus::NotRequired: return "NotRequired";
        case ConsentStatus::Required: return "Required";
        case ConsentStatus::Obtained: return "Obtained";
    }
    return "Unknown";
}

const char* DebugGeographyName(DebugGeography geography) {
    switch (geography) {
        case DebugGeography::Disabled: return "Disabled";
        case DebugGeography::RegulatedArea: return "RegulatedArea";
        case DebugGeography::OutsideRegulatedArea: return "OutsideRegulatedArea";
    }
    return "Disabled";
}

// ApplyConsentSettings matches the "answer" setting against these exact lower-case words, so they
// are input syntax as well as log text.
const char* ConsentAnswerName(ConsentAnswer answer) {
    switch (answer) {
        case ConsentAnswer::Consents: return "consents";
        case ConsentAnswer::Declines: return "declines";
        case ConsentAnswer::Dismisses: return "dismisses";
    }
    return "dismisses";
}

// Settings are applied one by one as they are met, so a false result can still leave the valid
// ones changed. An unknown key also makes the result false, though it touches no setting.
bool ApplyConsentSettings(const nlohmann::json& json, ConsentSettings& settings, engine::Log& log) {
    const std::string tag = "Consent: settings: ";
    if (!json.is_object()) {
        log.Warning(tag + "\"consent\" is not an object; the defaults stay");
        return false;
    }
    bool ok = true;
    auto refuse = [&](const std::string& key, const std::string& why) {
        log.Warning(tag + "\"" + key + "\" " + why + "; it keeps its value");
        ok = false;
    };
    auto flag = [&](const std::string& key, const nlohmann::json& value, bool& target) {
        if (value.is_boolean())
            target = value.get<bool>();
        else
            refuse(key, "must be true or false");
    };
    auto id = [&](const std::string& key, const nlohmann::json& value, std::string& target) {
        // The type test must come first, because get_ref throws on a value that is not a string.
        // The limit counts bytes, and an empty text is accepted.
        if (value.is_string() && value.get_ref<const std::string&>().size() <= ConsentSettings::kMaxIdBytes)
            target = value.get<std::string>();
        else
            refuse(key, "must be a text of at most " + std::to_string(ConsentSettings::kMaxIdBytes) + " bytes");
    };
    for (const auto& [key, value] : json.items()) {
        if (key == "in_regulated_area") {
            flag(key, value, settings.inRegulatedArea);
        } else if (key == "network_reachable") {
            flag(key, value, settings.networkReachable);
        } else if (key == "form_available") {
            flag(key, value, settings.formAvailable);
        } else if (key == "answer") {
            bool found = false;
            for (ConsentAnswer a : {ConsentAnswer::Consents, ConsentAnswer::Declines, ConsentAnswer::Dismisses}) {
                if (value.is_string() && value.get<std::string>() == ConsentAnswerName(a)) {
                    settings.answer = a;
                    found = true;
                }
            }
            if (!found) refuse(key, "must be \"consents\", \"declines\" or \"dismisses\"");
        } else if (key == "answer_seconds") {
            // Both ends are included: 0 and 3600 are taken, while 3600.5 or -1 is refused and the
            // earlier value stays. The number test guards the conversions after it, which throw
            // for other types.
            if (value.is_number() && std::isfinite(value.get<double>()) && value.get<double>() >= 0 &&
                value.get<double>() <= ConsentSettings::kMaxAnswerSeconds)
                settings.answerSeconds = value.get<double>();
            else
                refuse(key, "must be a number of seconds from 0 to 3600");
        } else if (key == "device_hashed_id") {
            id(key, value, settings.deviceHashedId);
        } else if (key == "test_device_hashed_id") {
            id(key, value, settings.testDeviceHashedId);
        } else {
            log.Warning(tag + "unknown setting \"" + key + "\" ignored");
            ok = false;
        }
    }
    return ok;
}

ConsentSdk::ConsentSdk(engine::Engine& engine, ConsentSettings settings)
    : engine_(engine), settings_(std::move(settings)), deferred_(engine.time()) {
    // Settings can also be built in code without passing through ApplyConsentSettings, so the
    // range is enforced again here. The negated comparison also catches NaN, which fails every
    // ordering test: NaN and -2 both become 0, and the next line cuts 5000 to 3600.
    if (!(settings_.answerSeconds >= 0)) settings_.answerSeconds = 0;
    settings_.answerSeconds = std::min(settings_.answerSeconds, ConsentSettings::kMaxAnswerSeconds);
}

std::filesystem::path ConsentSdk::SavePath() const {
    const std::filesystem::path& store = engine_.store().FilePath();
    return store.empty() ? std::filesystem::path() : store.parent_path() / kFileName;
}

// Read on first need rather than at construction: the run may open its store after the service
// was made.
void ConsentSdk::LoadSaved() {
    if (loaded_) return;
    // Set before anything is read, so a missing or unreadable file is not tried again and its
    // warning appears at most once per run.
    loaded_ = true;
    const std::filesystem::path path = SavePath();
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::string text;
    // A file that is too large or whose size cannot be read leaves the text empty. Empty text does
    // not parse, so it takes the same warning path as damaged content.
    if (!ec && size <= kMaxSavedBytes) {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The last argument turns exceptions off: bad input gives a discarded value, which fails the
    // object test below. The presence of the key is tested before indexing, since a const object
    // must not be indexed with a missing key.
    const nlohmann::json saved = nlohmann::json::parse(text, nullptr, false);
    if (!saved.is_object() || !saved.contains("status") || !saved["status"].is_string()) {
        engine_.log().Warning(kTag + std::string("the saved consent in ") + path.string() +
                              " is unreadable; it is ignored and the user will be asked again");
        return;
    }
    // Only Obtained is restored. Any other status text is ignored without a warning, because the
    // next update works out the rest from the region.
    if (saved["status"] == ConsentStatusName(ConsentStatus::Obtained)) {
        obtained_ = true;
        status_ = ConsentStatus::Obtained;
        engine_.log().Info(kTag + std::string("an earlier run saved the status Obtained"));
    }
}

void ConsentSdk::Save() {
    const std::filesystem::path path = SavePath();
    if (path.empty()) return;  // a store in memory: the choice lasts for this run only
    // Only the status is stored, so consenting and declining leave identical files; which one it
    // was appears only in the log.
    const nlohmann::json saved = {{"status", ConsentStatusName(status_)}};
    // Temporary file, then a rename: a crash leaves the old choice or the new one, never half.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    std::error_code ec;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << saved.dump() << '\n';
        out.flush();
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) std::filesystem::rename(temporary, path, ec);
    if (ec) {
        // This call overwrites the error code, so the original cause is gone afterwards; the
        // message below does not use it.
        std::filesystem::remove(temporary, ec);
        engine_.log().Error(kTag + std::string("could not save the consent status to ") + path.string() +
                            "; it holds for this run only");
    }
}

// Not const, because the first call may read the saved file. That lets a caller see Obtained
// before any update has been requested.
ConsentStatus ConsentSdk::GetConsentStatus() {
    LoadSaved();
    return status_;
}

void ConsentSdk::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters, ConsentCompletion done) {
    LoadSaved();
    // An empty device id never counts as a test device, even when the request lists an empty id.
    const bool testDevice = !settings_.deviceHashedId.empty() &&
                            std::find(parameters.testDeviceHashedIds.begin(), parameters.testDeviceHashedIds.end(),
                                      settings_.deviceHashedId) != parameters.testDeviceHashedIds.end();
    // The configured region holds unless a listed test device overrides it. For example, a listed
    // device configured outside the area becomes regulated with RegulatedArea, while an unlisted
    // one stays outside whatever the request says.
    bool regulated = settings_.inRegulatedArea;
    if (testDevice && parameters.debugGeography == DebugGeography::RegulatedArea) regulated = true;
    if (testDevice && parameters.debugGeography == DebugGeography::OutsideRegulatedArea) regulated = false;
    engine_.log().Info(kTag + std::string("requesting a consent information update (debug geography ") +
                       DebugGeographyName(parameters.debugGeography) + ", " +
                       std::to_string(parameters.testDeviceHashedIds.size()) + " test devices" +
                       (testDevice ? ", this is one" : "") +
                       ", under the age of consent: " + (parameters.tagForUnderAgeOfConsent ? "yes" : "no") + ")");
    const bool underAge = parameters.tagForUnderAgeOfConsent;
    deferred_.NextFrame([this, regulated, underAge, done = std::move(done)] {
        if (!settings_.networkReachable) {
            engine_.log().Info(kTag + std::string("update failed: the network is unreachable"));
            // A failed update returns before touching any state, so the status and form
            // availability from an earlier success remain in force.
            if (done) done(Failure(ConsentError::Kind::Network, "Consent information update failed: network error"));
            return;
        }
        updated_ = true;
        // The age tag removes only the form. The status below still follows the region, so it can
        // be Required with no form to load.
        formAvailable_ = settings_.formAvailable && !underAge;
        if (!regulated)
            status_ = ConsentStatus::NotRequired;
        else
            status_ = obtained_ ? ConsentStatus::Obtained : ConsentStatus::Required;
        engine_.log().Info(kTag + std::string("consent information updated: status ") + ConsentStatusName(status_) +
                           (regulated ? " (inside the regulated area)" : " (outside the regulated area)") +
                           (formAvailable_ ? ", a form is available" : ", no form is available"));
        if (done) done(std::nullopt);
    });
}

void ConsentSdk::LoadConsentForm(FormCompletion done) {
    engine_.log().Info(kTag + std::string("loading the consent form"));
    deferred_.NextFrame([this, done = std::move(done)] {
        std::optional<ConsentError> error;
        // The conditions are tested when the callback runs, not when the load is requested. The
        // first that fails decides the error, so a missing update is reported ahead of a network
        // fault.
        if (!updated_)
            error = Failure(ConsentError::Kind::InvalidOperation,
                            "Consent form could not be loaded: the consent information has not been updated");
        else if (!settings_.networkReachable)
            error = Failure(ConsentError::Kind::Network, "Consent form could not be loaded: network error");
        else if (!formAvailable_)
            error =
                Failure(ConsentError::Kind::FormUnavailable, "Consent form could not be loaded: no form is available");
        if (error) {
            engine_.log().Info(kTag + std::string("form load failed"));
            if (done) done(nullptr, error);
            return;
        }
        // Ids start at 1 and advance only on success, so failed loads leave no gaps in the numbers
        // logged.
        auto form = std::make_shared<ConsentForm>(nextFormId_++);
        engine_.log().Info(kTag + std::string("consent form ") + std::to_string(form->id()) + " loaded");
        if (done) done(form, std::nullopt);
    });
}

void ConsentSdk::ShowForm(const std::shared_ptr<ConsentForm>& form, ConsentCompletion onDismissed) {
    std::optional<ConsentError> error;
    // The null test has to precede the access to the form. Showing the form that is already on
    // screen gives the "shown already" error, as its flag is tested before the screen.
    if (form == nullptr)
        error = Failure(ConsentError::Kind::InvalidOperation, "Consent form could not be shown: no form was loaded");
    else if (form->shown_)
        error = Failure(ConsentError::Kind::InvalidOperation,
                        "Consent form could not be shown: it was shown already; load a new one");
    else if (onScreen_)
        error =
            Failure(ConsentError::Kind::InvalidOperation, "Consent form could not be shown: another form is on screen");
    if (error) {
        engine_.log().Info(kTag + std::string("form show refused"));
        deferred_.NextFrame([error = *error, done = std::move(onDismissed)] {
            if (done) done(error);
        });
        return;
    }
    // The form is used up from this point, even if the user dismisses it without choosing; another
    // attempt needs a newly loaded one.
    form->shown_ = true;
    engine_.log().Info(kTag + std::string("consent form ") + std::to_string(form->id()) + " shown");
    onScreen_ = OnScreen{form, engine_.time().frameCount, engine_.time().unscaledTime + settings_.answerSeconds,
                         std::move(onDismissed)};
}

bool ConsentSdk::AnswerForm(ConsentAnswer answer) {
    if (!onScreen_) return false;
    Finish(answer);
    return true;
}

// Expects a form on screen, which both callers check first.
void ConsentSdk::Finish(ConsentAnswer answer) {
    // The entry is moved out and the slot cleared before anything else, so the form stays alive
    // for its id while the screen already counts as free.
    OnScreen shown = std::move(*onScreen_);
    onScreen_.reset();
    const std::string form = "consent form " + std::to_string(shown.form->id());
    if (answer == ConsentAnswer::Dismisses) {
        engine_.log().Info(kTag + form + " dismissed without a choice; status stays " + ConsentStatusName(status_));
    } else {
        // Set for declining as well as consenting. The status must change before Save, which
        // writes whatever status is current.
        obtained_ = true;
        status_ = ConsentStatus::Obtained;
        Save();
        engine_.log().Info(kTag + form + ": the user " + ConsentAnswerName(answer) + "; status Obtained");
    }
    // The dismissal reaches the game on a later frame, like every other completion.
    deferred_.NextFrame([done = std::move(shown.done)] {
        if (done) done(std::nullopt);
    });
}

void ConsentSdk::Tick() {
    // Completions run first, and one of them may show a form during this same call; the frame test
    // below then holds its answer back.
    deferred_.Run();
    const long long frame = engine_.time().frameCount;

    // With a delay of 3, a form shown on frame 600 at 10.0 seconds is answered by the first Tick
    // after that frame at 13.0 or later. With a delay of 0 it still stays up until the following
    // frame.
    if (onScreen_ && frame > onScreen_->shownFrame && engine_.time().unscaledTime >= onScreen_->answerAt)
        Finish(settings_.answer);
}

}  // namespace platform
