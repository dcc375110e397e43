#pragma once

#include <string>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Prefab.h"
#include "engine/Ref.h"
#include "engine/UI.h"

namespace Quillbrook {

// A world-anchored prompt: a marker image with the text "Press E" kept over this object's
// position on screen (even when the point is behind the camera), fading in as the player comes
// near: the image within MaxViewRange, the text within MaxTextViewRange. It only shows; it reads
// no key.
//
// The marker is a copy of ImagePrefab (an Image with a Text among its children) placed under
// the scene's canvas, the object named "Canvas"; with no canvas it stands at the top level. Its
// text goes where the marker goes, keeping the place the prefab gave it beside the marker (screen
// positions are the screen's, not the parent's).
class Viewpoint : public engine::Component {
public:
    static constexpr const char* kCanvasName = "Canvas";
    static constexpr float kFadeRate = 10;

    std::string PointText = "Press E";
    engine::Ref<engine::Camera> cam;
    engine::ObjectRef PlayerController;  // the player object whose distance counts
    engine::Prefab ImagePrefab;
    float MaxViewRange = 8;
    float MaxTextViewRange = 3;
    float Distance = 0;
    engine::Ref<engine::Image> ImageUI;
    engine::Ref<engine::Text> ImageText;

    // The point the marker is drawn at: `position` itself when it is in front of the camera;
    // otherwise moved along the camera's forward axis to just in front of the camera plane, so
    // the marker stays on the side of the screen the point is on instead of being mirrored.
    engine::Vec3 calculateWorldPosition(engine::Vec3 position, const engine::Camera& camera) const;

protected:
    void Start() override;
    void Update() override;

private:
    engine::Vec2 textOffset_;
};

}  // namespace Quillbrook
