#include "platform/WebRequest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Background.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "platform/WebFetch.h"

namespace platform {

const char* WebResultName(WebResult result) {
    switch (result) {
        case WebResult::Success: return "Success";
        case WebResult::ConnectionError: return "ConnectionError";
        case WebResult::ProtocolError: return "ProtocolError";
        case WebResult::DataProcessingError: return "DataProcessingError";
    }
    return "ConnectionError";
}

namespace {

bool Sendable(const std::string& value) {
    if (value.size() > Validators::kMaxBytes) return false;
    for (char c : value)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) return false;
    return true;
}

}  // namespace

Validators Validators::Sendable() const {
    Validators out;
    if (platform::Sendable(etag)) out.etag = etag;
    if (platform::Sendable(lastModified)) out.lastModified = lastModified;
    return out;
}

namespace {

// Links come from remote values; nothing sensible is longer than this.
constexpr std::size_t kMaxLinkLength = 8192;

using fetch::Fail;

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(std::string_view text) {
    std::string out;
    for (char c : text) out.push_back(LowerChar(c));
    return out;
}

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The scheme is a letter followed by letters, digits, "+", "-" or "."; anything else before
// the first colon (or no colon at all) is not a link.
bool SplitScheme(const std::string& url, std::string& scheme, std::string& rest) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !IsAlpha(url[0])) return false;
    for (std::size_t k = 0; k < colon; ++k) {
        const char c = url[k];
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    scheme.clear();
    for (std::size_t k = 0; k < colon; ++k) scheme.push_back(LowerChar(url[k]));
    rest = url.substr(colon + 1);
    return true;
}

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    const char l = LowerChar(c);
    if (l >= 'a' && l <= 'f') return l - 'a' + 10;
    return -1;
}

// False on a broken escape, and on an escaped NUL, which would cut the path short.
bool PercentDecode(std::string_view in, std::string& out) {
    out.clear();
    for (std::size_t k = 0; k < in.size(); ++k) {
        if (in[k] != '%') {
            out.push_back(in[k]);
            continue;
        }
        if (k + 2 >= in.size()) return false;
        const int hi = HexValue(in[k + 1]);
        const int lo = HexValue(in[k + 2]);
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0)) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
        k += 2;
    }
    return true;
}

// "file:///abs/path" and "file://localhost/abs/path" are URLs (escapes decoded); "file:" with
// anything else after it is a plain path, taken as it stands.
bool FilePath(const std::string& rest, std::filesystem::path& path, std::string& error) {
    if (rest.rfind("//", 0) == 0) {
        const auto slash = rest.find('/', 2);
        const std::string host = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
        const std::string lowerHost = Lower(host);
        if (!lowerHost.empty() && lowerHost != "localhost") {
            error = "file link names another host (\"" + host + "\")";
            return false;
        }
        if (slash == std::string::npos) {
            error = "file link without a path";
            return false;
        }
        std::string decoded;
        if (!PercentDecode(std::string_view(rest).substr(slash), decoded)) {
            error = "file link with a broken percent escape";
            return false;
        }
        path = decoded;
        return true;
    }
    if (rest.empty()) {
        error = "file link without a path";
        return false;
    }
    path = rest;
    return true;
}

WebResponse ReadFile(const std::filesystem::path& path, const WebRequestSettings& settings) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status))
        return Fail(WebResult::ConnectionError, "no such file: " + path.string());
    // A directory, a pipe or a device is not a download: a pipe would hold the worker forever.
    if (!std::filesystem::is_regular_file(status))
        return Fail(WebResult::ConnectionError, "not a regular file: " + path.string());
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return Fail(WebResult::ConnectionError, "cannot read the size of " + path.string());
    if (size > settings.maxBodyBytes)
        return Fail(WebResult::DataProcessingError, "file of " + std::to_string(size) + " bytes is over the " +
                                                        std::to_string(settings.maxBodyBytes) + "-byte limit");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(WebResult::ConnectionError, "cannot open " + path.string());
    WebResponse r;
    r.result = WebResult::Success;
    // Read with the cap again: the file may grow between the size check and the read.
    char chunk[64 * 1024];
    while (in) {
        in.read(chunk, sizeof chunk);
        const auto got = static_cast<std::size_t>(in.gcount());
        if (got > settings.maxBodyBytes - r.body.size())
            return Fail(WebResult::DataProcessingError,
                        "file is over the " + std::to_string(settings.maxBodyBytes) + "-byte limit");
        r.body.append(chunk, got);
    }
    if (in.bad()) return Fail(WebResult::ConnectionError, "read error in " + path.string());
    return r;
}

// ---- settings ----

// A setting's value as a log line shows it. A --set value is raw text from the command line and
// may not be UTF-8: its bad bytes are shown replaced rather than thrown over.
std::string Shown(const nlohmann::json& value) {
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > 60) text = text.substr(0, 57) + "...";
    return text;
}

bool ReadWhole(const nlohmann::json& value, std::uint64_t lo, std::uint64_t hi, std::uint64_t& out) {
    if (value.is_number_unsigned()) {
        out = value.get<std::uint64_t>();
    } else if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v < 0) return false;
        out = static_cast<std::uint64_t>(v);
    } else {
        return false;
    }
    return out >= lo && out <= hi;
}

bool ReadSeconds(const nlohmann::json& value, double& out) {
    if (!value.is_number()) return false;
    const double v = value.get<double>();
    if (!std::isfinite(v) || v <= 0 || v > 600) return false;
    out = v;
    return true;
}

}  // namespace

bool ApplyWebRequestSettings(const nlohmann::json& json, WebRequestSettings& settings, engine::Log& log) {
    if (!json.is_object()) {
        log.Warning("WebRequests: settings \"web\" is " + Shown(json) + ", not an object; defaults kept");
        return false;
    }
    bool allApplied = true;
    auto refuse = [&](const std::string& key, const nlohmann::json& value, const char* wanted) {
        log.Warning("WebRequests: setting \"" + key + "\" = " + Shown(value) + " refused (" + wanted +
                    "); the earlier value stays");
        allApplied = false;
    };
    for (const auto& [key, value] : json.items()) {
        std::uint64_t whole = 0;
        double seconds = 0;
        if (key == "max_body_bytes") {
            if (ReadWhole(value, 1, 256ull * 1024 * 1024, whole))
                settings.maxBodyBytes = static_cast<std::size_t>(whole);
            else
                refuse(key, value, "a whole number of bytes from 1 to 268435456");
        } else if (key == "max_picture_side") {
            if (ReadWhole(value, 1, 8192, whole))
                settings.maxPictureSide = static_cast<int>(whole);
            else
                refuse(key, value, "a whole number of pixels from 1 to 8192");
        } else if (key == "time_limit_seconds") {
            if (ReadSeconds(value, seconds))
                settings.timeLimitSeconds = seconds;
            else
                refuse(key, value, "seconds above 0, at most 600");
        } else if (key == "connect_timeout_seconds") {
            if (ReadSeconds(value, seconds))
                settings.connectTimeoutSeconds = seconds;
            else
                refuse(key, value, "seconds above 0, at most 600");
        } else if (key == "max_redirects") {
            if (ReadWhole(value, 0, 20, whole))
                settings.maxRedirects = static_cast<int>(whole);
            else
                refuse(key, value, "a whole number from 0 to 20");
        } else {
            // Most likely a misspelt key: say so rather than let it do nothing quietly.
            log.Warning("WebRequests: unknown setting \"" + key + "\" ignored");
            allApplied = false;
        }
    }
    return allApplied;
}

std::string fetch::CheckedLink(const std::string& url) {
    // An empty link is what the promotion asks for before any remote value was ever stored.
    if (url.empty()) return "empty link";
    if (url.size() > kMaxLinkLength) return "link too long";
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return "malformed link: spaces or control characters";
    }
    std::string scheme, rest;
    if (!SplitScheme(url, scheme, rest)) return "malformed link: no scheme";
    if (scheme == "file") {
        std::filesystem::path path;
        std::string error;
        if (!FilePath(rest, path, error)) return "malformed link: " + error;
        return {};
    }
    if (scheme != "http" && scheme != "https")
        return "unsupported scheme \"" + scheme + "\" (http, https and file only)";
    if (rest.rfind("//", 0) != 0 || rest.size() == 2 || rest[2] == '/' || rest[2] == '?' || rest[2] == '#')
        return "malformed link: no host";
    return {};
}

WebResponse FetchBlocking(const std::string& url, const WebRequestSettings& settings,
                          const std::shared_ptr<const std::atomic<bool>>& stop, const Validators& ifChanged) {
    const std::string problem = fetch::CheckedLink(url);
    if (!problem.empty()) return Fail(WebResult::ConnectionError, problem);
    std::string scheme, rest;
    SplitScheme(url, scheme, rest);
    if (scheme == "file") {
        std::filesystem::path path;
        std::string error;
        FilePath(rest, path, error);
        return ReadFile(path, settings);
    }
    return fetch::FetchHttp(url, settings, stop.get(), ifChanged);
}

// ---- what an answer means, for both back ends ----

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

// A whole number of seconds ("120"), or nothing; a huge one is read as the cap.
std::optional<double> Seconds(std::string_view text) {
    text = Trim(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    if (text.empty()) return std::nullopt;
    double value = 0;
    for (char c : text) {
        if (!IsDigit(c)) return std::nullopt;
        value = std::min(value * 10 + (c - '0'), kMaxServerWaitSeconds);
    }
    return value;
}

}  // namespace

namespace fetch {

WebResponse Fail(WebResult result, std::string error, long status) {
    WebResponse r;
    r.result = result;
    r.status = status;
    r.error = std::move(error);
    return r;
}

void CollectHeaderLine(std::string_view line, Headers& headers) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos) return;
    const std::string name = Lower(Trim(line.substr(0, colon)));
    if (std::find(std::begin(kKeptHeaders), std::end(kKeptHeaders), name) == std::end(kKeptHeaders)) return;
    const std::string_view value = Trim(line.substr(colon + 1));
    std::string& slot = headers[name];
    if (slot.size() + value.size() + 2 <= kMaxHeaderValue) {
        if (!slot.empty()) slot += ", ";
        slot.append(value);
    }
}

void ReadCacheHeaders(const Headers& headers, WebResponse& r) {
    auto header = [&](const char* name) -> const std::string* {
        auto it = headers.find(name);
        return it == headers.end() ? nullptr : &it->second;
    };
    if (const std::string* etag = header("etag")) r.validators.etag = *etag;
    if (const std::string* modified = header("last-modified")) r.validators.lastModified = *modified;
    r.validators = r.validators.Sendable();

    if (const std::string* control = header("cache-control")) {
        std::optional<double> maxAge;
        bool revalidate = false;
        std::string_view rest = *control;
        while (!rest.empty()) {
            const auto comma = rest.find(',');
            const std::string_view part = Trim(rest.substr(0, comma));
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
            const auto equals = part.find('=');
            const std::string directive = Lower(Trim(part.substr(0, equals)));
            if (directive == "no-cache" || directive == "no-store") revalidate = true;
            // The smallest one wins should a header be repeated.
            if (directive == "max-age" && equals != std::string_view::npos)
                if (auto seconds = Seconds(part.substr(equals + 1)))
                    maxAge = maxAge ? std::min(*maxAge, *seconds) : *seconds;
        }
        if (revalidate) {
            r.maxAgeSeconds = 0.0;
        } else if (maxAge) {
            // A cache in between has already held the answer this long.
            const double age = header("age") ? Seconds(*header("age")).value_or(0) : 0;
            r.maxAgeSeconds = std::max(0.0, *maxAge - age);
        }
    }

    if (const std::string* retry = header("retry-after")) {
        if (auto seconds = Seconds(*retry)) {
            r.retryAfterSeconds = seconds;
        } else if (auto at = HttpDate(*retry)) {
            // Against the server's own clock when it says what its clock reads.
            const std::optional<double> now = header("date") ? HttpDate(*header("date")) : std::nullopt;
            const double from = now ? *now : static_cast<double>(std::time(nullptr));
            r.retryAfterSeconds = std::clamp(*at - from, 0.0, kMaxServerWaitSeconds);
        }
    }
}

WebResponse Answer(long status, std::string body, bool conditional) {
    WebResponse r;
    r.status = status;
    if (status == 304) {
        // Only an answer to the question we asked; unasked, it names no body we have.
        if (!conditional) return Fail(WebResult::ProtocolError, "HTTP 304 to a request that named no version", status);
        r.result = WebResult::Success;
        r.notModified = true;
        return r;
    }
    if (status < 200 || status >= 300) return Fail(WebResult::ProtocolError, "HTTP " + std::to_string(status), status);
    r.result = WebResult::Success;
    r.body = std::move(body);
    return r;
}

}  // namespace fetch

// ---- the service ----

namespace {

// Links and error texts come from outside: keep a log line one readable line.
std::string Printable(std::string_view text, std::size_t limit = 300) {
    if (text.empty()) return "(empty link)";
    std::string out;
    for (std::size_t k = 0; k < text.size() && k < limit; ++k) {
        const auto c = static_cast<unsigned char>(text[k]);
        if (c < 0x20 || c == 0x7f) {
            static const char* digits = "0123456789abcdef";
            out += "\\x";
            out.push_back(digits[c >> 4]);
            out.push_back(digits[c & 15]);
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    if (text.size() > limit) out += "...";
    return out;
}

// http and https links wait on a server; the rest (files, links refused before anything is
// asked) are local work.
bool AsksAServer(const std::string& url) {
    std::string scheme, rest;
    return SplitScheme(url, scheme, rest) && (scheme == "http" || scheme == "https");
}

std::string Outcome(const std::string& url, WebResult result, long status, const std::string& error) {
    std::string line = "WebRequests: " + Printable(url) + ": " + WebResultName(result);
    std::string details = status > 0 ? "HTTP " + std::to_string(status) : std::string();
    if (!error.empty() && error != details) details += (details.empty() ? "" : "; ") + Printable(error);
    if (!details.empty()) line += " (" + details + ")";
    return line;
}

}  // namespace

WebRequests::WebRequests(engine::Engine& engine, WebRequestSettings settings) : engine_(engine), settings_(settings) {}

std::string NoAnswerInTime(const WebRequestSettings& settings) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", settings.timeLimitSeconds);
    return std::string("no answer within the time limit of ") + seconds + " s of game time";
}

WebRequestSettings WebSettingsOf(engine::Engine& engine) {
    if (const WebRequests* web = engine.services().Find<WebRequests>()) return web->settings();
    return {};
}

// The completions reach the log through the engine, not this service: a test may put a new
// service in place while requests of the old one are still under way.
void WebRequests::GetText(const std::string& url, std::function<void(WebResponse)> done) {
    engine_.log().Info("WebRequests: GET " + Printable(url));
    engine::Engine* engine = &engine_;
    auto finish = [engine, url, done = std::move(done)](WebResponse r) {
        engine->log().Info(Outcome(url, r.result, r.status, r.error));
        if (done) done(std::move(r));
    };
    if (AsksAServer(url) && fetch::CheckedLink(url).empty()) {
        fetch::GetOutside<WebResponse>(
            engine_, url, settings_, {}, [](WebResponse r) { return r; }, std::move(finish),
            Fail(WebResult::ConnectionError, NoAnswerInTime(settings_)));
        return;
    }
    engine_.background().Run<WebResponse>(
        engine_.time().frameCount,
        [url, s = settings_, stop = engine_.background().StopFlag()] { return FetchBlocking(url, s, stop); },
        std::move(finish));
}

void WebRequests::GetPicture(const std::string& url, std::function<void(PictureResponse)> done) {
    engine::Engine* engine = &engine_;
    const bool kept = kept_ && kept_->url == url;
    const double now = engine_.time().unscaledTime;
    // Still current by the server's own word: there is nothing to ask. The answer still comes
    // through the background work, so it lands on the same frame a request's would.
    if (kept && now < kept_->currentUntil) {
        engine_.log().Info("WebRequests: GET " + Printable(url) + " (kept, still current)");
        PictureResponse cached;
        cached.result = WebResult::Success;
        cached.texture = kept_->texture;
        cached.notModified = true;
        const double left = kept_->currentUntil - now;
        engine_.background().Run<PictureResponse>(
            engine_.time().frameCount, [cached] { return cached; },
            [engine, url, left, done = std::move(done)](PictureResponse r) {
                engine->log().Info("WebRequests: " + Printable(url) + ": Success (still current for " +
                                   std::to_string(std::llround(left)) + " s; no request)");
                if (done) done(std::move(r));
            });
        return;
    }

    engine_.log().Info("WebRequests: GET " + Printable(url));
    const Validators since = kept ? kept_->validators : Validators{};
    std::shared_ptr<const engine::Texture> texture = kept ? kept_->texture : nullptr;
    // What the worker hands back: the picture, and what the answer's headers said about it.
    struct Fetched {
        PictureResponse picture;
        Validators validators;
        std::optional<double> maxAge;
    };
    std::weak_ptr<int> alive = alive_;
    // What the answer becomes: on a worker where there are threads, so a decode never holds a
    // frame up.
    auto decode = [s = settings_, texture](WebResponse response) {
        Fetched out;
        out.validators = response.validators;
        out.maxAge = response.maxAgeSeconds;
        if (response.notModified) {
            // The version we hold is the current one: no body came and nothing is decoded.
            out.picture.result = WebResult::Success;
            out.picture.status = response.status;
            out.picture.texture = texture;
            out.picture.notModified = true;
        } else {
            out.picture = DecodePicture(std::move(response), s);
        }
        return out;
    };
    auto finish = [this, alive, engine, url, done = std::move(done)](Fetched f) {
        std::string line = Outcome(url, f.picture.result, f.picture.status, f.picture.error);
        if (f.picture.notModified) line += ": not modified, the kept picture stays";
        engine->log().Info(line);
        if (alive.lock()) Keep(url, f.validators, f.maxAge, f.picture);
        if (done) done(std::move(f.picture));
    };
    if (AsksAServer(url) && fetch::CheckedLink(url).empty()) {
        Fetched late;
        late.picture.error = NoAnswerInTime(settings_);
        fetch::GetOutside<Fetched>(engine_, url, settings_, since, std::move(decode), std::move(finish),
                                   std::move(late));
        return;
    }
    engine_.background().Run<Fetched>(
        engine_.time().frameCount,
        [url, s = settings_, since, decode = std::move(decode), stop = engine_.background().StopFlag()] {
            return decode(FetchBlocking(url, s, stop, since));
        },
        std::move(finish));
}

void WebRequests::Keep(const std::string& url, const Validators& validators, std::optional<double> maxAge,
                       const PictureResponse& picture) {
    // A failure says nothing about the version we hold: it stays for the next try.
    if (picture.result != WebResult::Success || !picture.texture) return;
    const bool same = kept_ && kept_->url == url;
    // A 304 need not repeat the validators: the ones we sent still name the version.
    const Validators names = validators.empty() && same && picture.notModified ? kept_->validators : validators;
    if (names.empty() && !(maxAge && *maxAge > 0)) {
        kept_.reset();
        return;
    }
    KeptPicture next;
    next.url = url;
    next.validators = names;
    next.texture = picture.texture;
    next.currentUntil = maxAge ? engine_.time().unscaledTime + *maxAge : -1;
    kept_ = std::move(next);
}

}  // namespace platform
