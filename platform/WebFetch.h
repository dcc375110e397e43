#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/Background.h"
#include "engine/Engine.h"
#include "platform/WebRequest.h"

// The http(s) transfer under the web requests, in two back ends with one contract: libcurl on a
// worker thread on the desktop (WebFetchCurl.cpp), the browser's own fetch on the page's event
// loop (WebFetchBrowser.cpp). What an answer means (status, headers, caps) is decided in
// WebRequest.cpp for both.
namespace platform::fetch {

// The answer's headers that we act on, by lower-case name; a repeated one joined with ", ".
using Headers = std::map<std::string, std::string>;
inline constexpr const char* kKeptHeaders[] = {"etag", "last-modified", "cache-control", "age", "retry-after", "date"};
// A hostile server could send endless header lines; past this a header's value stops growing.
inline constexpr std::size_t kMaxHeaderValue = 4096;

WebResponse Fail(WebResult result, std::string error, long status = 0);
// Why a link cannot be asked for at all (empty, too long, spaces, no scheme, a scheme other
// than http, https and file, no host, a broken file link), or an empty text when it can.
std::string CheckedLink(const std::string& url);
// Adds one header line ("Name: value") to `headers` if it is one we keep.
void CollectHeaderLine(std::string_view line, Headers& headers);
// Reads the validators, max-age and Retry-After from an answer's headers into `response`.
void ReadCacheHeaders(const Headers& headers, WebResponse& response);
// An HTTP date (any of the three forms HTTP allows) as calendar seconds, or nothing.
std::optional<double> HttpDate(const std::string& text);
// What a finished answer is: a 304 to a conditional request, a 2xx with its body, or an error
// status; the body's cap is checked by the back end as it arrives.
WebResponse Answer(long status, std::string body, bool conditional);

// One blocking GET of an http(s) link (desktop only: in the browser it fails at once, since
// only the asynchronous form below exists there).
WebResponse FetchHttp(const std::string& url, const WebRequestSettings& settings, const std::atomic<bool>* stop,
                      const Validators& ifChanged);

// Makes what the main loop runs from a finished answer; runs off the main loop where there are
// worker threads (a picture is decoded there), on the page's event loop in the browser.
using Then = std::function<engine::Background::Completion(WebResponse)>;
// A GET of an http(s) link as work that waits on a server (Background::RunOutside and its
// asynchronous twin): started in `frame`, its completion from `then`, or `late` once the
// unscaled clock reaches `deadline` first.
void GetOutside(engine::Background& background, long long frame, double deadline, const std::string& url,
                const WebRequestSettings& settings, const Validators& ifChanged, Then then,
                engine::Background::Completion late);

// Typed: `then` turns the answer into an R, `done` gets it on the main loop, or `late` when the
// run's time limit for a request came first.
template <class R, class T, class D>
void GetOutside(engine::Engine& engine, const std::string& url, const WebRequestSettings& settings,
                const Validators& ifChanged, T then, D done, R late) {
    auto shared = std::make_shared<D>(std::move(done));
    GetOutside(
        engine.background(), engine.time().frameCount, engine.time().unscaledTime + settings.timeLimitSeconds, url,
        settings, ifChanged,
        [then = std::move(then), shared](WebResponse response) mutable -> engine::Background::Completion {
            auto result = std::make_shared<R>(then(std::move(response)));
            return [shared, result]() mutable { (*shared)(std::move(*result)); };
        },
        [shared, late = std::move(late)]() mutable { (*shared)(std::move(late)); });
}

}  // namespace platform::fetch
