#include "app/ServiceSettings.h"

#include <algorithm>
#include <fstream>
#include <iterator>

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
        if (std::filesystem::is_directory(path, ec)) {
            error = path.string() + " is a folder";
            return false;
        }
        std::ifstream file(path, std::ios::binary);
        std::string text;
        char chunk[4096];
        while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
            text.append(chunk, static_cast<std::size_t>(file.gcount()));
            if (text.size() > kMaxFileBytes) {
                error = path.string() + " is larger than 1 MiB";
                return false;
            }
        }
        if (!file.eof()) {
            error = "cannot read " + path.string();
            return false;
        }
        nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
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
template <class ServiceType, class Settings>
void InstallOne(engine::Engine& engine, const nlohmann::json& section,
                bool (*apply)(const nlohmann::json&, Settings&, engine::Log&)) {
    Settings settings;
    // Refusals are logged by the service's reader, and the refused value keeps its default.
    apply(section, settings, engine.log());
    engine.services().Emplace<ServiceType>(engine, settings);
}

}  // namespace

void ServiceSettings::Install(engine::Engine& engine) const {
    // A slip in the file never stops the game: each service reads its own section.
    InstallOne<platform::WebRequests>(engine, Section("web"), &platform::ApplyWebRequestSettings);
    InstallOne<platform::RemoteConfigService>(engine, Section("remote_config"), &platform::ApplyRemoteConfigSettings);
    InstallOne<platform::ConsentSdk>(engine, Section("consent"), &platform::ApplyConsentSettings);
    InstallOne<platform::AdNetwork>(engine, Section("ads"), &platform::ApplyAdNetworkSettings);
}

}  // namespace app
