#pragma once

#include <array>
#include <string_view>

// The studio's publishing accounts. A build picks one (AdsInappManager::selectStore), and the
// privacy-policy and more-games links follow it. Values are 0 to 10 in this order; the fixed
// underlying type keeps any number a scene may hold a valid value.
enum Stores : int {
    NightfallStudio,
    NightfallGames,
    MoonlitPlay,
    HollowPineGames,
    GreyHarborApps,
    EmberLaneStudio,
    QuietHillGames,
    RavenGateApps,
    LanternWorks,
    DuskFieldGames,
    CrimsonAtticApps,
};

inline constexpr int kStoreCount = 11;

// One entry per account, in the order above.
inline constexpr std::array<std::string_view, kStoreCount> kPrivacyPolicyLinks = {
    "https://nightfallstudio.example/privacy/nightfall-studio",
    "https://nightfallstudio.example/privacy/nightfall-games",
    "https://nightfallstudio.example/privacy/moonlit-play",
    "https://nightfallstudio.example/privacy/hollow-pine-games",
    "https://nightfallstudio.example/privacy/grey-harbor-apps",
    "https://nightfallstudio.example/privacy/ember-lane-studio",
    "https://nightfallstudio.example/privacy/quiet-hill-games",
    "https://nightfallstudio.example/privacy/raven-gate-apps",
    "https://nightfallstudio.example/privacy/lantern-works",
    "https://nightfallstudio.example/privacy/dusk-field-games",
    "https://nightfallstudio.example/privacy/crimson-attic-apps",
};

inline constexpr std::array<std::string_view, kStoreCount> kMoreGamesLinks = {
    "https://nightfallstudio.example/games/nightfall-studio",
    "https://nightfallstudio.example/games/nightfall-games",
    "https://nightfallstudio.example/games/moonlit-play",
    "https://nightfallstudio.example/games/hollow-pine-games",
    "https://nightfallstudio.example/games/grey-harbor-apps",
    "https://nightfallstudio.example/games/ember-lane-studio",
    "https://nightfallstudio.example/games/quiet-hill-games",
    "https://nightfallstudio.example/games/raven-gate-apps",
    "https://nightfallstudio.example/games/lantern-works",
    "https://nightfallstudio.example/games/dusk-field-games",
    "https://nightfallstudio.example/games/crimson-attic-apps",
};

// The store's app-details page; RateUs appends the app's own package identifier.
inline constexpr std::string_view kStoreLinkPrefix = "market://details?id=";

// The account's entry of a table, or "" for a value outside 0..10 (a scene setting can hold any
// number).
inline std::string_view StoreLink(const std::array<std::string_view, kStoreCount>& table, Stores store) {
    const int index = static_cast<int>(store);
    return index >= 0 && index < kStoreCount ? table[static_cast<std::size_t>(index)] : std::string_view();
}
inline std::string_view PrivacyPolicyLink(Stores store) { return StoreLink(kPrivacyPolicyLinks, store); }
inline std::string_view MoreGamesLink(Stores store) { return StoreLink(kMoreGamesLinks, store); }
