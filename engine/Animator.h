#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/Component.h"

namespace engine {

// An animation controller's parameters. The clips behind them are scene content the front end
// plays; the game only sets parameters, and tests read them.
class Animator : public Component {
public:
    void SetTrigger(std::string_view name) {
        auto& t = triggers_[std::string(name)];
        t.set = true;
        ++t.fired;
    }
    void ResetTrigger(std::string_view name) { triggers_[std::string(name)].set = false; }
    // How often the trigger was fired, whether or not something consumed it.
    int TriggerCount(std::string_view name) const {
        auto it = triggers_.find(name);
        return it == triggers_.end() ? 0 : it->second.fired;
    }
    bool IsTriggerSet(std::string_view name) const {
        auto it = triggers_.find(name);
        return it != triggers_.end() && it->second.set;
    }
    void SetBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
    bool GetBool(std::string_view name) const {
        auto it = bools_.find(name);
        return it != bools_.end() && it->second;
    }
    void SetInteger(std::string_view name, int value) { ints_[std::string(name)] = value; }
    int GetInteger(std::string_view name) const {
        auto it = ints_.find(name);
        return it == ints_.end() ? 0 : it->second;
    }

private:
    struct Trigger {
        bool set = false;
        int fired = 0;
    };
    std::map<std::string, Trigger, std::less<>> triggers_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, int, std::less<>> ints_;
};

}  // namespace engine
