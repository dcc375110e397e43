// An input script: parsed without undefined behaviour, and every event it accepts written out
// and parsed back to the same event, as recordings rely on.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "app/InputScript.h"

namespace {

bool Same(const app::ScriptEvent& a, const app::ScriptEvent& b) {
    // Bit for bit: a recording must replay to the last bit of every number.
    return std::memcmp(&a.time, &b.time, sizeof a.time) == 0 && a.action == b.action && a.name == b.name &&
           a.key == b.key && std::memcmp(&a.position, &b.position, sizeof a.position) == 0 &&
           std::memcmp(&a.motion, &b.motion, sizeof a.motion) == 0 && a.phase == b.phase && a.finger == b.finger &&
           std::memcmp(&a.value, &b.value, sizeof a.value) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const app::InputScript script =
        app::InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const app::ScriptEvent& event : script.events()) {
        (void)app::InputScript::Describe(event);
        const app::InputScript again = app::InputScript::Parse(app::InputScript::Format(event));
        if (!again.ok() || again.events().size() != 1 || !Same(event, again.events().front())) std::abort();
    }
    return 0;
}
