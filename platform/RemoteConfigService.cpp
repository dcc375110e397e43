#include "platform/RemoteConfigService.h"

#include "platform/WebFetch.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/Background.h"
#include "engine/Engine.h"
#include "platform/WebFetch.h"
#include "platform/WebRequest.h"

namespace platform {

namespace {

constexpr const char* kTag = "RemoteConfig: ";

// A key in a log line: long keys are cut (at a character boundary) so that one bad key cannot
// flood the trace.
std::string Shown(const std::string& text, std::size_t limit = 48) {
    if (text.size() <= limit) return "\"" + text + "\"";
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return "\"" + text.substr(0, cut) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

std::string Describe(const RemoteConfigSettings& s) {
    switch (s.source) {
        case RemoteSourceKind::None: return "no source (offline)";
        case RemoteSourceKind::File: return "file " + s.location;
        case RemoteSourceKind::Http: return s.location;
    }
    return "no source (offline)";
}

bool IsWebAddress(const std::string& location) {
    return location.rfind("http://", 0) == 0 || location.rfind("https://", 0) == 0;
}

RemoteConfigService::SourceRead Unreachable(std::string why) {
    RemoteConfigService::SourceRead read;
    read.unreachable = true;
    read.failure = std::move(why);
    return read;
}

RemoteConfigService::SourceRead Invalid(std::string why) {
    RemoteConfigService::SourceRead read;
    read.failure = std::move(why);
    return read;
}

// The stricter of the two caps on a source's size: its own, and the one every download keeps.
std::size_t SourceCap(const RemoteConfigSettings& settings, const WebRequestSettings& web) {
    return settings.source == RemoteSourceKind::Http ? std::min(settings.maxBodyBytes, web.maxBodyBytes)
                                                     : settings.maxBodyBytes;
}

std::string OverCap(std::size_t cap) { return "the source is over " + std::to_string(cap) + " bytes"; }

// What a web source's answer holds, checked. When it says the version `since` named is still
// current, that version's `values` are the read's, and nothing is parsed.
RemoteConfigService::SourceRead ReadAnswer(const RemoteConfigSettings& settings, WebResponse response, std::size_t cap,
                                           const std::map<std::string, std::string>& values) {
    const std::string over = OverCap(cap);
    // What the answer said about caching and retrying goes with every outcome.
    auto told = [&response](RemoteConfigService::SourceRead read) {
        read.validators = response.validators;
        read.maxAgeSeconds = response.maxAgeSeconds;
        read.retryAfterSeconds = response.retryAfterSeconds;
        return read;
    };
    if (response.result == WebResult::DataProcessingError) return told(Invalid(over));
    if (response.result != WebResult::Success) {
        std::string why = std::string(WebResultName(response.result));
        if (response.status != 0) why += " (HTTP " + std::to_string(response.status) + ")";
        if (!response.error.empty()) why += ": " + response.error;
        return told(Unreachable(settings.location + " answered " + why));
    }
    if (response.notModified) {
        RemoteConfigService::SourceRead read;
        read.ok = true;
        read.notModified = true;
        read.values = values;
        return told(std::move(read));
    }
    if (response.body.size() > cap) return told(Invalid(over));
    return told(RemoteConfigService::ParseSource(response.body, settings));
}

// Off the main loop: reads a file source whole within the body cap, then checks it.
RemoteConfigService::SourceRead ReadFileSource(const RemoteConfigSettings& settings) {
    if (settings.source != RemoteSourceKind::File) return Unreachable("offline (no source is set)");
    const std::string over = OverCap(settings.maxBodyBytes);
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(settings.location, ec);
    if (ec) return Unreachable("cannot read " + settings.location + ": " + ec.message());
    if (size > settings.maxBodyBytes) return Invalid(over);
    std::ifstream in(settings.location, std::ios::binary);
    if (!in) return Unreachable("cannot open " + settings.location);
    // Read at most one byte past the cap: a file that grew since its size was taken is still
    // refused without reading all of it.
    std::string body(settings.maxBodyBytes + 1, '\0');
    in.read(body.data(), static_cast<std::streamsize>(body.size()));
    if (in.bad()) return Unreachable("cannot read " + settings.location);
    body.resize(static_cast<std::size_t>(in.gcount()));
    if (body.size() > settings.maxBodyBytes) return Invalid(over);
    return RemoteConfigService::ParseSource(body, settings);
}

// A seed of this device's own, so that two installs never share their waits.
std::uint64_t DeviceSeed() {
    try {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // No entropy source at all: the process's own addresses still differ between devices.
        static const int anchor = 0;
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(&anchor)) ^ 0x9E3779B97F4A7C15ull;
    }
}

// The nearest whole second, for a log line.
std::string Secs(double seconds) { return std::to_string(std::llround(std::max(0.0, seconds))); }

const char* KindOfJson(const nlohmann::json& value) {
    if (value.is_null()) return "null";
    if (value.is_array()) return "an array";
    if (value.is_object()) return "an object";
    return "not a text, number or boolean";
}

}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

const char* RemoteSourceKindName(RemoteSourceKind kind) {
    switch (kind) {
        case RemoteSourceKind::None: return "none";
        case RemoteSourceKind::File: return "file";
        case RemoteSourceKind::Http: return "http";
    }
    return "none";
}

const char* FetchStatusName(FetchStatus status) {
    switch (status) {
        case FetchStatus::Success: return "Success";
        case FetchStatus::Failure: return "Failure";
        case FetchStatus::Pending: return "Pending";
    }
    return "Failure";
}

const char* ListenErrorName(ListenError error) {
    switch (error) {
        case ListenError::None: return "None";
        case ListenError::SourceUnreachable: return "SourceUnreachable";
        case ListenError::InvalidContent: return "InvalidContent";
    }
    return "InvalidContent";
}

std::string RemoteDefaultText(const RemoteDefault& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "true" : "false";
    return std::to_string(std::get<std::int64_t>(value));
}

std::optional<double> RemoteValue::Number() const {
    if (text.empty()) return std::nullopt;
    double value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

// ---- Settings ----

bool ApplyRemoteConfigSettings(const nlohmann::json& json, RemoteConfigSettings& settings, engine::Log& log) {
    const std::string tag = "RemoteConfig: settings: ";
    if (!json.is_object()) {
        log.Warning(tag + "\"remote_config\" is not an object; the defaults stay");
        return false;
    }
    bool ok = true;
    auto refuse = [&](const std::string& key, const std::string& why) {
        log.Warning(tag + "\"" + key + "\" " + why + "; it keeps its value");
        ok = false;
    };
    // A whole number within [low, high], or nothing (and a line).
    auto whole = [&](const std::string& key, const nlohmann::json& v, long long low,
                     long long high) -> std::optional<long long> {
        if (!v.is_number_integer() || v.get<long long>() < low || v.get<long long>() > high) {
            refuse(key, "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high));
            return std::nullopt;
        }
        return v.get<long long>();
    };
    // A finite number within [low, high], or nothing (and a line).
    auto number = [&](const std::string& key, const nlohmann::json& v, double low,
                      double high) -> std::optional<double> {
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < low || v.get<double>() > high) {
            std::ostringstream range;
            range << "must be a number from " << low << " to " << high;
            refuse(key, range.str());
            return std::nullopt;
        }
        return v.get<double>();
    };

    // One text: "none" (or empty), an http(s) address, or a file path with or without "file:".
    auto source = [&](const nlohmann::json& v) {
        std::string text = v.is_string() ? v.get<std::string>() : std::string();
        bool usable = v.is_string();
        if (usable && text.rfind("file:", 0) == 0) {
            text.erase(0, 5);
            if (text.rfind("//", 0) == 0) text.erase(0, 2);
            usable = !text.empty();  // "file:" alone names no file
        }
        // Another scheme ("ftp://...") is not a file path either.
        if (usable && !IsWebAddress(text) && text.find("://") != std::string::npos) usable = false;
        if (!usable) {
            refuse("source", "must be \"none\", an http(s) address or a file path");
        } else if (text.empty() || text == "none") {
            settings.source = RemoteSourceKind::None;
            settings.location.clear();
        } else {
            settings.source = IsWebAddress(text) ? RemoteSourceKind::Http : RemoteSourceKind::File;
            settings.location = text;
        }
    };

    for (const auto& [key, value] : json.items()) {
        if (key == "dependency_status") {
            bool found = false;
            for (int i = 0; i <= static_cast<int>(DependencyStatus::UnavailableOther) && value.is_string(); ++i) {
                const auto status = static_cast<DependencyStatus>(i);
                if (value.get<std::string>() == DependencyStatusName(status)) {
                    settings.dependencyStatus = status;
                    found = true;
                }
            }
            if (!found) refuse(key, "must name a status (\"Available\", \"UnavailableMissing\", ...)");
        } else if (key == "check_latency_ms") {
            if (auto ms = whole(key, value, 0, 60000)) settings.checkLatency = std::chrono::milliseconds(*ms);
        } else if (key == "source") {
            source(value);
        } else if (key == "realtime_interval_seconds") {
            if (auto seconds = number(key, value, RemoteConfigSettings::kMinRealtimeIntervalSeconds, 86400))
                settings.realtimeIntervalSeconds = *seconds;
        } else if (key == "realtime_jitter") {
            if (auto share = number(key, value, 0, RemoteConfigSettings::kMaxJitter)) settings.realtimeJitter = *share;
        } else if (key == "max_backoff_seconds") {
            if (auto seconds = number(key, value, 1, 86400)) settings.maxBackoffSeconds = *seconds;
        } else if (key == "seed") {
            if (auto n = whole(key, value, 0, (1LL << 53) - 1)) settings.seed = static_cast<std::uint64_t>(*n);
        } else if (key == "max_body_bytes") {
            if (auto n = whole(key, value, 2, 16 * 1024 * 1024)) settings.maxBodyBytes = static_cast<std::size_t>(*n);
        } else if (key == "max_key_bytes") {
            if (auto n = whole(key, value, 1, 4096)) settings.maxKeyBytes = static_cast<std::size_t>(*n);
        } else if (key == "max_text_bytes") {
            if (auto n = whole(key, value, 1, 1024 * 1024)) settings.maxTextBytes = static_cast<std::size_t>(*n);
        } else {
            log.Warning(tag + "unknown setting \"" + key + "\" ignored");
            ok = false;
        }
    }
    return ok;
}

// ---- The handle ----

void RemoteConfigAppHandle::Set(std::shared_ptr<const RemoteConfigApp> app) {
    std::lock_guard lock(mutex_);
    app_ = std::move(app);
}

std::shared_ptr<const RemoteConfigApp> RemoteConfigAppHandle::Get() const {
    std::lock_guard lock(mutex_);
    return app_;
}

// ---- The service ----

RemoteConfigService::RemoteConfigService(engine::Engine& engine, RemoteConfigSettings settings)
    : engine_(engine),
      settings_(std::move(settings)),
      defaultApp_(std::make_shared<const RemoteConfigApp>(RemoteConfigApp{kDefaultAppName})),
      deferred_(engine.time()) {
    // A test or a hand-made setting may ask for a poll every frame; a real service would refuse.
    if (!(settings_.realtimeIntervalSeconds >= RemoteConfigSettings::kMinRealtimeIntervalSeconds))
        settings_.realtimeIntervalSeconds = RemoteConfigSettings::kMinRealtimeIntervalSeconds;
    if (!(settings_.realtimeJitter >= 0)) settings_.realtimeJitter = 0;
    settings_.realtimeJitter = std::min(settings_.realtimeJitter, RemoteConfigSettings::kMaxJitter);
    // Backing off must never read more often than not failing does.
    if (!(settings_.maxBackoffSeconds >= settings_.realtimeIntervalSeconds))
        settings_.maxBackoffSeconds = settings_.realtimeIntervalSeconds;
    if (settings_.source == RemoteSourceKind::None) settings_.location.clear();
    jitter_.seed(settings_.seed != 0 ? settings_.seed : DeviceSeed());
}

RemoteConfigService::~RemoteConfigService() { WaitForChecks(); }

void RemoteConfigService::CheckAndFixDependenciesAsync(DependencyCallback onDone) {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    // The check reads its own copy of the two settings it needs.
    auto check = [status = settings_.dependencyStatus, latency = settings_.checkLatency, onDone = std::move(onDone),
                  finished] {
        if (latency.count() > 0) std::this_thread::sleep_for(latency);
        if (onDone) onDone(status);
        finished->store(true);
    };
    {
        std::lock_guard lock(workersMutex_);
        // Every visit to the menu checks again: join the workers that are done, so a long run
        // does not collect them.
        std::erase_if(workers_, [](Worker& w) {
            if (!w.finished->load()) return false;
            if (w.thread.joinable()) w.thread.join();
            return true;
        });
        try {
            workers_.push_back({std::thread(check), finished});
            return;
        } catch (const std::system_error&) {
        }
    }
    // No thread to be had: better a check on the caller's thread than none.
    check();
}

void RemoteConfigService::WaitForChecks() {
    std::vector<Worker> running;
    {
        std::lock_guard lock(workersMutex_);
        running.swap(workers_);
    }
    for (Worker& worker : running)
        if (worker.thread.joinable()) worker.thread.join();
}

void RemoteConfigService::SetDefaults(const RemoteDefaults& defaults, std::function<void()> done) {
    Values accepted;
    for (const auto& [key, value] : defaults) {
        std::string text = RemoteDefaultText(value);
        if (key.empty() || key.size() > settings_.maxKeyBytes || text.size() > settings_.maxTextBytes) {
            engine_.log().Warning(kTag + std::string("in-app default ") + Shown(key) + " dropped: over the size caps");
            continue;
        }
        accepted[key] = std::move(text);
    }
    engine_.log().Info(kTag + std::to_string(accepted.size()) + " in-app defaults set");
    defaults_ = std::move(accepted);
    Defer([done = std::move(done)] {
        if (done) done();
    });
}

void RemoteConfigService::Fetch(double cacheExpirationSeconds, std::function<void(const FetchResult&)> done) {
    engine_.log().Info(kTag + std::string("fetching from ") + Describe(settings_));
    const double now = engine_.time().unscaledTime;
    // Served from what we hold: the caller's own cache expiration, or the source's max-age.
    auto fromCache = [this, &done](std::string why) {
        Defer([this, why = std::move(why), done = std::move(done)] {
            engine_.log().Info(kTag + std::string("fetch served from the cache") + why);
            info_.lastFetchStatus = FetchStatus::Success;
            info_.failure.clear();
            if (done) done(FetchResult{FetchStatus::Success, {}});
        });
    };
    if (cacheExpirationSeconds > 0 && lastSuccessAt_ >= 0 && now - lastSuccessAt_ < cacheExpirationSeconds) {
        fromCache("");
        return;
    }
    if (settings_.source == RemoteSourceKind::None) {
        Defer(
            [this, now, done = std::move(done)] { FinishFetch(Unreachable("offline (no source is set)"), now, done); });
        return;
    }
    if (IsWeb()) {
        LoadCache();
        if (now < currentUntil_) {
            fromCache(": the source said it is current for another " + Secs(currentUntil_ - now) + " s");
            return;
        }
        // Asking again now is what a million clients must not do to a server that is failing.
        if (now < pausedUntil_) {
            const std::string why = "throttled: the source is given a rest after failed reads; next read in " +
                                    Secs(pausedUntil_ - now) + " s";
            Defer([this, why, done = std::move(done)] {
                engine_.log().Warning(kTag + std::string("fetch failed: ") + why);
                info_.lastFetchStatus = FetchStatus::Failure;
                info_.failure = why;
                if (done) done(FetchResult{FetchStatus::Failure, why});
            });
            return;
        }
    }
    ReadSource([this, now, done = std::move(done)](SourceRead read) { FinishFetch(std::move(read), now, done); });
}

void RemoteConfigService::ReadSource(std::function<void(SourceRead)> done) {
    std::weak_ptr<int> alive = alive_;
    auto finish = [alive, done = std::move(done)](SourceRead read) {
        if (alive.lock()) done(std::move(read));
    };
    const long long frame = engine_.time().frameCount;
    if (!IsWeb()) {
        // What a file holds is simply read, as local work.
        engine_.background().Run<SourceRead>(
            frame, [settings = settings_] { return ReadFileSource(settings); }, std::move(finish));
        return;
    }
    WebRequestSettings web = WebSettingsOf(engine_);
    const std::size_t cap = SourceCap(settings_, web);
    web.maxBodyBytes = cap;
    auto read = [settings = settings_, cap, values = named_](WebResponse response) {
        return ReadAnswer(settings, std::move(response), cap, values);
    };
    const std::string problem = fetch::CheckedLink(settings_.location);
    if (!problem.empty()) {
        // Nothing is asked of anyone: the refusal lands on the next frame, as local work does.
        engine_.background().Run<SourceRead>(
            frame, [read, problem] { return read(fetch::Fail(WebResult::ConnectionError, problem)); },
            std::move(finish));
        return;
    }
    // A server may never answer: no frame waits for it, and the run's time limit, counted on the
    // game's unscaled clock, ends the read on the same frame in every run.
    fetch::GetOutside<SourceRead>(engine_, settings_.location, web, validators_, std::move(read), std::move(finish),
                                  Unreachable(settings_.location + ": " + NoAnswerInTime(web)));
}

void RemoteConfigService::LogDropped(const SourceRead& read) {
    for (const std::string& line : read.dropped) engine_.log().Warning(kTag + line);
}

void RemoteConfigService::FinishFetch(SourceRead read, double startedAt,
                                      const std::function<void(const FetchResult&)>& done) {
    LogDropped(read);
    const double next = Settle(read, startedAt);
    FetchResult result;
    if (read.ok) {
        if (read.notModified) {
            engine_.log().Info(kTag + std::string("fetch succeeded: not modified (HTTP 304); the ") +
                               std::to_string(read.values.size()) + " values we hold are current");
        } else {
            engine_.log().Info(kTag + std::string("fetch succeeded: ") + std::to_string(read.values.size()) +
                               " values from " + Describe(settings_));
            Remember(read.values, read.validators);
        }
        // A 304 stages what we hold just as a download of the same would: after a restart those
        // are the kept copy's values, not live yet.
        lastSeen_ = read.values;
        staged_ = std::move(read.values);
        hasStaged_ = true;
        lastSuccessAt_ = engine_.time().unscaledTime;
        info_ = {FetchStatus::Success, engine_.time().CalendarSeconds(), {}};
        result.status = FetchStatus::Success;
    } else {
        // Offline is the normal state of a run without a source; anything else is worth a look.
        std::string line = kTag + std::string("fetch failed: ") + read.failure + "; the values stay as they were";
        if (IsWeb()) line += "; next read in " + Secs(next - engine_.time().unscaledTime) + " s";
        if (settings_.source == RemoteSourceKind::None)
            engine_.log().Info(line);
        else
            engine_.log().Warning(line);
        info_.lastFetchStatus = FetchStatus::Failure;
        info_.failure = read.failure;
        result = {FetchStatus::Failure, read.failure};
    }
    if (done) done(result);
}

void RemoteConfigService::Activate(std::function<void(bool)> done) {
    Defer([this, done = std::move(done)] {
        const bool activated = hasStaged_;
        if (activated) {
            active_ = std::move(staged_);
            staged_.clear();
            hasStaged_ = false;
            engine_.log().Info(kTag + std::string("activated ") + std::to_string(active_.size()) + " fetched values");
        } else {
            engine_.log().Info(kTag + std::string("nothing new to activate"));
        }
        if (done) done(activated);
    });
}

RemoteValue RemoteConfigService::GetValue(const std::string& key) const {
    if (auto it = active_.find(key); it != active_.end()) return {it->second, RemoteValueSource::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, RemoteValueSource::Default};
    return {};
}

int RemoteConfigService::AddUpdateListener(UpdateListener listener) {
    // The first listener starts the clock: its first real-time read comes at a random point of
    // the first interval (at its end without jitter), so a crowd that subscribed together
    // spreads out from the start.
    if (listeners_.empty()) {
        const double interval = settings_.realtimeIntervalSeconds;
        nextRealtimeAt_ = engine_.time().unscaledTime + (settings_.realtimeJitter > 0 ? Draw() * interval : interval);
    }
    return listeners_.Add(std::move(listener));
}

void RemoteConfigService::RemoveUpdateListener(int id) { listeners_.Remove(id); }

void RemoteConfigService::Notify(const ConfigUpdate& update) { listeners_.Notify(*this, update); }

void RemoteConfigService::Tick() {
    deferred_.Run();

    const double now = engine_.time().unscaledTime;
    if (listeners_.empty() || settings_.source == RemoteSourceKind::None || realtimeReading_ || now < nextRealtimeAt_)
        return;
    if (IsWeb()) {
        LoadCache();
        // A fetch may have learnt of a max-age or a failure since this read was planned. Coming
        // back the moment a wait ends would bring back everyone who was told the same: spread
        // the return over one jitter share of the interval.
        if (const double earliest = EarliestRead(); now < earliest) {
            nextRealtimeAt_ = earliest + Draw() * settings_.realtimeJitter * settings_.realtimeIntervalSeconds;
            return;
        }
    }
    realtimeReading_ = true;
    ReadSource([this, now](SourceRead read) { FinishRealtimeRead(std::move(read), now); });
}

void RemoteConfigService::FinishRealtimeRead(SourceRead read, double startedAt) {
    realtimeReading_ = false;
    // Counted from when the read began, so the time an answer takes does not stretch the interval.
    nextRealtimeAt_ = Settle(read, startedAt);
    if (listeners_.empty()) return;  // nobody left to tell
    LogDropped(read);
    if (!read.ok) {
        std::string line = kTag + std::string("real-time read failed: ") + read.failure;
        if (IsWeb()) line += "; next read in " + Secs(nextRealtimeAt_ - engine_.time().unscaledTime) + " s";
        engine_.log().Info(line);
        Notify({read.unreachable ? ListenError::SourceUnreachable : ListenError::InvalidContent, {}});
        return;
    }
    if (!read.notModified) Remember(read.values, read.validators);
    std::set<std::string> changed;
    for (const auto& [key, text] : read.values)
        if (auto it = lastSeen_.find(key); it == lastSeen_.end() || it->second != text) changed.insert(key);
    for (const auto& entry : lastSeen_)
        if (!read.values.contains(entry.first)) changed.insert(entry.first);
    if (changed.empty()) return;
    lastSeen_ = read.values;
    staged_ = std::move(read.values);
    hasStaged_ = true;
    lastSuccessAt_ = engine_.time().unscaledTime;
    info_ = {FetchStatus::Success, engine_.time().CalendarSeconds(), {}};
    engine_.log().Info(kTag + std::string("real-time update: ") + std::to_string(changed.size()) + " keys changed");
    Notify({ListenError::None, std::vector<std::string>(changed.begin(), changed.end())});
}

// ---- Politeness ----

double RemoteConfigService::Draw() {
    // The top 53 bits as a fraction: the same draws on every platform for one seed.
    return static_cast<double>(jitter_() >> 11) * 0x1.0p-53;
}

double RemoteConfigService::Jittered(double seconds) {
    return seconds * (1 + settings_.realtimeJitter * (2 * Draw() - 1));
}

double RemoteConfigService::Settle(const SourceRead& read, double startedAt) {
    const double interval = settings_.realtimeIntervalSeconds;
    if (!IsWeb()) return startedAt + Jittered(interval);
    if (read.ok) {
        failuresInARow_ = 0;
        pausedUntil_ = -1;
        currentUntil_ = read.maxAgeSeconds ? startedAt + *read.maxAgeSeconds : -1;
        const double next = startedAt + Jittered(interval);
        // Everyone served by one cache is told the same end of its max-age: spread the reads
        // after it over one jitter share of the interval.
        if (next < currentUntil_) return currentUntil_ + Draw() * settings_.realtimeJitter * interval;
        return next;
    }
    // Past 2^20 intervals the cap has long been reached; the count stops growing there.
    failuresInARow_ = std::min(failuresInARow_ + 1, 20);
    double wait = Jittered(std::min(settings_.maxBackoffSeconds, std::ldexp(interval, failuresInARow_ - 1)));
    if (read.retryAfterSeconds) wait = std::max(wait, *read.retryAfterSeconds);
    pausedUntil_ = startedAt + wait;
    return pausedUntil_;
}

double RemoteConfigService::EarliestRead() const {
    if (!IsWeb()) return -1;
    return std::max(pausedUntil_, currentUntil_);
}

void RemoteConfigService::Remember(const Values& values, const Validators& validators) {
    if (!IsWeb() || (values == named_ && validators == validators_)) return;
    named_ = values;
    validators_ = validators;
    SaveCache();
}

std::filesystem::path RemoteConfigService::CachePath() const {
    const std::filesystem::path& store = engine_.store().FilePath();
    return store.empty() ? std::filesystem::path() : store.parent_path() / kCacheFileName;
}

void RemoteConfigService::LoadCache() {
    if (cacheLoaded_) return;
    cacheLoaded_ = true;
    const std::filesystem::path path = CachePath();
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) return;
    auto unusable = [&](const std::string& why) {
        engine_.log().Warning(kTag + std::string("the kept copy ") + path.string() + " " + why +
                              "; the next read asks for everything");
    };
    // Values re-encoded as texts take a little more room than the source did.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > 2 * settings_.maxBodyBytes + 4096) return unusable("is unreadable or too large");
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nlohmann::json kept = nlohmann::json::parse(text, nullptr, false);
    auto field = [&kept](const char* name) -> std::string {
        const auto it = kept.find(name);
        return it != kept.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (!kept.is_object() || !kept.contains("values") || !kept["values"].is_object())
        return unusable("is not a kept configuration");
    // A copy of another source names versions of something else.
    if (field("source") != settings_.location) {
        engine_.log().Info(kTag + std::string("the kept copy is of another source; not used"));
        return;
    }
    SourceRead read = ParseSource(kept["values"].dump(), settings_);
    if (!read.ok || !read.dropped.empty()) return unusable("holds values we would not take");
    named_ = std::move(read.values);
    validators_ = Validators{field("etag"), field("last_modified")}.Sendable();
    engine_.log().Info(kTag + std::string("kept copy of ") + std::to_string(named_.size()) +
                       " values from an earlier run; reads ask whether it is still current");
}

void RemoteConfigService::SaveCache() {
    const std::filesystem::path path = CachePath();
    if (path.empty()) return;
    const nlohmann::json kept = {{"source", settings_.location},
                                 {"etag", validators_.etag},
                                 {"last_modified", validators_.lastModified},
                                 {"values", named_}};
    std::string text = kept.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::uint64_t generation = ++cacheWrites_;
    engine::Engine* engine = &engine_;
    // Off the main loop like any file; beside a temporary first, so a run cut short mid-write
    // leaves the last good copy in place.
    engine_.background().Run(
        engine_.time().frameCount,
        [engine, writer = cacheWriter_, path, text = std::move(text), generation]() -> engine::Background::Completion {
            std::lock_guard lock(writer->mutex);
            if (generation <= writer->written) return nullptr;
            writer->written = generation;
            std::filesystem::path temporary = path;
            temporary += ".tmp";
            {
                std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
                out << text;
                if (!out.flush()) {
                    return [engine, temporary] {
                        engine->log().Warning(kTag + std::string("cannot write the kept copy ") + temporary.string());
                    };
                }
            }
            std::error_code ec;
            std::filesystem::rename(temporary, path, ec);
            if (!ec) return nullptr;
            return [engine, path, why = ec.message()] {
                engine->log().Warning(kTag + std::string("cannot keep ") + path.string() + ": " + why);
            };
        });
}

RemoteConfigService::SourceRead RemoteConfigService::ParseSource(const std::string& body,
                                                                 const RemoteConfigSettings& settings) {
    nlohmann::json json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded()) return Invalid("the source is not valid JSON");
    if (!json.is_object()) return Invalid("the source is not a JSON object of key -> value");
    SourceRead read;
    for (const auto& [key, value] : json.items()) {
        // Captured under a name of its own: clang 14 cannot capture a structured binding.
        auto drop = [&, &name = key](const std::string& why) {
            read.dropped.push_back("key " + Shown(name) + " dropped: " + why);
        };
        if (key.empty()) {
            drop("an empty key");
            continue;
        }
        if (key.size() > settings.maxKeyBytes) {
            drop("the key is over " + std::to_string(settings.maxKeyBytes) + " bytes");
            continue;
        }
        if (value.is_string()) {
            const std::string& text = value.get_ref<const std::string&>();
            if (text.size() > settings.maxTextBytes)
                drop("its text is over " + std::to_string(settings.maxTextBytes) + " bytes");
            else
                read.values[key] = text;
        } else if (value.is_boolean()) {
            read.values[key] = value.get<bool>() ? "true" : "false";
        } else if (value.is_number_integer()) {
            read.values[key] = value.dump();
        } else if (value.is_number_float()) {
            if (std::isfinite(value.get<double>()))
                read.values[key] = value.dump();
            else
                drop("not a finite number");
        } else {
            drop(std::string(KindOfJson(value)) + " is not a value");
        }
    }
    read.ok = true;
    return read;
}

}  // namespace platform
