#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

// A screen-space picture. Its rotation is its object's transform; `fillAmount` (0 to 1) is how
// much of it is drawn, for bars.
class Image : public Component {
public:
    std::string sprite;
    Color color = Color::White();
    float fillAmount = 1;
    // Where it sits on a 1920 x 1080 reference screen, and how large it is.
    Vec2 screenPosition;
    Vec2 size{100, 100};

    void SetFillAmount(float value) { fillAmount = Clamp01(value); }
};

class Text : public Component {
public:
    std::string text;
    Color color = Color::White();
    int fontSize = 32;
    Vec2 screenPosition;
};

// A pressable control. A press calls every listener in the order they were added, but only
// while the button is interactable and its object is shown.
class Button : public Component {
public:
    bool interactable = true;

    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }
    // True when the press reached the listeners.
    bool Press();
    int pressCount() const { return pressCount_; }

private:
    std::vector<std::function<void()>> listeners_;
    int pressCount_ = 0;
};

}  // namespace engine
