#pragma once

#include <string_view>

// The built-in input scripts of the headless runner (the format is InputScript's). Both start with
// the tap on the splash screen; the opening then runs by itself to the main menu, which arrives
// about 15 s in.
namespace app::autoplay {

// --autoplay and --autoplay-defeat: the way into the first level. Play, then level select; from
// the level on the player bot (LevelBot) plays: the first level, its result screen, on to the
// second level and back to the menu (or, in the defeat round, the lost level and the menu).
inline constexpr std::string_view kRoundText =
    "# Tap the splash; the opening runs by itself to the menu.\n"
    "1.0 click TapButton\n"
    "# The menu: play. 2 s with the loading panel, then the fade to level select.\n"
    "17 click PlayButton\n"
    "# The menu's interstitial covers level select from 20.5 s to 25.5 s; a tap under it goes to the ad.\n"
    "26 click LevelButton1\n";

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

// --sandbox --autoplay: the player sandbox's round. Switch to the gun and shoot the ghost ahead
// twice, the second shot once the first one's lock is over; reload, zoom in and out. Turn right,
// crouch, and walk in under the low ceiling to its middle; let go of the key there (the head
// stays down), walk back out the way in and stand up; run backwards and jump; switch through the
// hands and hide them.
inline constexpr std::string_view kSandboxText =
    "0.5 click GunButton\n"
    "2.0 key X\n"
    "# FPSGun locks the gun for 0.5 s after a shot; a press on the frame the lock ends is lost.\n"
    "2.75 key X\n"
    "3.5 click ReloadButton\n"
    "5.0 click ZoomButton\n"
    "6.0 click ZoomButton\n"
    "# A quarter turn right: 45 px at 2 degrees a pixel.\n"
    "7.0 touch down 0 1400 500\n"
    "7.0 pointerdown LookArea 0 1400 500\n"
    "7.1 touch move 0 1445 500\n"
    "7.2 pointerup LookArea 0 1445 500\n"
    "7.2 touch up 0 1445 500\n"
    "7.5 keydown LeftControl\n"
    "# Crouched, 1 m a second: six metres brings the body from the spawn to the ceiling's middle.\n"
    "8.5 axis Vertical 1\n"
    "14.5 axis Vertical 0\n"
    "15.0 keyup LeftControl\n"
    "# Still crouched at that speed: three metres back, out from under the ceiling's edge.\n"
    "15.5 axis Vertical -1\n"
    "18.5 axis Vertical 0\n"
    "19.5 pointerdown RunButton 1 520 200\n"
    "19.5 axis Vertical -1\n"
    "20.5 key Space\n"
    "21.5 pointerup RunButton 1 520 200\n"
    "21.5 axis Vertical 0\n"
    "22.0 click TorchButton\n"
    "23.5 click AxeButton\n"
    "25.0 key H\n"
    "26.0 key H\n";

}  // namespace app::autoplay
