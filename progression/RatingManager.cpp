#include "progression/RatingManager.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "progression/PopUpManager.h"
#include "progression/ProgressKeys.h"

namespace {
constexpr std::int64_t kSecondsPerHour = 3600;
// More than this many whole hours after the last question, the menu asks again: 24 hour marks.
constexpr std::int64_t kMenuQuietHours = 23;

// The calendar clock in whole seconds. The runner and the tests set a sane clock; a broken one
// still gives a number rather than undefined behaviour.
std::int64_t WholeSecondsNow(const engine::Time& time) {
    const double now = std::floor(time.CalendarSeconds());
    if (!std::isfinite(now) || now <= static_cast<double>(std::numeric_limits<std::int64_t>::min())) return 0;
    if (now >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(now);
}

// "oldDateTime" read back: an optional minus sign and decimal digits, nothing else, within 64 bits.
std::optional<std::int64_t> ParseSeconds(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}
}  // namespace

bool RatingManager::WantsQuestion(int scene, std::int64_t now, std::int64_t old) const {
    if (scene == LevelCompleteSceneIndex || scene == LevelFailedSceneIndex) return true;
    // Whole hours since 1970, divisions truncated; neither side can overflow after the division.
    return scene == MenuSceneIndex && now / kSecondsPerHour > old / kSecondsPerHour + kMenuQuietHours;
}

void RatingManager::Start() {
    engine::ProgressStore& store = engine().store();
    engine::Log& log = engine().log();
    if (store.GetInt(progress::kNeverRate) != 0) return;

    const std::int64_t now = WholeSecondsNow(engine().time());
    if (!store.HasKey(progress::kOldDateTime)) {
        store.SetString(progress::kOldDateTime, std::to_string(now));
        store.SaveInBackground();
        return;
    }
    const std::string stored = store.GetString(progress::kOldDateTime);
    const std::optional<std::int64_t> old = ParseSeconds(stored);
    if (!old) {
        log.Warning("RatingManager: \"oldDateTime\" is not a whole number (\"" + stored + "\"); no rating question");
        return;
    }
    if (!WantsQuestion(engine().ActiveScene().buildIndex, now, *old)) return;

    engine::GameObject* canvas = engine().Find(PopUpManager::kObjectName);
    PopUpManager* popUp = canvas ? canvas->GetComponent<PopUpManager>() : nullptr;
    if (popUp == nullptr) {
        log.Warning("RatingManager: no \"PopupCanvas\" with a PopUpManager; no rating question");
        return;
    }
    popUp->showRatingPopup();
    store.SetString(progress::kOldDateTime, std::to_string(now));
    store.SaveInBackground();
}
