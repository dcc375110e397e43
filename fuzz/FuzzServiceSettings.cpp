// The services settings file and --set values. The input is the file's text, then a NUL byte,
// then one --set value a line. Whatever they hold, each service's reader keeps its settings in
// range and never throws.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ServiceSettings.h"
#include "engine/Log.h"
#include "fuzz/Scratch.h"
#include "platform/AdNetwork.h"
#include "platform/ConsentSdk.h"
#include "platform/RemoteConfigService.h"
#include "platform/WebRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find('\0');
    const std::string file = input.substr(0, cut);
    std::vector<std::string> args;
    if (cut != std::string::npos) {
        std::size_t start = cut + 1;
        while (start <= input.size()) {
            const std::size_t end = std::min(input.find('\n', start), input.size());
            args.push_back("--set");
            args.push_back(input.substr(start, end - start));
            start = end + 1;
        }
    }
    // The command line takes the --set values first, as the game does.
    const app::CommandLine line = app::CommandLine::Parse(args);
    if (line.outcome() != app::CommandLine::Outcome::Run) return 0;

    static const fuzz::Scratch scratch("services");
    const std::filesystem::path& path = scratch.path;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << file;
    app::ServiceSettings settings;
    std::string error;
    if (!settings.Load(path, true, line.options().serviceSettings, error)) return 0;

    engine::Log log;
    platform::WebRequestSettings web;
    platform::ApplyWebRequestSettings(settings.Section("web"), web, log);
    platform::RemoteConfigSettings remote;
    platform::ApplyRemoteConfigSettings(settings.Section("remote_config"), remote, log);
    platform::ConsentSettings consent;
    platform::ApplyConsentSettings(settings.Section("consent"), consent, log);
    platform::AdNetworkSettings ads;
    platform::ApplyAdNetworkSettings(settings.Section("ads"), ads, log);
    return 0;
}
