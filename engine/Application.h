#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Listeners.h"
#include "engine/Log.h"

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, LinuxPlayer };
enum class ScreenOrientation { LandscapeLeft, Portrait };

// The application's services: quit, the outside-link opener, identity, platform and screen.
class Application {
public:
    explicit Application(Log& log) : log_(log) {}

    // The game is published for phones; the desktop build answers as Android so the store
    // links and ad set-up take the path the players' devices take.
    std::string identifier = "com.nightfallstudio.horror";
    RuntimePlatform platform = RuntimePlatform::Android;
    int screenWidth = 1920;
    int screenHeight = 1080;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    // The store's own link scheme, opened beside http and https.
    std::string storeScheme = "market";

    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // Opens an outside link. Never through a shell. Accepted: http and https links of at most
    // kMaxLinkLength characters with a host (a name, an IPv4 address or a bracketed IPv6 one,
    // then an optional numeric port) and no user name or password; and the store's scheme only
    // as "<storeScheme>://details?id=" followed by a package name (two or more dot-separated
    // parts of letters, digits and underscores, each starting with a letter). Anything else,
    // including spaces, control characters and backslashes anywhere, is refused with one error
    // line, "Application: refused to open ...", that says why. The accepted links are recorded
    // here for the front end (and tests); headless, the log line is all that happens.
    static constexpr std::size_t kMaxLinkLength = 2048;
    bool OpenURL(std::string_view url);
    const std::vector<std::string>& openedUrls() const { return opened_; }

    // The app going to the background (another app in front, the screen off) and coming back.
    // Listeners hear each change once, on the main loop, in the order they subscribed; setting
    // the state it already has tells nobody.
    using StateListener = std::function<void(bool foreground)>;
    int AddStateListener(StateListener listener);
    void RemoveStateListener(int id);
    void SetInForeground(bool foreground);
    bool inForeground() const { return foreground_; }

private:
    Log& log_;
    bool quitRequested_ = false;
    std::vector<std::string> opened_;
    bool foreground_ = true;
    Listeners<bool> stateListeners_;
};

}  // namespace engine
