#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include "engine/Component.h"
#include "platform/ConsentSdk.h"

// Asks the consent SDK whether the user must consent to advertising and, while consent stays
// required, shows its form again after each dismissal. Runs once per creation, beside the ad
// manager's start-up (which does not wait for it). Every SDK error is logged at error level with
// its description and ends the flow; the game goes on.
class GDPRScript : public engine::Component {
public:
    // The last consent form loaded; empty at first.
    std::shared_ptr<platform::ConsentForm> _consentForm;

    // A hashed device id as the consent SDK makes them: exactly 32 hexadecimal digits.
    static bool IsHashedDeviceId(std::string_view id);

protected:
    void Start() override;

private:
    // The request: debug geography of the regulated area, the test device from the consent
    // service's settings (when it is a valid id), not tagged as under the age of consent.
    platform::ConsentRequestParameters RequestParameters();
    void OnConsentInfoUpdated(std::optional<platform::ConsentError> error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<platform::ConsentForm> form, std::optional<platform::ConsentError> error);
    void OnShowForm(std::optional<platform::ConsentError> error);
};
