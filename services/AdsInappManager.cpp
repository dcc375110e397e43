#include "services/AdsInappManager.h"

#include "engine/Engine.h"

engine::Ref<AdsInappManager> AdsInappManager::instance;

void AdsInappManager::ShowAppOpenAd() { engine().log().Info("AdsInappManager: app-open ad requested"); }

void AdsInappManager::ShowBanner() { engine().log().Info("AdsInappManager: ShowBanner"); }

void AdsInappManager::HideBanner() { engine().log().Info("AdsInappManager: HideBanner"); }

void AdsInappManager::ShowInterstitial() { engine().log().Info("AdsInappManager: ShowInterstitial"); }

void AdsInappManager::PrivacyPolicy() { engine().log().Info("AdsInappManager: PrivacyPolicy"); }

void AdsInappManager::MoreGames() { engine().log().Info("AdsInappManager: MoreGames"); }

void AdsInappManager::RateUs() { engine().log().Info("AdsInappManager: RateUs"); }
