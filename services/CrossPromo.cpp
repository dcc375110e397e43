#include "services/CrossPromo.h"

#include "engine/Engine.h"

engine::Ref<CrossPromo> CrossPromo::i;

void CrossPromo::ShowCrossPromotionIcon() { engine().log().Info("CrossPromo: ShowCrossPromotionIcon"); }

void CrossPromo::HideCrossPromotionIcon() { engine().log().Info("CrossPromo: HideCrossPromotionIcon"); }

void CrossPromo::GetStoreLink() { engine().log().Info("CrossPromo: GetStoreLink"); }
