#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Engine;
}

namespace app {

// The settings of the outside services, one JSON object with a section per service:
//
//     {"ads": {...}, "remote_config": {...}, "consent": {...}, "web": {...}}
//
// (docs/services.md lists every key). Each service reads its own section and logs what it
// refuses; this only gathers the sections.
class ServiceSettings {
public:
    static constexpr const char* kSections[] = {"ads", "remote_config", "consent", "web"};
    static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

    // Reads `path` and lays the "section.key=value" overrides on top (a value is read as JSON
    // when it parses as JSON, else as text, so ads.fill_rate=0.5 is a number and
    // remote_config.source=config/remote.json a string; "a.b.c=1" sets a nested key). A file
    // that is missing is fine only when `required` is false (the game's default file). False,
    // with `error` saying why, for an unreadable or malformed file, anything but a regular file
    // (a pipe is never waited on), a section that is not an object, an unknown section, a
    // malformed override or one that is not UTF-8 text: nothing is run on a mistyped setting.
    bool Load(const std::filesystem::path& path, bool required, const std::vector<std::string>& overrides,
              std::string& error);

    const nlohmann::json& json() const { return json_; }
    // The section, or an empty object.
    const nlohmann::json& Section(const std::string& name) const;

    // Puts the engine's services in place with these settings, before the first scene. A value
    // a service refuses (wrong type, out of range, unknown key) keeps its default and is logged
    // as the service words it; those lines are also returned, so the runner can show them to
    // the person who typed the setting, not only in the trace.
    std::vector<std::string> Install(engine::Engine& engine) const;

private:
    nlohmann::json json_ = nlohmann::json::object();
};

}  // namespace app
