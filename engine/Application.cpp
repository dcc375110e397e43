#include "engine/Application.h"

#include <cctype>

namespace engine {

void Application::Quit() {
    if (!quitRequested_) log_.Info("Application: quit requested");
    quitRequested_ = true;
}

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
}  // namespace

bool Application::OpenURL(std::string_view url) {
    // Control characters and spaces have no business in a link and are how a link could be
    // made to mean something else to whatever opens it.
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) {
            log_.Error("Application: refused to open a link with spaces or control characters");
            return false;
        }
    }
    auto colon = url.find(':');
    std::string scheme = colon == std::string_view::npos ? std::string() : Lower(url.substr(0, colon));
    bool web = scheme == "http" || scheme == "https";
    bool store = !storeScheme.empty() && scheme == Lower(storeScheme);
    if (web) {
        std::string_view rest = url.substr(colon + 1);
        if (rest.substr(0, 2) != "//" || rest.size() <= 2) web = false;
    }
    if (!web && !(store && url.size() > colon + 1)) {
        log_.Error("Application: refused to open link \"" + std::string(url) + "\" (only http, https and " +
                   storeScheme + " links are opened)");
        return false;
    }
    opened_.emplace_back(url);
    log_.Info("Application: open link " + std::string(url));
    return true;
}

int Application::AddStateListener(StateListener listener) { return stateListeners_.Add(std::move(listener)); }

void Application::RemoveStateListener(int id) { stateListeners_.Remove(id); }

void Application::SetInForeground(bool foreground) {
    if (foreground == foreground_) return;
    foreground_ = foreground;
    log_.Info(foreground ? "Application: back in the foreground" : "Application: sent to the background");
    stateListeners_.Notify(foreground);
}

}  // namespace engine
