#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Deferred.h"
#include "engine/Listeners.h"
#include "engine/Services.h"
#include "platform/KeptFile.h"
#include "platform/WebRequest.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace platform {

// What the remote configuration service's start-up check reports.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};

// "Available", "UnavailableMissing", ...: how log lines name a status.
const char* DependencyStatusName(DependencyStatus status);

// The service's application: what a caller keeps once the check has passed.
struct RemoteConfigApp {
    std::string name;
};

// A slot for the application that one thread writes and another reads: the check's completion
// fills it on a worker thread while the main loop may look at it. Hold it through a shared_ptr
// that the completion copies, so it stays valid whoever goes first.
class RemoteConfigAppHandle {
public:
    void Set(std::shared_ptr<const RemoteConfigApp> app);
    // Empty until set.
    std::shared_ptr<const RemoteConfigApp> Get() const;

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const RemoteConfigApp> app_;
};

// Where fetched values come from.
enum class RemoteSourceKind {
    None,  // offline: every fetch fails
    File,  // a local JSON file
    Http,  // an http or https address
};
const char* RemoteSourceKindName(RemoteSourceKind kind);  // "none", "file", "http"

struct RemoteConfigSettings {
    // What the dependency check reports. Our stand-in has all it needs on every machine; another
    // status plays a device whose services are missing, disabled or out of date.
    DependencyStatus dependencyStatus = DependencyStatus::Available;
    // How long the check keeps its worker busy before it reports: a real device takes a moment,
    // and a caller must not count on the answer coming before it is gone.
    std::chrono::milliseconds checkLatency{0};

    // The source of the server values: its content is one JSON object of key -> string, number
    // or boolean. `location` is the file path or the http(s) address.
    RemoteSourceKind source = RemoteSourceKind::None;
    std::string location;
    // While someone listens for real-time updates, the source is read again this often
    // (unscaled seconds). Values below kMinRealtimeIntervalSeconds are raised to it.
    double realtimeIntervalSeconds = 60;
    // Each wait between reads is the interval moved by up to this share of it either way, at
    // random, and the first read after the first listener subscribes comes at a random point of
    // the first interval, so that players who opened the menu together do not read together.
    // 0 reads on the dot, one interval after subscribing (0 to kMaxJitter).
    double realtimeJitter = 0.25;
    // After failed reads of a web source the wait doubles from one interval up to this
    // (unscaled seconds; never less than the interval), jittered the same way but never past
    // it; a success starts again from one interval.
    double maxBackoffSeconds = 900;
    // Seeds the jitter. 0 draws a seed from the device at start, so that no two installs move in
    // step; any other value replays the same waits run after run.
    std::uint64_t seed = 0;
    // A source larger than this is refused whole.
    std::size_t maxBodyBytes = 256 * 1024;
    // A key or a text value longer than these is dropped (the key then reads its default).
    std::size_t maxKeyBytes = 256;
    std::size_t maxTextBytes = 4096;

    static constexpr double kMinRealtimeIntervalSeconds = 1;
    static constexpr double kMaxJitter = 0.5;
};

// Reads the "remote_config" object of the run's settings:
//   {"dependency_status": "Available" | "UnavailableMissing" | ...,  "check_latency_ms": 0,
//    "source": "none" | "http(s)://..." | "<file path>" (a "file:" prefix is allowed),
//    "realtime_interval_seconds": 60, "realtime_jitter": 0.25, "max_backoff_seconds": 900,
//    "seed": 0, "max_body_bytes": 262144, "max_key_bytes": 256, "max_text_bytes": 4096}
// A value of the wrong type or out of range (another scheme than http, https or file, say) is
// logged and that setting keeps its value. False when anything was refused.
bool ApplyRemoteConfigSettings(const nlohmann::json& json, RemoteConfigSettings& settings, engine::Log& log);

// An in-app default: text, integer or boolean.
using RemoteDefault = std::variant<std::string, std::int64_t, bool>;
using RemoteDefaults = std::vector<std::pair<std::string, RemoteDefault>>;
// How a default reads as text: a boolean as "true"/"false", an integer as its decimal text.
std::string RemoteDefaultText(const RemoteDefault& value);

// Where a value that was read came from.
enum class RemoteValueSource { Static, Default, Remote };

// One value read by key. Every value is kept as text; numbers are read from it.
struct RemoteValue {
    std::string text;  // "" for a key with neither a server nor a default value
    RemoteValueSource source = RemoteValueSource::Static;

    // The text read as a finite number (the whole text, e.g. "20", "5.5", "1e3"); empty when it
    // is not one ("NAN", "", "12 seconds", "inf").
    std::optional<double> Number() const;
    // The same, with 0 for text that is not a finite number.
    double AsDouble() const { return Number().value_or(0.0); }
};

enum class FetchStatus { Success, Failure, Pending };
const char* FetchStatusName(FetchStatus status);  // "Success", "Failure", "Pending"

// The info record: how the last fetch went and when the last successful one was.
struct RemoteConfigInfo {
    FetchStatus lastFetchStatus = FetchStatus::Pending;  // Pending until a fetch has finished
    double fetchTime = 0;  // calendar seconds (engine clock) of the last successful fetch; 0 before
    std::string failure;   // why the last fetch failed; empty after a success
};

struct FetchResult {
    FetchStatus status = FetchStatus::Pending;
    std::string failure;
};

// Errors a real-time listener may hear about.
enum class ListenError {
    None,
    SourceUnreachable,  // the source could not be read
    InvalidContent,     // the source was read but is not a usable configuration
};
const char* ListenErrorName(ListenError error);  // "None", "SourceUnreachable", "InvalidContent"

struct ConfigUpdate {
    ListenError error = ListenError::None;
    std::vector<std::string> updatedKeys;  // sorted; empty when there is an error
};

// Our stand-in for the remote configuration service: the engine's per-run service (its "default
// instance" is `engine.services().Get<RemoteConfigService>()`).
//
// Values: in-app defaults set by the game; fetched values staged by a fetch and made live by
// Activate; a read by key gives the live value, else the default, else "" (reads 0 as a number).
//
// A web source is read politely, as a static file on any host or CDN:
// - Conditional reads: the "ETag" and "Last-Modified" of the values last taken are kept with
//   them in kCacheFileName beside the progress store (so they outlive the run) and sent back.
//   A 304 costs no download and no parse: it reads as those values, just as a download of the
//   same would (a fetch stages them; a real-time read tells of nothing, unless this run had not
//   seen them yet, as after a restart).
// - "Cache-Control: max-age" is the earliest next read: until then a fetch is served from what
//   we have and real-time reads wait.
// - A failed read (no answer, any error status, unusable content) doubles the wait up to
//   maxBackoffSeconds, jitter included; "Retry-After" is obeyed when longer.
// - One read at a time: while one is on its way, a real-time read that falls due waits for it,
//   and a fetch takes its outcome, so neither goes out naming no version while the first
//   answer is still coming. Until the wait is over a fetch fails
//   at once without asking ("throttled"). A success resets it.
// - Every read keeps the run's web limits (WebSettingsOf: the time limit, the connection time
//   limit, redirects; the stricter of the two body caps), and no frame waits for one: a read
//   with no answer once the time limit has passed on the game's unscaled clock fails then as
//   unreachable, "<address>: no answer within the time limit of N s of game time".
// A file source has none of this (its real-time reads keep the jitter): there is nobody to spare.
//
// Threads: the start-up dependency check runs on a worker thread of its own and its completion
// runs there too, not on the main loop, so that completion may only touch thread-safe state (an
// app handle, the engine log); the service waits for those workers when it is destroyed. Every
// other completion runs on the main loop at step 6 of a later frame: source reads through
// engine::Background, the rest from this service's Tick. None runs once the service is gone.
class RemoteConfigService : public engine::Service {
public:
    static constexpr const char* kDefaultAppName = "[DEFAULT]";
    static constexpr const char* kCacheFileName = "remote-config-cache.json";

    explicit RemoteConfigService(engine::Engine& engine, RemoteConfigSettings settings = {});
    ~RemoteConfigService() override;
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    const RemoteConfigSettings& settings() const { return settings_; }
    // The same application on every call, from any thread.
    std::shared_ptr<const RemoteConfigApp> DefaultInstance() const { return defaultApp_; }

    // ---- Start-up check ----
    using DependencyCallback = std::function<void(DependencyStatus)>;
    // Checks in the background what the service needs on the device, repairing what it can, and
    // calls `onDone` with the outcome on the worker thread. Returns at once. Should no thread be
    // available, the check runs inside this call instead, and so does `onDone`.
    void CheckAndFixDependenciesAsync(DependencyCallback onDone);
    // Blocks until every check started so far has returned from its completion. Not to be called
    // from a completion.
    void WaitForChecks();

    // ---- Values ----
    // Replaces the in-app defaults; they read at once. A key or text over the caps is dropped
    // with a warning. `done` runs on a later frame.
    void SetDefaults(const RemoteDefaults& defaults, std::function<void()> done = {});
    // Reads the source unless the last successful fetch is younger than `cacheExpirationSeconds`
    // (unscaled; 0 always reads) or a web source's max-age still holds, and stages what it got
    // for Activate. A failure keeps what the service had; so does a web source's wait after
    // failures, which fails the fetch at once. `done` runs on a later frame, after the info
    // record has been updated.
    void Fetch(double cacheExpirationSeconds, std::function<void(const FetchResult&)> done = {});
    // Makes the staged values live; `done` gets true when there were staged values to make live.
    void Activate(std::function<void(bool activated)> done = {});
    RemoteValue GetValue(const std::string& key) const;
    const RemoteConfigInfo& Info() const { return info_; }

    // ---- Real-time updates ----
    // While at least one listener is subscribed and there is a source, the source is read every
    // realtimeIntervalSeconds (jittered; later while a web source's max-age holds or it is
    // being backed off); changed values are staged (as by a fetch) and the listeners get the
    // changed keys; a read that fails reaches them as a listening error. Handlers run on the
    // main loop and may subscribe or unsubscribe from inside.
    using UpdateListener = std::function<void(RemoteConfigService& sender, const ConfigUpdate& update)>;
    int AddUpdateListener(UpdateListener listener);  // returns an id for RemoveUpdateListener
    void RemoveUpdateListener(int id);
    std::size_t ListenerCount() const { return listeners_.size(); }

    // Step 6: deferred completions and the real-time reads that are due.
    void Tick() override;

    // What a source holds once read and checked; for the reads off the main loop.
    struct SourceRead {
        bool ok = false;
        bool unreachable = false;  // the read itself failed (as opposed to bad content)
        bool notModified = false;  // ok, a 304: `values` are the version we named, not parsed
        std::string failure;
        std::map<std::string, std::string> values;
        std::vector<std::string> dropped;  // one line per key left out, and why
        // From a web source's answer.
        Validators validators;
        std::optional<double> maxAgeSeconds;
        std::optional<double> retryAfterSeconds;
    };
    // Checks a source's content: one JSON object of key -> string / number / boolean within the
    // settings' caps. Keys of another type or over a cap are dropped; anything else fails.
    static SourceRead ParseSource(const std::string& body, const RemoteConfigSettings& settings);

private:
    using Values = std::map<std::string, std::string>;

    // Every completion of ours runs on a later frame than its call.
    void Defer(std::function<void()> call) { deferred_.NextFrame(std::move(call)); }
    // Reads the source off the main loop; `done` gets the result on it (if the service is alive).
    void ReadSource(std::function<void(SourceRead)> done);
    // `startedAt`: the unscaled time the read was asked for; -1 for a fetch that waited for a
    // read already on its way, whose outcome that read has settled.
    void FinishFetch(SourceRead read, double startedAt, const std::function<void(const FetchResult&)>& done);
    void FinishRealtimeRead(SourceRead read, double startedAt);
    void LogDropped(const SourceRead& read);
    void Notify(const ConfigUpdate& update);

    bool IsWeb() const { return settings_.source == RemoteSourceKind::Http; }
    // A draw from [0, 1) of the jitter's own source.
    double Draw();
    // `seconds` moved by up to the jitter share either way.
    double Jittered(double seconds);
    // What a read's outcome says about the next one: backoff, Retry-After, max-age. Returns the
    // unscaled time of the next real-time read.
    double Settle(const SourceRead& read, double startedAt);
    // The earliest a web source may be read again; -1 when it may be read now.
    double EarliestRead() const;
    // Keeps a full read of a web source with the validators that name it (and writes the kept
    // copy when that changed).
    void Remember(const Values& values, const Validators& validators);
    std::filesystem::path CachePath() const;
    // The values and validators of an earlier run, read on first need: the run may open its
    // store after the service was made.
    void LoadCache();
    void SaveCache();

    engine::Engine& engine_;
    RemoteConfigSettings settings_;
    const std::shared_ptr<const RemoteConfigApp> defaultApp_;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::mutex workersMutex_;
    std::vector<Worker> workers_;

    // Completions capture a weak copy: once the service is gone they do nothing.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    engine::Deferred deferred_;
    Values defaults_;
    Values staged_;
    bool hasStaged_ = false;
    Values active_;
    // What the source held at the last successful fetch or real-time read: the baseline that
    // real-time reads are compared with.
    Values lastSeen_;
    double lastSuccessAt_ = -1;  // unscaled time of the last successful fetch; -1 before
    RemoteConfigInfo info_;

    engine::Listeners<RemoteConfigService&, const ConfigUpdate&> listeners_;
    bool realtimeReading_ = false;
    // A read of a web source is on its way; the fetches asked for meanwhile wait for its outcome.
    bool webReadOut_ = false;
    std::vector<std::function<void(const SourceRead&)>> riders_;
    double nextRealtimeAt_ = 0;

    // Politeness towards a web source (unscaled seconds).
    std::mt19937_64 jitter_;
    // The last version of a web source we took, and what names it to the source: a 304 reads as
    // these values. Kept across runs in kCacheFileName.
    Values named_;
    Validators validators_;
    bool cacheLoaded_ = false;
    int failuresInARow_ = 0;
    double pausedUntil_ = -1;   // after failures: no read before this
    double currentUntil_ = -1;  // the source's max-age: what we hold is current until this
    // The kept copy, written off the main loop.
    KeptFile keptFile_{"RemoteConfig: ", "the kept copy"};
};

}  // namespace platform
