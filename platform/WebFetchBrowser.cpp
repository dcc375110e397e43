// The browser's http(s) transfers: its own fetch (emscripten's fetch API over XMLHttpRequest),
// asynchronous on the page's event loop; no thread waits for an answer. What differs from
// libcurl is the browser's to decide: it follows redirects itself (at most its own 20, and only
// to http and https), sends its own User-Agent, and lets a page read an answer from another
// origin only when that server allows it (CORS; the ETag and Last-Modified headers of such an
// answer only when it exposes them).
#include <emscripten.h>
#include <emscripten/fetch.h>

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/WebFetch.h"

namespace platform::fetch {

namespace {

// clang-format off
EM_JS(double, horror_http_date, (const char* text), {
    var when = Date.parse(UTF8ToString(text));
    return isNaN(when) ? -1 : when / 1000;
});
// clang-format on

struct Request {
    Then then;
    engine::Background::Finish finish;
    std::shared_ptr<const std::atomic<bool>> giveUp;
    std::size_t maxBytes = 0;
    bool conditional = false;
    // Set once the fetch is being closed: the close reports an unfinished transfer as an error,
    // which must not settle it twice.
    bool closing = false;
};

Headers ReadHeaders(emscripten_fetch_t* f) {
    Headers headers;
    const std::size_t length = emscripten_fetch_get_response_headers_length(f);
    if (length == 0) return headers;
    std::vector<char> text(length + 1);
    emscripten_fetch_get_response_headers(f, text.data(), text.size());
    std::string_view rest(text.data(), std::strlen(text.data()));
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        CollectHeaderLine(rest.substr(0, end), headers);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
    return headers;
}

// Hands the outcome over (unless the run gave up on it) and lets the transfer go.
void Settle(emscripten_fetch_t* f, WebResponse response) {
    auto* request = static_cast<Request*>(f->userData);
    if (request->closing) return;
    request->closing = true;
    if (!request->giveUp->load()) request->finish(request->then(std::move(response)));
    emscripten_fetch_close(f);
    delete request;
}

void Succeeded(emscripten_fetch_t* f) {
    auto* request = static_cast<Request*>(f->userData);
    if (request->closing) return;
    if (f->numBytes > request->maxBytes) {
        Settle(f, Fail(WebResult::DataProcessingError,
                       "body over the " + std::to_string(request->maxBytes) + "-byte limit", f->status));
        return;
    }
    WebResponse r =
        Answer(f->status, std::string(f->data, static_cast<std::size_t>(f->numBytes)), request->conditional);
    ReadCacheHeaders(ReadHeaders(f), r);
    Settle(f, std::move(r));
}

void Failed(emscripten_fetch_t* f) {
    auto* request = static_cast<Request*>(f->userData);
    if (request->closing) return;
    // A status is an answer that is not a success (a 304 among them); none is no answer at all.
    if (f->status >= 100 && f->status < 600) {
        WebResponse r = Answer(f->status, {}, request->conditional);
        ReadCacheHeaders(ReadHeaders(f), r);
        Settle(f, std::move(r));
        return;
    }
    Settle(f, Fail(WebResult::ConnectionError,
                   "no answer (refused, unreachable, timed out, or a server of another origin that does not allow "
                   "this page to read it)"));
}

void Progressed(emscripten_fetch_t* f) {
    auto* request = static_cast<Request*>(f->userData);
    if (request->closing) return;
    // Over the cap the transfer stops at once: the browser would otherwise hold all of it.
    if (request->giveUp->load())
        Settle(f, Fail(WebResult::ConnectionError, "stopped: the run is ending"));
    else if (f->totalBytes > request->maxBytes)
        Settle(f, Fail(WebResult::DataProcessingError,
                       "declared size over the " + std::to_string(request->maxBytes) + "-byte limit", f->status));
    else if (f->dataOffset > request->maxBytes)
        Settle(f, Fail(WebResult::DataProcessingError,
                       "body over the " + std::to_string(request->maxBytes) + "-byte limit", f->status));
}

}  // namespace

std::optional<double> HttpDate(const std::string& text) {
    const double when = horror_http_date(text.c_str());
    if (when < 0) return std::nullopt;
    return std::floor(when);
}

WebResponse FetchHttp(const std::string&, const WebRequestSettings&, const std::atomic<bool>*, const Validators&) {
    return Fail(WebResult::ConnectionError, "a page cannot wait for an answer: requests are asynchronous here");
}

void GetOutside(engine::Background& background, long long frame, double deadline, const std::string& url,
                const WebRequestSettings& settings, const Validators& ifChanged, Then then,
                engine::Background::Completion late) {
    background.RunOutsideAsync(
        frame, deadline,
        [url, settings, since = ifChanged.Sendable(), then = std::move(then)](
            engine::Background::Finish finish, const std::shared_ptr<const std::atomic<bool>>& giveUp) mutable {
            auto* request =
                new Request{std::move(then), std::move(finish), giveUp, settings.maxBodyBytes, !since.empty()};
            emscripten_fetch_attr_t attr;
            emscripten_fetch_attr_init(&attr);
            std::strcpy(attr.requestMethod, "GET");
            attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
            attr.timeoutMSecs = static_cast<unsigned>(std::ceil(std::min(settings.timeLimitSeconds, 3600.0) * 1000));
            attr.userData = request;
            attr.onsuccess = &Succeeded;
            attr.onerror = &Failed;
            attr.onprogress = &Progressed;
            // The kept validators make the request conditional; the header list is read during
            // the call.
            std::vector<const char*> headers;
            if (!since.etag.empty()) headers.insert(headers.end(), {"If-None-Match", since.etag.c_str()});
            if (!since.lastModified.empty())
                headers.insert(headers.end(), {"If-Modified-Since", since.lastModified.c_str()});
            headers.push_back(nullptr);
            attr.requestHeaders = headers.data();
            emscripten_fetch(&attr, url.c_str());
        },
        std::move(late));
}

}  // namespace platform::fetch
