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

bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// A host as a link may name one: a DNS name or IPv4 address (letters, digits, dots, hyphens,
// underscores: international names come in their ASCII form), or an IPv6 address in brackets.
bool IsHost(std::string_view host) {
    if (host.empty()) return false;
    if (host.front() == '[') {
        if (host.size() < 4 || host.back() != ']') return false;
        for (char c : host.substr(1, host.size() - 2))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
        return true;
    }
    for (char c : host)
        if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '.' && c != '-' && c != '_') return false;
    return true;
}

// Why an http or https link is refused, or empty. `rest` follows the colon of the scheme.
std::string WebLinkProblem(std::string_view rest) {
    if (rest.substr(0, 2) != "//") return "no // after the scheme";
    std::string_view authority = rest.substr(2);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // A name and password before the host are a way to dress one host up as another
    // ("https://bank.example@evil.example").
    if (authority.find('@') != std::string_view::npos) return "a user name or password in it";
    std::string_view host = authority;
    std::string_view port;
    const std::size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    if (host.empty()) return "no host";
    if (!IsHost(host)) return "not a host name";
    if (colon != std::string_view::npos && !port.empty()) {
        if (port.size() > 5) return "not a port";
        for (char c : port)
            if (!IsAsciiDigit(c)) return "not a port";
    }
    return {};
}

// A package name: two or more dot-separated parts, each a letter and then letters, digits or
// underscores ("com.nightfallstudio.horror").
bool IsPackageName(std::string_view name) {
    int parts = 0;
    while (true) {
        const std::size_t dot = name.find('.');
        std::string_view part = name.substr(0, dot);
        if (part.empty() || !IsAsciiAlpha(part.front())) return false;
        for (char c : part)
            if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '_') return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        name.remove_prefix(dot + 1);
    }
    return parts >= 2;
}

// The start of a refused link for its log line: enough to recognise it, never a page of it.
std::string Shown(std::string_view url) {
    constexpr std::size_t kShown = 120;
    return url.size() <= kShown ? std::string(url) : std::string(url.substr(0, kShown)) + "...";
}

}  // namespace

bool Application::OpenURL(std::string_view url) {
    if (url.size() > kMaxLinkLength) {
        log_.Error("Application: refused to open a link of " + std::to_string(url.size()) + " characters (at most " +
                   std::to_string(kMaxLinkLength) + ")");
        return false;
    }
    // Control characters, spaces and backslashes have no business in a link and are how a link
    // could be made to mean something else to whatever opens it.
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '\\') {
            log_.Error("Application: refused to open a link with spaces, control characters or backslashes");
            return false;
        }
    }
    const std::size_t colon = url.find(':');
    const std::string scheme = colon == std::string_view::npos ? std::string() : Lower(url.substr(0, colon));
    const std::string_view rest = colon == std::string_view::npos ? std::string_view() : url.substr(colon + 1);
    std::string problem;
    if (scheme == "http" || scheme == "https") {
        problem = WebLinkProblem(rest);
    } else if (!storeScheme.empty() && scheme == Lower(storeScheme)) {
        // The store's links open one thing, a game's page; any other form is not ours.
        constexpr std::string_view kDetails = "//details?id=";
        if (rest.substr(0, kDetails.size()) != kDetails || !IsPackageName(rest.substr(kDetails.size())))
            problem = "a " + storeScheme + " link other than " + storeScheme + "://details?id=PACKAGE";
    } else {
        problem = "only http, https and " + storeScheme + " links are opened";
    }
    if (!problem.empty()) {
        log_.Error("Application: refused to open link \"" + Shown(url) + "\" (" + problem + ")");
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
