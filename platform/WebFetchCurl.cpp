// The desktop's http(s) transfers: libcurl, blocking, on the background's worker threads.
#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/WebFetch.h"

namespace platform::fetch {

namespace {

struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    bool overCap = false;
    const std::atomic<bool>* stop = nullptr;
    Headers headers;
};

std::size_t CollectHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    const std::string_view line(data, n);
    // A status line starts a new answer (after a redirect, or a "100 Continue"): only the last
    // answer's headers describe the body we keep.
    if (line.rfind("HTTP/", 0) == 0)
        t->headers.clear();
    else
        CollectHeaderLine(line, t->headers);
    return n;
}

std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (n > t->maxBytes - t->body.size()) {
        t->overCap = true;
        return 0;  // less than was given: curl ends the transfer with a write error
    }
    t->body.append(data, n);
    return n;
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return (t->stop != nullptr && t->stop->load()) ? 1 : 0;
}

bool CurlReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; });
    return ready;
}

// Never 0: to libcurl that means no limit at all.
long Millis(double seconds) {
    if (!(seconds > 0)) return 1;
    return std::max(1L, static_cast<long>(std::ceil(std::min(seconds, 3600.0) * 1000)));
}

WebResponse Classify(CURLcode code, long status, const std::string& why, bool conditional, Transfer& t,
                     const WebRequestSettings& settings) {
    switch (code) {
        case CURLE_OK: break;
        case CURLE_TOO_MANY_REDIRECTS:
            return Fail(WebResult::ProtocolError, "more than " + std::to_string(settings.maxRedirects) + " redirects",
                        status);
        // Both a redirect to a scheme we do not follow and a reply that is not HTTP at all
        // (HTTP/0.9 is off) come back as this: the initial link's scheme was checked before.
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_HTTP3: return Fail(WebResult::ProtocolError, why, status);
        case CURLE_FILESIZE_EXCEEDED:
            return Fail(WebResult::DataProcessingError,
                        "declared size over the " + std::to_string(settings.maxBodyBytes) + "-byte limit", status);
        case CURLE_WRITE_ERROR:
            return Fail(WebResult::DataProcessingError,
                        t.overCap ? "body over the " + std::to_string(settings.maxBodyBytes) + "-byte limit" : why,
                        status);
        case CURLE_BAD_CONTENT_ENCODING: return Fail(WebResult::DataProcessingError, why, status);
        case CURLE_ABORTED_BY_CALLBACK: return Fail(WebResult::ConnectionError, "stopped: the run is ending", status);
        default: return Fail(WebResult::ConnectionError, why, status);
    }
    return Answer(status, std::move(t.body), conditional);
}

}  // namespace

std::optional<double> HttpDate(const std::string& text) {
    const std::time_t when = curl_getdate(text.c_str(), nullptr);
    if (when == -1) return std::nullopt;
    return static_cast<double>(when);
}

WebResponse FetchHttp(const std::string& url, const WebRequestSettings& settings, const std::atomic<bool>* stop,
                      const Validators& ifChanged) {
    if (!CurlReady()) return Fail(WebResult::ConnectionError, "libcurl did not start");
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
    if (!easy) return Fail(WebResult::ConnectionError, "libcurl could not make a request");
    CURL* h = easy.get();

    Transfer t;
    t.maxBytes = settings.maxBodyBytes;
    t.stop = stop;
    char errorText[CURL_ERROR_SIZE] = {};

    // The protocol limits are what keeps a redirect from reaching file: or anything else; a
    // libcurl that refuses them does not get the request.
    bool set = curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
               curl_easy_setopt(h, CURLOPT_URL, url.c_str()) == CURLE_OK;
    if (!set) return Fail(WebResult::ConnectionError, "libcurl refused the request's limits");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    // Worker threads: a timeout must not be delivered as a signal.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(settings.maxRedirects));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, Millis(settings.timeLimitSeconds));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, Millis(settings.connectTimeoutSeconds));
    // A declared size over the cap is refused before any of the body comes.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxBodyBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(h, CURLOPT_USERAGENT, "horror-webrequests/1");
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &CollectHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);

    // The kept validators go back out as request headers: only values that cannot break the
    // request's head are sent.
    const Validators since = ifChanged.Sendable();
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> conditions(nullptr, &curl_slist_free_all);
    auto add = [&conditions](const std::string& line) {
        if (curl_slist* grown = curl_slist_append(conditions.get(), line.c_str())) {
            // The old head is the grown list's first node: it must not be freed on its own.
            static_cast<void>(conditions.release());
            conditions.reset(grown);
        }
    };
    if (!since.etag.empty()) add("If-None-Match: " + since.etag);
    if (!since.lastModified.empty()) add("If-Modified-Since: " + since.lastModified);
    if (conditions) curl_easy_setopt(h, CURLOPT_HTTPHEADER, conditions.get());

    const CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    const std::string why = errorText[0] != '\0' ? std::string(errorText) : std::string(curl_easy_strerror(code));
    WebResponse r = Classify(code, status, why, !since.empty(), t, settings);
    ReadCacheHeaders(t.headers, r);
    return r;
}

void GetOutside(engine::Background& background, long long frame, double deadline, const std::string& url,
                const WebRequestSettings& settings, const Validators& ifChanged, Then then,
                engine::Background::Completion late) {
    background.RunOutside(
        frame, deadline,
        [url, settings, ifChanged, then = std::move(then)](const std::shared_ptr<const std::atomic<bool>>& giveUp) {
            return then(FetchHttp(url, settings, giveUp.get(), ifChanged));
        },
        std::move(late));
}

}  // namespace platform::fetch
