#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Texture.h"

namespace engine {

// The draw layer of the interface below its object: everything under a Canvas is drawn (and takes
// pointers) above everything under a lower `sortingOrder`, whatever the order the objects were
// made in; within one order, parents before children, older before newer. An inner Canvas sets
// the order of its own subtree. Objects under no Canvas are at order 0.
class Canvas : public Component {
public:
    int sortingOrder = 0;
};

// A screen-space picture. Its rotation is its object's transform; `fillAmount` (0 to 1) is how
// much of it is drawn, for bars.
class Image : public Component {
public:
    // The named picture of the scene's art, or a picture made at run time (a download), which
    // is drawn in its place when set.
    std::string sprite;
    std::shared_ptr<const Sprite> picture;
    Color color = Color::White();
    float fillAmount = 1;
    // Where its centre sits on a 1920 x 1080 reference screen, measured from the bottom left as
    // touches are, and how large it is.
    Vec2 screenPosition;
    Vec2 size{100, 100};

    void SetFillAmount(float value) { fillAmount = Clamp01(value); }
};

class Text : public Component {
public:
    enum class Alignment { Centre, Left, Right };
    enum class VerticalAlignment { Middle, Top, Bottom };

    std::string text;
    Color color = Color::White();
    int fontSize = 32;
    // Where the middle of the text, and of its box, sits on the reference screen (from the bottom
    // left).
    Vec2 screenPosition;
    // The box the text is set in, on the reference screen: its lines wrap at word boundaries to
    // the width ('\n' starts a line of its own), and where they are taller than the height the
    // font shrinks a step at a time, down to `minFontSize`. A width of 0 keeps the text on the
    // lines it has; a height of 0 sets no limit.
    Vec2 boxSize;
    // The readable limit it may shrink to; 0 (or more than `fontSize`) keeps it at `fontSize`.
    int minFontSize = 0;
    // Where each line sits across the box, and where the lines sit in its height.
    Alignment alignment = Alignment::Centre;
    VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
    // From one baseline to the next, in font sizes.
    float lineSpacing = 1.15f;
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

// Listeners for a screen element's pointer presses and releases, for controls that act while
// held (a run button) rather than on a click.
class EventTrigger : public Component {
public:
    using Listener = std::function<void(const PointerEvent&)>;
    void AddPointerDown(Listener l) { down_.push_back(std::move(l)); }
    void AddPointerUp(Listener l) { up_.push_back(std::move(l)); }

protected:
    void OnPointerDown(const PointerEvent& e) override {
        auto listeners = down_;
        for (auto& l : listeners) l(e);
    }
    void OnPointerUp(const PointerEvent& e) override {
        auto listeners = up_;
        for (auto& l : listeners) l(e);
    }

private:
    std::vector<Listener> down_;
    std::vector<Listener> up_;
};

}  // namespace engine
