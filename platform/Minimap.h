#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {
class Engine;
}

namespace platform {

// Our stand-in for the minimap package. A Minimap follows one object (the player) and keeps a
// marker for every MinimapItem in the scene: an object with an Image under `markerParent` (the
// map's mask, so the markers hide with it), placed on the round map around `centre` by where its
// item stands from the followed object, turned with his heading (his facing is up), at `range`
// world units to the map's edge; an item farther off sits on the edge. After the frame's updates
// it works out the state a front end draws: the followed position and heading, and every marker
// with its place on screen and whether it is shown (while its item is, and while the item's own
// condition holds). What it maps, when set, is the root of the place seen from above; the front
// end draws that picture under the markers, turned and centred as they are.
//
// A marker outlives its item: the package never removes one. Whoever takes an item away takes its
// marker away too (Destroy on MinimapItem::marker); until then the marker stays where it was last
// placed.
class Minimap : public engine::Component {
public:
    engine::ObjectRef target;
    // Where the markers go; this object when empty.
    engine::ObjectRef markerParent;
    // The map on the 1920 x 1080 reference screen: its centre and radius in pixels.
    engine::Vec2 centre{1740, 900};
    float radius = 140;
    // World units from the followed object to the map's edge.
    float range = 60;
    // The root of what the map shows from above (a level's static blocks); empty: markers only.
    engine::ObjectRef mapped;

    struct Marker {
        engine::ObjectRef object;  // the marker
        engine::ObjectRef item;    // what it marks (empty once that is gone)
        engine::Vec2 screenPosition;
        bool onEdge = false;
        bool shown = false;
    };

    // The state after the last frame.
    engine::Vec3 targetPosition() const { return targetPosition_; }
    // Degrees about the vertical, 0 facing +z, 90 facing +x.
    float heading() const { return heading_; }
    // Live markers in the order they were made.
    const std::vector<Marker>& markers() const { return markers_; }

    // The first Minimap on an active object, else the first on a hidden one (a map that comes up
    // later, with its screen), or null.
    static Minimap* Find(engine::Engine& engine);

    // Makes the marker of `item` (MinimapItem does, when it wakes).
    engine::GameObject& MakeMarker(const engine::GameObject& item, const std::string& icon, engine::Color color,
                                   engine::Vec2 size = {22, 22});

protected:
    void LateUpdate() override;

private:
    void Place(Marker& marker);

    engine::Vec3 targetPosition_;
    float heading_ = 0;
    std::vector<Marker> markers_;
};

// What the minimap marks: put it on a scene object and the map gets a marker for it when the
// object first wakes (that is, when it is first shown). Without a Minimap in the scene it logs
// one warning and has no marker.
class MinimapItem : public engine::Component {
public:
    std::string icon = "minimap_marker";
    engine::Color color{0.2f, 0.95f, 0.35f, 1};
    engine::Vec2 size{22, 22};
    // When set, the marker shows only while this holds too (an enemy: while it is on the hunt);
    // the scene binds it.
    std::function<bool()> shownWhile;
    // The marker the package made for this object; empty before it woke and once destroyed.
    engine::ObjectRef marker;

protected:
    void Awake() override;
};

}  // namespace platform
