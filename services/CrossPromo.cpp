#include "services/CrossPromo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Singleton.h"
#include "platform/WebRequest.h"
#include "services/RemoteKeys.h"

engine::Ref<CrossPromo> CrossPromo::i;

namespace {

// The remote default: nothing is promoted. Compared exactly.
constexpr const char* kNothing = "NAN";

// The multiplier only grows while downloads keep failing; past the cap of the delay its size no
// longer matters, but it must not overflow in a run that stays offline for ever.
void Raise(int& multiplier) {
    if (multiplier < INT_MAX) ++multiplier;
}

}  // namespace

void CrossPromo::Awake() {
    duplicate_ = !engine::ClaimSingleton(*this, i, "CrossPromo", engine::DuplicatePolicy::DestroyAtFrameEnd);
}

void CrossPromo::Start() {
    // A copy on its way out has no business starting downloads and retries of its own.
    if (duplicate_) return;
    GetStoreLink();
}

void CrossPromo::OnDestroy() { engine::ReleaseSingleton(*this, i); }

void CrossPromo::GetStoreLink() {
    engine().log().Info("CrossPromo: GetStoreLink");
    // Read at every attempt, so new remote values take effect at the next one.
    imageLink = engine().store().GetString(remote::kCrossPromoGameImage);
    GameID = engine().store().GetString(remote::kCrossPromoGameId);
    if (imageLink == kNothing) return;
    StartCoroutine(GetListOfLinksOfImages(imageLink));
    // The icon goes away while a fresh picture is fetched and stays away until a screen asks
    // again.
    if (IsCrossPromoShow) HideCrossPromotionIcon();
}

engine::Routine CrossPromo::GetListOfLinksOfImages(std::string link) {
    // No link at all means no remote values have ever been stored on this device: there is
    // nothing to ask for, so this is neither a failure to log nor one to retry. The next stored
    // values call GetStoreLink again.
    if (link.empty()) {
        engine().log().Info("CrossPromo: no picture link stored yet; nothing to download");
        co_return;
    }
    // The completion only fills this box: should this component be gone by then, the routine has
    // ended with it and nobody reads the box.
    auto outcome = std::make_shared<std::optional<platform::PictureResponse>>();
    engine().services().Get<platform::WebRequests>().GetPicture(
        link, [outcome](platform::PictureResponse response) { *outcome = std::move(response); });
    while (!outcome->has_value()) co_await engine::NextFrame{};
    platform::PictureResponse response = std::move(**outcome);

    switch (response.result) {
        case platform::WebResult::ConnectionError:
            engine().log().Error("Connection Error!");
            // Together with RefreshCalling the multiplier grows by two: an unreachable server is
            // asked less often than one that answers badly.
            Raise(LinkRefreshMultiplier);
            RefreshCalling();
            break;
        case platform::WebResult::DataProcessingError:
            engine().log().Error("Data Processing Error!");
            ImageIsDownload = false;
            RefreshCalling();
            break;
        case platform::WebResult::ProtocolError:
            engine().log().Error("Protocol Error!");
            ImageIsDownload = false;
            RefreshCalling();
            break;
        case platform::WebResult::Success: {
            if (!response.texture) break;  // the facility promises one on success; nothing to show without
            LinkRefreshMultiplier = 1;
            // An unchanged picture (a 304) comes back as the very texture we hold: its sprite
            // stays, so the icon is not handed a new picture every few seconds.
            if (response.texture != internetImage || !CPSprite) {
                internetImage = response.texture;
                auto sprite = std::make_shared<engine::Sprite>();
                sprite->texture = internetImage;
                sprite->rect = engine::Rect{0, 0, static_cast<float>(internetImage->width),
                                            static_cast<float>(internetImage->height)};
                sprite->pivot = engine::Vec2{0.5f, 0.5f};
                CPSprite = std::move(sprite);
            }
            // Without a target there is nothing to open: keep fetching until one is stored.
            if (GameID != kNothing)
                ProcessTextData();
            else
                RefreshCalling();
            engine().log().Error("Success");
            break;
        }
    }
}

void CrossPromo::RefreshCalling() {
    Raise(LinkRefreshMultiplier);
    const double delay = std::ldexp(1.0, std::min(8, LinkRefreshMultiplier));
    Invoke([this] { GetStoreLink(); }, delay);
}

void CrossPromo::ProcessTextData() {
    engine::GameObject* promo = CrossPromoGO.Get();
    engine::Button* button = promo ? promo->GetComponent<engine::Button>() : nullptr;
    if (button != nullptr) {
        button->RemoveAllListeners();
        // The button may outlive this component; a press then does nothing.
        button->AddListener([self = engine::Ref<CrossPromo>(this)] {
            if (CrossPromo* promotion = self.Get()) promotion->OnClickListener();
        });
    } else {
        engine().log().Warning("CrossPromo: no button on CrossPromoGO; the icon cannot be pressed");
    }
    ImageIsDownload = true;
    GetImage();
}

void CrossPromo::GetImage() {
    if (engine::Image* icon = cpIcon.Get()) icon->picture = CPSprite;
    if (IsCrossPromoShow) ShowCrossPromotionIcon();
}

void CrossPromo::ShowCrossPromotionIcon() {
    engine().log().Info("CrossPromo: ShowCrossPromotionIcon");
    IsCrossPromoShow = true;
    engine::Image* icon = cpIcon.Get();
    if (!ImageIsDownload || icon == nullptr || GameID == kNothing || imageLink == kNothing) return;
    engine::GameObject* promo = CrossPromoGO.Get();
    if (promo != nullptr) promo->SetActive(true);
    icon->gameObject().SetActive(true);
    if (promo != nullptr)
        if (auto* animator = promo->GetComponent<engine::Animator>()) animator->SetBool("Animate", true);
}

void CrossPromo::HideCrossPromotionIcon() {
    engine().log().Info("CrossPromo: HideCrossPromotionIcon");
    engine::Image* icon = cpIcon.Get();
    if (icon == nullptr) return;
    if (engine::GameObject* promo = CrossPromoGO.Get()) promo->SetActive(false);
    icon->gameObject().SetActive(false);
    IsCrossPromoShow = false;
}

void CrossPromo::OnClickListener() { engine().app().OpenURL(GameID); }
