#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Files.h"
#include "app/LevelCheck.h"
#include "app/Runner.h"
#include "app/StopSignals.h"

int main(int argc, char** argv) {
    app::CommandLine line = app::CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.outcome()) {
        case app::CommandLine::Outcome::Help: std::cout << app::CommandLine::Usage(); return app::Runner::kExitOk;
        case app::CommandLine::Outcome::Error:
            std::cerr << "horror: " << line.error() << "\n";
            return app::Runner::kExitUsage;
        case app::CommandLine::Outcome::Run: break;
    }
    if (!line.options().checkLevel.empty()) return app::CheckLevel(line.options().checkLevel, std::cout, std::cerr);
    app::RunnerOptions options = line.options();
    if (line.drawsSeed()) options.seed = app::CommandLine::FreshSeed();
    // A demonstration must not change a player's saves: it keeps its progress in a folder of
    // its own, gone when the run is.
    std::unique_ptr<app::ScratchFolder> scratch;
    if (!line.dataDirGiven() && line.playsItself()) {
        std::string reason;
        scratch = app::ScratchFolder::Make("horror-demo", reason);
        if (!scratch) {
            std::cerr << "horror: no temporary folder for the round's progress: " << reason
                      << " (use --data-dir); nothing was run\n";
            return app::Runner::kExitUsage;
        }
        options.dataDir = scratch->path();
    } else if (!line.dataDirGiven()) {
        options.dataDir = app::CommandLine::DefaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        if (options.dataDir.empty())
            std::cerr << "horror: neither XDG_DATA_HOME nor HOME is set; progress is kept in memory only "
                         "(use --data-dir to keep it)\n";
    }
    app::StopSignals::Install();
    options.stopSignal = &app::StopSignals::Received();
#ifdef __EMSCRIPTEN__
    // The page's animation frames drive the run: main returns at once. The runner stays for the
    // page's life (the run's end is the page's end), and the page hears the exit code.
    auto* runner = new app::Runner(std::move(options), std::cout, std::cerr);
    std::shared_ptr<app::ScratchFolder> kept = std::move(scratch);
    runner->RunInBrowser([kept](int code) {
        std::cout.flush();
        EM_ASM(
            {
                if (Module.horrorEnded) Module.horrorEnded($0);
            },
            code);
    });
    return app::Runner::kExitOk;
#else
    return app::Runner(std::move(options), std::cout, std::cerr).Run();
#endif
}
