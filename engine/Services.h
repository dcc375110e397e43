#pragma once

#include <memory>
#include <optional>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class Engine;

// What a service puts over the whole app, as a phone's full-screen ad is a window of its own
// that the game loses its focus to. Both texts live as long as the service.
struct FrameHold {
    std::string_view source;  // how the service's log lines begin ("Ads")
    std::string_view cover;   // what is over the game ("the interstitial")
};

// An outside service of one run: the ad network, the remote configuration, the consent flow and
// the like. It lives as long as its engine and outlasts every scene object, so a component may
// unsubscribe from it in OnDestroy.
class Service {
public:
    virtual ~Service() = default;
    // Once per frame on the main loop, at step 6 before the timed routines: deliver what is due
    // (load completions, events, notices) so that the game sees them on the main loop.
    virtual void Tick() {}

    // What the service covers the app with now; most never cover it. Read at the start of every
    // frame: while a service covers the app, Engine::Tick runs held frames (the real clock and
    // the services go on, the game stands still; see Engine::held).
    const std::optional<FrameHold>& HoldsFrames() const { return holds_; }

protected:
    // A service that puts something over the app says so when it goes up, and again when it has
    // gone. Told rather than asked each frame: the services keep count of those that cover the
    // app, so a frame with nothing over it costs one look at that count.
    void HoldFrames(FrameHold hold) {
        if (!holds_ && holding_ != nullptr) ++*holding_;
        holds_ = hold;
    }
    void ReleaseFrames() {
        if (holds_ && holding_ != nullptr) --*holding_;
        holds_.reset();
    }

private:
    friend class Services;
    std::optional<FrameHold> holds_;
    // The count of its engine's services, set when it joins them.
    int* holding_ = nullptr;
};

// The services of an engine, one per type. A service type that a game component reaches for is
// made on first use with its default settings (`T(Engine&)`), unless the runner or a test has
// put one there first with its own settings.
class Services {
public:
    explicit Services(Engine& engine) : engine_(engine) {}
    ~Services() { Clear(); }
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    template <class T>
    T* Find() const {
        for (const auto& [type, service] : items_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(service.get());
        return nullptr;
    }

    // Puts a new `T` in place of any earlier one (which is destroyed first).
    template <class T, class... Args>
    T& Emplace(Args&&... args) {
        Remove<T>();
        auto service = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *service;
        Join(ref);
        items_.emplace_back(std::type_index(typeid(T)), std::move(service));
        return ref;
    }

    // The engine's `T`, made with `T(engine)` when there is none yet.
    template <class T>
    T& Get() {
        if (T* found = Find<T>()) return *found;
        return Emplace<T>(engine_);
    }

    template <class T>
    void Remove() {
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (it->first == std::type_index(typeid(T))) {
                auto doomed = std::move(it->second);
                items_.erase(it);
                Leave(*doomed);
                return;
            }
        }
    }

    // Step 6 of the frame, in the order the services were made.
    void TickAll() {
        for (std::size_t i = 0; i < items_.size(); ++i) items_[i].second->Tick();
    }

    // The first service, in the order they were made, that holds the frames; none when none does.
    const FrameHold* Hold() const {
        if (holding_ == 0) return nullptr;
        for (const auto& item : items_)
            if (const auto& hold = item.second->HoldsFrames()) return &*hold;
        return nullptr;
    }

    // Newest first, so a service made on top of another goes before it.
    void Clear() {
        while (!items_.empty()) {
            auto doomed = std::move(items_.back().second);
            items_.pop_back();
            Leave(*doomed);
        }
    }

private:
    void Join(Service& service) {
        service.holding_ = &holding_;
        if (service.holds_) ++holding_;
    }
    // Before it goes: what it covered goes with it.
    void Leave(Service& service) {
        if (service.holds_) --holding_;
        service.holding_ = nullptr;
    }

    Engine& engine_;
    std::vector<std::pair<std::type_index, std::unique_ptr<Service>>> items_;
    int holding_ = 0;  // the services that cover the app now
};

}  // namespace engine
