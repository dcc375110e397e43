#include "engine/Input.h"

namespace engine {

namespace {
struct KeyNameEntry {
    KeyCode key;
    const char* name;
};
constexpr KeyNameEntry kKeyNames[] = {
    {KeyCode::X, "X"},           {KeyCode::R, "R"},
    {KeyCode::H, "H"},           {KeyCode::Escape, "Escape"},
    {KeyCode::LeftControl, "LeftControl"}, {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::Space, "Space"},   {KeyCode::Return, "Return"},
    {KeyCode::W, "W"},           {KeyCode::A, "A"},
    {KeyCode::S, "S"},           {KeyCode::D, "D"},
};
}  // namespace

KeyCode KeyFromName(std::string_view name) {
    for (const auto& e : kKeyNames)
        if (name == e.name) return e.key;
    return KeyCode::None;
}

const char* KeyName(KeyCode key) {
    for (const auto& e : kKeyNames)
        if (e.key == key) return e.name;
    return "None";
}

KeyCode Input::ButtonKey(std::string_view name) {
    if (name == "Jump") return KeyCode::Space;
    if (name == "Submit") return KeyCode::Return;
    if (name == "Cancel") return KeyCode::Escape;
    return KeyCode::None;
}

bool Input::GetButton(std::string_view name) const { return GetKey(ButtonKey(name)); }
bool Input::GetButtonDown(std::string_view name) const { return GetKeyDown(ButtonKey(name)); }
bool Input::GetButtonUp(std::string_view name) const { return GetKeyUp(ButtonKey(name)); }

void Input::QueueKeyDown(KeyCode key) {
    if (key != KeyCode::None && key != KeyCode::Count) pending_.push_back({key, true});
}
void Input::QueueKeyUp(KeyCode key) {
    if (key != KeyCode::None && key != KeyCode::Count) pending_.push_back({key, false});
}

std::vector<std::string> Input::BeginFrame() {
    down_.fill(false);
    up_.fill(false);
    for (const Event& e : pending_) {
        std::size_t i = Index(e.key);
        if (e.down) {
            if (!held_[i]) down_[i] = true;
            held_[i] = true;
        } else {
            if (held_[i] || down_[i]) up_[i] = true;
            held_[i] = false;
        }
    }
    pending_.clear();
    if (hasPendingMouse_) {
        mouse_ = pendingMouse_;
        hasPendingMouse_ = false;
    }
    std::vector<std::string> clicks;
    clicks.swap(pendingClicks_);
    return clicks;
}

}  // namespace engine
