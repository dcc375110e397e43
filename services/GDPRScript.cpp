/*
 * Runs the consent flow as a chain of callbacks, each step starting the next: request the consent
 * info, load a form if one is available, show it if consent is still required, then load again
 * after the dismissal. The chain ends at the first error, when no form is available, or when a
 * loaded form finds consent no longer required. Each callback goes through an engine::Ref and does
 * nothing when that yields null. The loaded form is the only state kept between steps.
 */
#include "services/GDPRScript.h"

#include <string>
#include <utility>

#include "engine/Engine.h"

namespace {
constexpr std::size_t kHashedIdDigits = 32;
// How much of a bad id a log line repeats.
constexpr std::size_t kShownIdBytes = 64;

// Plain range comparisons stay well defined for a negative char, which std::isxdigit does not
// accept.
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
}  // namespace

// The length test comes first, so an empty id fails here and RequestParameters has to tell it
// apart from a malformed one. Upper and lower case digits both pass.
bool GDPRScript::IsHashedDeviceId(std::string_view id) {
    if (id.size() != kHashedIdDigits) return false;
    for (char c : id)
        if (!IsHexDigit(c)) return false;
    return true;
}

platform::ConsentRequestParameters GDPRScript::RequestParameters() {
    platform::ConsentRequestParameters parameters;
    parameters.debugGeography = platform::DebugGeography::RegulatedArea;
    parameters.tagForUnderAgeOfConsent = false;
    const std::string& id = engine().services().Get<platform::ConsentSdk>().settings().testDeviceHashedId;
    if (IsHashedDeviceId(id)) {
        parameters.testDeviceHashedIds.push_back(id);
    } else if (id.empty()) {
        // A build without a test device (what players get) lists none; that is not a fault.
        engine().log().Info("GDPRScript: no test device hashed id is set; the request lists no test device");
    } else {
        // An id of 64 bytes is logged whole; one of 70 shows its first 64 and then "...".
        const std::string shown = id.size() > kShownIdBytes ? id.substr(0, kShownIdBytes) + "..." : id;
        engine().log().Error("GDPRScript: the test device hashed id \"" + shown +
                             "\" is not 32 hexadecimal digits; the request lists no test device");
    }
    return parameters;
}

void GDPRScript::Start() {
    engine::Ref<GDPRScript> self(this);
    engine().services().Get<platform::ConsentSdk>().RequestConsentInfoUpdate(
        RequestParameters(), [self](std::optional<platform::ConsentError> error) {
            if (GDPRScript* me = self.Get()) me->OnConsentInfoUpdated(std::move(error));
        });
}

void GDPRScript::OnConsentInfoUpdated(std::optional<platform::ConsentError> error) {
    if (error) {
        engine().log().Error(error->message);
        return;
    }
    // With no form available the flow ends here without a log line.
    if (engine().services().Get<platform::ConsentSdk>().IsConsentFormAvailable()) LoadConsentForm();
}

void GDPRScript::LoadConsentForm() {
    engine::Ref<GDPRScript> self(this);
    engine().services().Get<platform::ConsentSdk>().LoadConsentForm(
        [self](std::shared_ptr<platform::ConsentForm> form, std::optional<platform::ConsentError> error) {
            if (GDPRScript* me = self.Get()) me->OnLoadConsentForm(std::move(form), std::move(error));
        });
}

void GDPRScript::OnLoadConsentForm(std::shared_ptr<platform::ConsentForm> form,
                                   std::optional<platform::ConsentError> error) {
    if (error) {
        engine().log().Error(error->message);
        return;
    }
    // Stored before the status check, so the form is kept even when it is not shown, replacing the
    // one from an earlier pass.
    _consentForm = std::move(form);
    platform::ConsentSdk& consent = engine().services().Get<platform::ConsentSdk>();
    // Only a user who still has to answer sees the form; anyone else keeps it loaded, unseen.
    if (consent.GetConsentStatus() != platform::ConsentStatus::Required) return;
    engine::Ref<GDPRScript> self(this);
    consent.ShowForm(_consentForm, [self](std::optional<platform::ConsentError> dismissed) {
        if (GDPRScript* me = self.Get()) me->OnShowForm(std::move(dismissed));
    });
}

void GDPRScript::OnShowForm(std::optional<platform::ConsentError> error) {
    if (error) {
        engine().log().Error(error->message);
        return;
    }
    // Load again: should consent still be required, the fresh form comes straight back.
    LoadConsentForm();
}
