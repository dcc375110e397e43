#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Services.h"
#include "engine/Texture.h"
#include "platform/KeptFile.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace platform {

// How a request ended, in the kinds the game tells apart.
enum class WebResult {
    Success,
    // No answer: refused, unreachable, no such host, timed out, cut off, stopped; a malformed or
    // empty link, a scheme other than http, https and file; a file that is missing or unreadable.
    ConnectionError,
    // The server answered with an error status (4xx, 5xx), a redirect it did not complete or a
    // 304 to a request that named no version, redirected too often or to a link that is not
    // http or https, or did not speak HTTP.
    ProtocolError,
    // An answer came but could not be used: over the size cap (counted, or declared up front),
    // not a PNG or JPEG, a broken picture, a picture over the side limit or of no size.
    DataProcessingError,
};
const char* WebResultName(WebResult result);

struct WebRequestSettings {
    // The body is counted as it arrives and the transfer stops past this.
    std::size_t maxBodyBytes = 2 * 1024 * 1024;
    // A picture larger than this either way is refused from its header, before it is decoded.
    int maxPictureSide = 2048;
    // The whole request, connection, redirects and body included.
    double timeLimitSeconds = 15;
    double connectTimeoutSeconds = 5;
    int maxRedirects = 3;
};
// Reads the "web" settings object, passed as the value under "web" ({"max_body_bytes": ...,
// "max_picture_side": ..., "time_limit_seconds": ..., "connect_timeout_seconds": ...,
// "max_redirects": ...}). Ranges: max_body_bytes 1 to 256 MiB, max_picture_side 1 to 8192,
// the two times above 0 and at most 600 s, max_redirects 0 to 20; the counts must be whole
// numbers. A value of the wrong type or out of range, an unknown key, or a "web" value that is
// not an object is logged and refused, and the setting keeps its value; the rest is applied.
// False when anything was refused.
bool ApplyWebRequestSettings(const nlohmann::json& json, WebRequestSettings& settings, engine::Log& log);

// What names one version of a resource, as its server sent it: the "ETag" and "Last-Modified"
// headers as they came (quotes and a weak "W/" included), to be sent back in "If-None-Match" and
// "If-Modified-Since". A value that is not printable ASCII, or longer than kMaxBytes, is dropped
// as if the header had not come: it goes back out in a request header.
struct Validators {
    std::string etag;
    std::string lastModified;

    static constexpr std::size_t kMaxBytes = 256;
    bool empty() const { return etag.empty() && lastModified.empty(); }
    bool operator==(const Validators&) const = default;
    // The same with any value that could not be sent back removed.
    Validators Sendable() const;
};

// The longest wait a server's headers can ask of us (Cache-Control max-age, Retry-After); a
// longer one is taken as this, so a slip on the server cannot silence a client for weeks.
inline constexpr double kMaxServerWaitSeconds = 86400;

struct WebResponse {
    WebResult result = WebResult::ConnectionError;
    long status = 0;    // the HTTP status of the last answer; 0 for file links and no answer
    std::string error;  // what went wrong, for a log line; empty on success
    std::string body;
    // A success that is a 304 to a conditional request: the version the request named is still
    // the current one, and there is no body.
    bool notModified = false;

    // Read from the last answer's headers, on success and failure alike (http and https only).
    Validators validators;
    // How long the answer stays current from now: Cache-Control max-age less the Age a cache
    // in between has held it; 0 for no-cache or no-store; unset without either. At most
    // kMaxServerWaitSeconds.
    std::optional<double> maxAgeSeconds;
    // Retry-After in seconds, given as seconds or as a date (taken against the answer's own
    // Date, so a client's wrong clock does not matter). At most kMaxServerWaitSeconds.
    std::optional<double> retryAfterSeconds;
};

struct PictureResponse {
    WebResult result = WebResult::ConnectionError;
    long status = 0;
    std::string error;
    std::shared_ptr<const engine::Texture> texture;  // set on success only
    // The success came without decoding anything: a 304, or a picture still current by its
    // max-age. `texture` is then the very texture the earlier success gave.
    bool notModified = false;
};

// One GET, blocking: http and https through libcurl (redirects followed only to http and
// https), and "file:" links read from disk ("file:///abs/path", "file://localhost/abs/path",
// percent escapes decoded; or "file:" followed by a plain path, taken as it stands). Success only
// for a 2xx answer or a readable regular file, within maxBodyBytes. For worker threads (inside
// Background work), never the main loop. `stop`, when given, is polled so that a run that ends
// does not wait for a slow server.
//
// With `ifChanged` (http and https only), the request is conditional: it sends "If-None-Match"
// and "If-Modified-Since" with what was kept, and a 304 answer is a success with `notModified`
// set and no body. A 304 to a request that named no version is a protocol error.
WebResponse FetchBlocking(const std::string& url, const WebRequestSettings& settings,
                          const std::shared_ptr<const std::atomic<bool>>& stop = nullptr,
                          const Validators& ifChanged = {});
// Decodes a PNG (libpng) or JPEG (libjpeg-turbo) body, told by its signature bytes, into four
// channels. The size is read from the header and checked against maxPictureSide before anything
// is decoded; any decoder error, and any JPEG data warning (a segment cut short, corrupt data),
// is a DataProcessingError "broken picture: <why>". A decode never holds more than
// PictureMemoryCap(settings) at once. A response that is not a success passes through
// unchanged, without a texture.
PictureResponse DecodePicture(WebResponse response, const WebRequestSettings& settings);
// The most memory one decode may hold: the pixels at the largest side, four bytes each, and the
// decoder's own working memory (tables, buffers, a progressive JPEG's coefficients).
std::size_t PictureMemoryCap(const WebRequestSettings& settings);

// The engine's web-request facility: requests run off the main loop and complete on it, at
// step 6 of a later frame (see engine::Background). A file link is local work: in lockstep it
// completes exactly on the next frame. An http(s) link waits on a server and no frame waits for
// it: it completes on the first frame from the next one on where its answer is in; if the
// unscaled clock passes `time_limit_seconds` from the request first, it completes then as a
// ConnectionError "no answer within the time limit of N s of game time", and the transfer is
// dropped. So a server that never answers, or trickles, ends the request on the same frame in
// every run. Each
// request logs "WebRequests: GET <link>" when it starts and "WebRequests: <link>: <result>
// (<details>)" when it completes, both at info level: the callers log what the outcome means
// to them. `done` runs on the main loop, once; a request whose engine goes first never
// completes.
class WebRequests : public engine::Service {
public:
    explicit WebRequests(engine::Engine& engine, WebRequestSettings settings = {});

    const WebRequestSettings& settings() const { return settings_; }

    void GetText(const std::string& url, std::function<void(WebResponse)> done);
    // The last picture decoded from an http(s) link is kept with its validators and max-age.
    // Asked for again, it is not asked of the server at all while its max-age lasts (logged as
    // "WebRequests: <link>: Success (still current for N s; no request)"), and after that the
    // request is conditional: a 304 gives back the kept texture without decoding. A failure
    // keeps it for the next try; a success that names no version and no max-age forgets it.
    //
    // A picture kept by its validators is kept on disk too, as it came (kKeptPictureFileName
    // beside the progress store), so that the next run's first request for it is conditional
    // and a launch costs a 304. The copy is read off the main loop before that request, within
    // the same caps as a download (the body cap, the side and memory caps of the decode); a
    // copy that is damaged is a warning, is removed, and the picture is downloaded whole.
    static constexpr const char* kKeptPictureFileName = "kept-picture.bin";
    void GetPicture(const std::string& url, std::function<void(PictureResponse)> done);

private:
    struct KeptPicture {
        std::string url;
        Validators validators;
        std::shared_ptr<const engine::Texture> texture;
        double currentUntil = -1;  // unscaled seconds; -1 when it must be asked for
    };
    // After a completed picture request: what to keep for the next one.
    void Keep(const std::string& url, const Validators& validators, std::optional<double> maxAge,
              const PictureResponse& picture);
    // The request itself, once any copy kept on disk has been read.
    void Request(const std::string& url, std::function<void(PictureResponse)> done);
    std::filesystem::path KeptPicturePath() const;
    // Writes `body` with what names it as the kept copy (off the main loop), or removes the copy
    // when `body` is empty; a later write is never overtaken by an earlier one.
    void WriteKept(const std::string& url, const Validators& validators, const std::string& body);

    engine::Engine& engine_;
    WebRequestSettings settings_;
    std::optional<KeptPicture> kept_;
    // The copy on disk is read once a run, at the first request for a picture.
    bool diskRead_ = false;
    bool diskReading_ = false;
    std::vector<std::pair<std::string, std::function<void(PictureResponse)>>> afterDisk_;
    KeptFile keptFile_{"WebRequests: ", "the kept picture"};
    // Completions capture a weak copy: the kept picture belongs to this service, and a test may
    // put a new service in place while requests of the old one are under way.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The run's web limits, for every request made in it: those of its WebRequests service, or the
// defaults when it has none.
WebRequestSettings WebSettingsOf(engine::Engine& engine);
// What a request that the time limit overtook on the game's clock ends with: "no answer within
// the time limit of N s of game time".
std::string NoAnswerInTime(const WebRequestSettings& settings);

}  // namespace platform
