#pragma once

#include <string_view>

// The built-in input scripts of the headless runner (the format is InputScript's). Both start with
// the tap on the splash screen; the opening then runs by itself to the main menu, which arrives
// about 15 s in.
namespace app::autoplay {

// --autoplay: a round through the shell. Play, level select, the first level, its result screen,
// on to the next level and back to the menu, which it reaches again at about 40 s. The rating
// question comes up on every result screen; "later" puts it away.
inline constexpr std::string_view kRoundText =
    "# Tap the splash; the opening runs by itself to the menu.\n"
    "1.0 click TapButton\n"
    "# The menu: play. 2 s with the loading panel, then the fade to level select.\n"
    "17 click PlayButton\n"
    "22 click LevelButton1\n"
    "# \"MainGame 1\" is bare for now: its debug button ends the level as the level will.\n"
    "25 click CompleteLevelButton\n"
    "30 click RateLaterButton\n"
    "31 click NextButton\n"
    "33 click CompleteLevelButton\n"
    "38 click RateLaterButton\n"
    "39 click MenuButton\n";

// --autoplay-panels: the main menu's panels. The exit panel twice (the banner goes and comes back
// each time), both continue panels (cancelled, then gone through), the star panel with a few
// choices, closed and then rated; last, the exit panel's yes, which quits.
inline constexpr std::string_view kPanelsText =
    "# Tap the splash; the opening runs by itself to the menu.\n"
    "1.0 click TapButton\n"
    "17 click ExitButton\n"
    "18 click ExitNoButton\n"
    "19 click ExitButton\n"
    "20 click ExitNoButton\n"
    "21 click MoreGamesButton\n"
    "22 click ContinueCancelButton\n"
    "23 click MoreGamesButton\n"
    "24 click ContinueMoreGamesButton\n"
    "25 click PrivacyPolicyButton\n"
    "26 click ContinuePrivacyButton\n"
    "27 click RateUsButton\n"
    "28 click Star3\n"
    "29 click Star5\n"
    "30 click Star1\n"
    "31 click StarCloseButton\n"
    "32 click RateUsButton\n"
    "33 click Star4\n"
    "34 click StarRateButton\n"
    "36 click ExitButton\n"
    "37 click ExitYesButton\n";

}  // namespace app::autoplay
