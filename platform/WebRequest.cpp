#include "platform/WebRequest.h"

#include "engine/Engine.h"

// Placeholder until the libcurl back end lands: every request fails as unreachable.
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

bool ApplyWebRequestSettings(const nlohmann::json&, WebRequestSettings&, engine::Log&) { return true; }

WebResponse FetchBlocking(const std::string&, const WebRequestSettings&, std::shared_ptr<const std::atomic<bool>>) {
    return {WebResult::ConnectionError, 0, "not available", {}};
}

PictureResponse DecodePicture(WebResponse response, const WebRequestSettings&) {
    return {response.result, response.status, response.error, nullptr};
}

WebRequests::WebRequests(engine::Engine& engine, WebRequestSettings settings) : engine_(engine), settings_(settings) {}

void WebRequests::GetText(const std::string& url, std::function<void(WebResponse)> done) {
    engine_.background().Run<WebResponse>(
        engine_.time().frameCount, [url, s = settings_] { return FetchBlocking(url, s); }, std::move(done));
}

void WebRequests::GetPicture(const std::string& url, std::function<void(PictureResponse)> done) {
    engine_.background().Run<PictureResponse>(
        engine_.time().frameCount, [url, s = settings_] { return DecodePicture(FetchBlocking(url, s), s); },
        std::move(done));
}

}  // namespace platform
