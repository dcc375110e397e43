#include "engine/Application.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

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

// Four dot-separated decimal numbers of 0 to 255, with no leading zeros: some resolvers read
// "010" as octal, so a link could name a different address to them than to us.
bool IsIPv4(std::string_view host) {
    int parts = 0;
    while (true) {
        const std::size_t dot = host.find('.');
        const std::string_view part = host.substr(0, dot);
        if (part.empty() || part.size() > 3 || (part.size() > 1 && part.front() == '0')) return false;
        int value = 0;
        for (char c : part) {
            if (!IsAsciiDigit(c)) return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255 || ++parts > 4) return false;
        if (dot == std::string_view::npos) break;
        host.remove_prefix(dot + 1);
    }
    return parts == 4;
}

// Eight groups of one to four hex digits, one "::" standing for one or more zero groups, and the
// last two groups optionally written as an IPv4 address. No zone ("%eth0"): a zone names a
// network card of the machine, never a place on the web.
bool IsIPv6(std::string_view address) {
    const std::size_t gap = address.find("::");
    if (gap != std::string_view::npos && address.find("::", gap + 1) != std::string_view::npos) return false;
    int groups = 0;
    auto count = [&groups](std::string_view run, bool last) {
        if (run.empty()) return true;
        while (true) {
            const std::size_t colon = run.find(':');
            const std::string_view group = run.substr(0, colon);
            if (colon == std::string_view::npos && last && group.find('.') != std::string_view::npos) {
                if (!IsIPv4(group)) return false;
                groups += 2;
                return true;
            }
            if (group.empty() || group.size() > 4) return false;
            for (char c : group)
                if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
            ++groups;
            if (colon == std::string_view::npos) return true;
            run.remove_prefix(colon + 1);
        }
    };
    if (gap == std::string_view::npos) return count(address, true) && groups == 8;
    return count(address.substr(0, gap), false) && count(address.substr(gap + 2), true) && groups <= 7;
}

// A DNS name: labels of 1 to 63 letters, digits, hyphens or underscores (international names
// come in their ASCII form), none starting or ending with a hyphen, 253 characters at most, and
// one trailing dot allowed. A name whose last label is a number would be read as an address by
// a browser, so it is not a name.
bool IsDnsName(std::string_view name) {
    if (!name.empty() && name.back() == '.') name.remove_suffix(1);
    if (name.empty() || name.size() > 253) return false;
    std::string_view last;
    while (true) {
        const std::size_t dot = name.find('.');
        const std::string_view label = name.substr(0, dot);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
        for (char c : label)
            if (!IsAsciiAlpha(c) && !IsAsciiDigit(c) && c != '-' && c != '_') return false;
        last = label;
        if (dot == std::string_view::npos) break;
        name.remove_prefix(dot + 1);
    }
    return !std::all_of(last.begin(), last.end(), IsAsciiDigit);
}

// Why `host` names no place a link may go to, or empty when it names one.
std::string HostProblem(std::string_view host) {
    if (host.front() == '[') {
        if (host.size() < 4 || host.back() != ']') return "not a host name";
        return IsIPv6(host.substr(1, host.size() - 2)) ? std::string() : "not an IPv6 address";
    }
    // Digits and dots only: meant as an address, so it must be a whole one.
    const bool numeric = host.find_first_not_of("0123456789.") == std::string_view::npos;
    if (numeric) return IsIPv4(host) ? std::string() : "not an IPv4 address";
    return IsDnsName(host) ? std::string() : "not a host name";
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
    if (std::string problem = HostProblem(host); !problem.empty()) return problem;
    // An empty port is the scheme's own; port 0 is no port a server listens on.
    if (!port.empty()) {
        if (!std::all_of(port.begin(), port.end(), IsAsciiDigit)) return "not a port";
        const std::size_t digits = port.find_first_not_of('0');
        if (digits == std::string_view::npos || port.size() - digits > 5 || std::stoi(std::string(port)) > 65535)
            return "a port out of range (1 to 65535)";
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

// Why the text of a link is refused as text, or empty: bytes that are not UTF-8 (a decoder may
// turn them into anything), C1 controls, and the controls that change the direction text is
// shown in, with which "exe.jpg" can be shown for a link that ends in "gpj.exe".
std::string TextProblem(std::string_view url) {
    std::size_t k = 0;
    while (k < url.size()) {
        const auto lead = static_cast<unsigned char>(url[k]);
        if (lead < 0x80) {
            ++k;
            continue;
        }
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (length == 0 || lead > 0xF4 || k + length > url.size()) return "bytes that are not UTF-8";
        char32_t point = lead & (0x7F >> length);
        for (std::size_t j = 1; j < length; ++j) {
            const auto next = static_cast<unsigned char>(url[k + j]);
            if ((next & 0xC0) != 0x80) return "bytes that are not UTF-8";
            point = (point << 6) | (next & 0x3F);
        }
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (point < kLeast[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return "bytes that are not UTF-8";
        if (point <= 0x9F) return "control characters";
        if (point == 0x061C || point == 0x200E || point == 0x200F || (point >= 0x202A && point <= 0x202E) ||
            (point >= 0x2066 && point <= 0x2069)) {
            char code[16];
            std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(point));
            return std::string("a text-direction control (") + code + ")";
        }
        k += length;
    }
    return {};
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
    if (const std::string problem = TextProblem(url); !problem.empty()) {
        log_.Error("Application: refused to open a link with " + problem);
        return false;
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
