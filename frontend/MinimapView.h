#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/Math.h"
#include "engine/Texture.h"

namespace frontend {

struct UiItem;

// A place seen from above, drawn on the CPU from the looks under one root (a level's blocks):
// the ground the player walks on light, in a tint of its own colour (a gravel road lighter than
// the grass); what stands on it taller than his knees and lower than his head dark, with a darker
// edge (walls, hedges, graves, trunks); what hangs over his head left out (roofs, crowns,
// lintels), so a house shows its rooms. Solid means a collider that is not a trigger; a look
// without one counts only as a tint of the ground under it. Objects that move (a Rigidbody) are
// not the place. Everything else is transparent, with a transparent border, so a window that
// reaches past the place shows nothing there. North (+z) is up, east (+x) right. One flat ground:
// the top of the widest solid block.
struct MapPicture {
    static constexpr float kPixelsPerMetre = 4;
    // Above the ground: taller than this is in the way; from kHead up it is over the player.
    static constexpr float kKnee = 0.5f;
    static constexpr float kHead = 2.0f;
    static constexpr int kBorder = 2;
    // A larger place, or one of many large blocks, is drawn at fewer pixels a metre, so that its
    // picture stays within a texture's side and these many pixels, and its drawing within these
    // many pixel visits (the sum over its blocks of the pixels each covers).
    static constexpr int kMaxSide = 4096;
    static constexpr double kMaxPixels = 4.0 * 1024 * 1024;
    static constexpr double kMaxVisits = 8.0 * 1024 * 1024;

    // Null when nothing under the root is drawn.
    std::shared_ptr<const engine::Texture> texture;
    float pixelsPerMetre = kPixelsPerMetre;
    // The world x of the picture's left edge and the world z of its top edge.
    float left = 0, top = 0;
    float ground = 0;

    // Where a world point falls, in pixels from the picture's top left.
    engine::Vec2 PixelOf(engine::Vec3 world) const;

    static MapPicture Of(const engine::GameObject& root, float pixelsPerMetre = kPixelsPerMetre);
};

// How the front end draws the first active platform Minimap, over the items SceneView read off the
// engine: while the map's window (its marker parent, the mask) is on screen, the window's picture
// of the mapped place around the followed object, turned with his heading as the markers are and
// seen through the round of the window, goes right above the window and under the markers; the
// player's arrow at the centre, facing up, above the markers. The map's own images (its object's
// and its children's: the background and the mask) are round, and so are the markers but the
// checkpoint's ring: dots. The picture is made once per mapped root and made again when what is
// under the root changes (a block moved, shown or hidden).
class MinimapView {
public:
    static constexpr const char* kPictureName = "MinimapPicture";
    static constexpr const char* kPlayerName = "MinimapPlayer";
    static constexpr engine::Vec2 kPlayerSize{30, 30};

    MinimapView();
    // Adds the map to `ui`, the frame's items in draw order, when it is on screen.
    void Add(const engine::Engine& engine, std::vector<UiItem>& ui);
    // The picture last drawn (none before the first map).
    const MapPicture& picture() const { return picture_; }

private:
    const MapPicture* PictureOf(const engine::GameObject& root);

    std::uint64_t root_ = 0, signature_ = 0;
    MapPicture picture_;
    std::shared_ptr<const engine::Sprite> white_, arrow_;
};

}  // namespace frontend
