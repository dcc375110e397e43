#include "scenes/ServiceObjects.h"

#include "engine/Animator.h"
#include "engine/UI.h"
#include "scenes/ScreenParts.h"
#include "services/AdsInappManager.h"
#include "services/CrossPromo.h"
#include "services/FirebaseRC.h"
#include "services/GDPRScript.h"

namespace scenes {

namespace {

// The test network takes any unit name; these say in a trace which slot asked.
constexpr const char* kBannerUnit = "nightfall-banner";
constexpr const char* kMrecUnit = "nightfall-mrec";
constexpr const char* kInterstitialUnit = "nightfall-interstitial";
constexpr const char* kRewardedUnit = "nightfall-rewarded";
constexpr const char* kAppOpenUnit = "nightfall-appopen";
constexpr const char* kAdAppId = "nightfall-horror-app";

constexpr engine::Vec2 kScreenCentre{kReferenceWidth / 2, kReferenceHeight / 2};
constexpr ImageLook kLoadingAdLook{"ad_loading_panel", {0, 0, 0, 0.85f}, {kReferenceWidth, kReferenceHeight}};
// Inside the notice's panel.
constexpr TextLook kAdNoticeTextLook{{0.95f, 0.92f, 0.88f, 1}, 40, {700, 120}, kReadableFontSize};
constexpr ImageLook kNoAdLook{"ad_none_notice", {0.12f, 0.05f, 0.05f, 0.95f}, {760, 160}};
constexpr engine::Vec2 kNoAdPosition{kReferenceWidth / 2, FromTop(880)};
// The banner sits along the bottom edge, under the menus' buttons.
constexpr ImageLook kBannerBackLook{"ad_banner_back", {0.05f, 0.05f, 0.06f, 1}, {kReferenceWidth, 140}};
constexpr engine::Vec2 kBannerBackPosition{kReferenceWidth / 2, 70};

// The promotion's icon stands to the left of the exit panel.
constexpr ImageLook kPromoButtonLook{"cross_promo_frame", {0.15f, 0.12f, 0.10f, 1}, {260, 260}};
constexpr ImageLook kPromoIconLook{"", engine::Color::White(), {220, 220}};
constexpr engine::Vec2 kPromoPosition{300, 540};

}  // namespace

engine::GameObject& BuildAdsObject(engine::Engine& engine) {
    engine::GameObject& object = engine.CreateObject("AdsInappManager");
    // First, so that a later copy removes its object before anything else on it wakes.
    auto& ads = object.AddComponent<AdsInappManager>();
    // The ad's notices lie over whatever screen asked for it, a pause panel included.
    OnLayer(object, layer::kShell);
    ads.admobBannerID = kBannerUnit;
    ads.admobBannerMRECID = kMrecUnit;
    ads.admobInterstitialID1 = kInterstitialUnit;
    ads.admobRewardedID = kRewardedUnit;
    ads.admobAppOpenAdID = kAppOpenUnit;
    ads.admobAppID = kAdAppId;
    ads.selectStore = NightfallStudio;
    ads.usingBannerAd = true;
    ads.usingMREC = false;
    ads.usingRewardedAd = false;
    ads.isUsingAdaptiveBanner = true;
    ads.selectAdmobAdPosition = platform::AdPosition::Bottom;
    ads.MRECBannerPosition = platform::AdPosition::Center;

    engine::GameObject& loading =
        BuildImage(engine, "LoadingAdPanel", kLoadingAdLook, kScreenCentre, &object).gameObject();
    BuildText(engine, "LoadingAdText", "LOADING AD...", kAdNoticeTextLook, kScreenCentre, &loading);
    loading.SetActive(false);
    engine::GameObject& noAd = BuildImage(engine, "NoAdAvailablePanel", kNoAdLook, kNoAdPosition, &object).gameObject();
    BuildText(engine, "NoAdText", "NO AD AVAILABLE RIGHT NOW", kAdNoticeTextLook, kNoAdPosition, &noAd);
    noAd.SetActive(false);
    engine::GameObject& back =
        BuildImage(engine, "BannerBackImage", kBannerBackLook, kBannerBackPosition, &object).gameObject();
    back.SetActive(false);

    ads.loadingAdPanel = loading.ref();
    ads.noAdAvailablePanel = noAd.ref();
    ads.BannerBackImage = back.ref();
    return object;
}

engine::GameObject& BuildCrossPromoObject(engine::Engine& engine) {
    engine::GameObject& object = engine.CreateObject("CrossPromo");
    auto& promo = object.AddComponent<CrossPromo>();

    engine::Image& frame = BuildImage(engine, "CrossPromoButton", kPromoButtonLook, kPromoPosition, &object);
    engine::GameObject& button = frame.gameObject();
    // The press is wired once a picture and a target have arrived.
    button.AddComponent<engine::Button>();
    button.AddComponent<engine::Animator>();
    engine::Image& icon = BuildImage(engine, "CrossPromoIcon", kPromoIconLook, kPromoPosition, &button);
    icon.gameObject().SetActive(false);
    button.SetActive(false);

    promo.CrossPromoGO = button.ref();
    promo.cpIcon = engine::Ref<engine::Image>(&icon);
    return object;
}

engine::GameObject& BuildRemoteConfigObject(engine::Engine& engine) {
    engine::GameObject& object = engine.CreateObject("FirebaseRC");
    object.AddComponent<FirebaseRC>();
    return object;
}

engine::GameObject& BuildConsentObject(engine::Engine& engine) {
    engine::GameObject& object = engine.CreateObject("GDPRScript");
    object.AddComponent<GDPRScript>();
    return object;
}

}  // namespace scenes
