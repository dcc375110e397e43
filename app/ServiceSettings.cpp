#include "app/ServiceSettings.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "app/Files.h"

#include "engine/Engine.h"
#include "platform/AdNetwork.h"
#include "platform/ConsentSdk.h"
#include "platform/RemoteConfigService.h"
#include "platform/WebRequest.h"

namespace app {

namespace {

bool KnownSection(const std::string& name) {
    return std::any_of(std::begin(ServiceSettings::kSections), std::end(ServiceSettings::kSections),
                       [&](const char* s) { return name == s; });
}

// A JSON string may hold any bytes, but writing one that is not UTF-8 throws, and the services'
// readers write the values they refuse into their messages: such a setting is refused here.
bool IsUtf8(const std::string& text) {
    try {
        (void)nlohmann::json(text).dump();
        return true;
    } catch (const nlohmann::json::type_error&) {
        return false;
    }
}

// Quoted, with any byte that is not UTF-8 shown as U+FFFD.
std::string Shown(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string KnownSections() {
    std::string list;
    for (const char* s : ServiceSettings::kSections) list += (list.empty() ? "" : ", ") + std::string(s);
    return list;
}

}  // namespace

bool ServiceSettings::Load(const std::filesystem::path& path, bool required, const std::vector<std::string>& overrides,
                           std::string& error) {
    json_ = nlohmann::json::object();
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(path, ec)) {
        std::string reason;
        const std::optional<std::string> text = ReadRegularFile(path, kMaxFileBytes, reason);
        if (!text) {
            error = "cannot read " + path.string() + ": " + reason;
            return false;
        }
        nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) {
            error = path.string() + " is not a JSON object";
            return false;
        }
        json_ = std::move(parsed);
    } else if (required) {
        error = "no such file: " + path.string();
        return false;
    }

    for (const std::string& item : overrides) {
        if (!IsUtf8(item)) {
            error = "setting " + Shown(item) + " is not UTF-8 text";
            return false;
        }
        const std::size_t equals = item.find('=');
        const std::string keyPath = item.substr(0, equals);
        const std::string text = equals == std::string::npos ? std::string() : item.substr(equals + 1);
        nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
        if (value.is_discarded()) value = text;
        nlohmann::json* at = &json_;
        std::size_t start = 0;
        for (;;) {
            const std::size_t dot = keyPath.find('.', start);
            const std::string key = keyPath.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            if (key.empty() || equals == std::string::npos) {
                error = "malformed setting \"" + item + "\" (SECTION.KEY=VALUE)";
                return false;
            }
            if (dot == std::string::npos) {
                (*at)[key] = value;
                break;
            }
            nlohmann::json& next = (*at)[key];
            if (!next.is_object()) next = nlohmann::json::object();
            at = &next;
            start = dot + 1;
        }
    }

    for (const auto& [name, section] : json_.items()) {
        if (!KnownSection(name)) {
            error = "unknown services section \"" + name + "\" (known: " + KnownSections() + ")";
            return false;
        }
        if (!section.is_object()) {
            error = "services section \"" + name + "\" is not a JSON object";
            return false;
        }
    }
    return true;
}

const nlohmann::json& ServiceSettings::Section(const std::string& name) const {
    static const nlohmann::json empty = nlohmann::json::object();
    auto it = json_.find(name);
    return it == json_.end() ? empty : *it;
}

namespace {

// A service made with the defaults of its settings, and its section of the file laid on top.
// The reader logs into a log of its own first, so that its refusals can be handed back as well
// as written to the engine's log.
template <class ServiceType, class Settings>
void InstallOne(engine::Engine& engine, const nlohmann::json& section,
                bool (*apply)(const nlohmann::json&, Settings&, engine::Log&), std::vector<std::string>& refusals) {
    Settings settings;
    engine::Log said;
    apply(section, settings, said);
    for (const engine::LogEntry& entry : said.Entries()) {
        engine.log().Write(entry.level, entry.text);
        if (entry.level != engine::LogLevel::Info) refusals.push_back(entry.text);
    }
    engine.services().Emplace<ServiceType>(engine, settings);
}

}  // namespace

std::vector<std::string> ServiceSettings::Install(engine::Engine& engine) const {
    // A slip in the file never stops the game: each service reads its own section.
    std::vector<std::string> refusals;
    InstallOne<platform::WebRequests>(engine, Section("web"), &platform::ApplyWebRequestSettings, refusals);
    InstallOne<platform::RemoteConfigService>(engine, Section("remote_config"), &platform::ApplyRemoteConfigSettings,
                                              refusals);
    InstallOne<platform::ConsentSdk>(engine, Section("consent"), &platform::ApplyConsentSettings, refusals);
    InstallOne<platform::AdNetwork>(engine, Section("ads"), &platform::ApplyAdNetworkSettings, refusals);
    return refusals;
}

}  // namespace app
