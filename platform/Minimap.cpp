/*
 * Projects tracked objects onto a round map and moves their marker images to match. A waking item
 * finds a map and asks it for a marker, which is recorded in a list and placed at once. LateUpdate
 * then refreshes the followed position and heading, and re-places each record from that shared
 * state.
 */
#include "platform/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/UI.h"

namespace platform {

Minimap* Minimap::Find(engine::Engine& engine) {
    if (Minimap* shown = engine.FindObjectOfType<Minimap>()) return shown;
    Minimap* hidden = nullptr;
    engine.ForEachObject([&hidden](const engine::GameObject& o) {
        if (hidden == nullptr) hidden = o.GetComponent<Minimap>();
    });
    return hidden;
}

engine::GameObject& Minimap::MakeMarker(const engine::GameObject& item, const std::string& icon, engine::Color color,
                                        engine::Vec2 size) {
    engine::GameObject* parent = markerParent ? markerParent.Get() : &gameObject();
    engine::GameObject& marker = engine().CreateObject("Marker_" + item.name, parent);
    auto& image = marker.AddComponent<engine::Image>();
    image.sprite = icon;
    image.color = color;
    image.size = size;
    image.screenPosition = centre;
    markers_.push_back({marker.ref(), item.ref(), centre, false, true});
    // Uses the position and heading held from the last LateUpdate, so the marker may shift when
    // the next one runs.
    Place(markers_.back());
    return marker;
}

void Minimap::Place(Marker& m) {
    engine::GameObject* marker = m.object.Get();
    // Once the item is gone this block is skipped, so the record keeps its last position and shown
    // state.
    if (engine::GameObject* item = m.item.Get()) {
        const engine::Vec3 away = item->transform.position() - targetPosition_;
        // Turned so that the followed object's facing points up the map.
        const float turn = -heading_ * engine::kDegToRad;
        // With heading 90 and an item 30 units along +x, turn is -90 degrees: right is 0 and ahead
        // is 30, which at range 60 and radius 140 lands 70 pixels above the centre.
        const float right = away.x * std::cos(turn) + away.z * std::sin(turn);
        const float ahead = -away.x * std::sin(turn) + away.z * std::cos(turn);
        engine::Vec2 offset{right, ahead};
        // The floor on range prevents a division by zero.
        offset = offset * (radius / std::max(range, 1e-3f));
        const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
        m.onEdge = length > radius;
        if (m.onEdge) offset = offset * (radius / length);
        m.screenPosition = centre + offset;
        const auto* tracked = item->GetComponent<MinimapItem>();
        m.shown = item->activeInHierarchy() && (tracked == nullptr || !tracked->shownWhile || tracked->shownWhile());
    }
    if (marker == nullptr) return;
    if (auto* image = marker->GetComponent<engine::Image>()) image->screenPosition = m.screenPosition;
    if (marker->activeSelf() != m.shown) marker->SetActive(m.shown);
}

void Minimap::LateUpdate() {
    // If the target is gone, the last position and heading stay in use.
    if (engine::GameObject* t = target.Get()) {
        targetPosition_ = t->transform.position();
        const engine::Vec3 facing = t->transform.forward();
        heading_ = std::atan2(facing.x, facing.z) * engine::kRadToDeg;
    }
    // Records go when their marker object does, not when their item does.
    std::erase_if(markers_, [](const Marker& m) { return !m.object; });
    for (Marker& m : markers_) Place(m);
}

void MinimapItem::Awake() {
    if (Minimap* map = Minimap::Find(engine())) {
        marker = map->MakeMarker(gameObject(), icon, color, size).ref();
        return;
    }
    engine().log().Warning("MinimapItem: no Minimap in the scene; \"" + gameObject().name + "\" has no marker");
}

}  // namespace platform
