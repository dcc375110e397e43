#include "services/AdsInappManager.h"

#include "engine/Engine.h"

engine::Ref<AdsInappManager> AdsInappManager::instance;

void AdsInappManager::ShowAppOpenAd() { engine().log().Info("AdsInappManager: app-open ad requested"); }
