/*
 * Start makes the marker and records how far its text sits from its image. Update then projects
 * this object's position, places both on the reference screen and fades them by the player's
 * distance. Camera, image, text and player are checked separately, so the fade goes on without a
 * camera and the image works without a text.
 */
#include "player/Viewpoint.h"

#include "engine/Engine.h"

namespace Quillbrook {

namespace {
constexpr float kMinDepth = 0.00001f;
// How far past the camera plane a point behind it is put: 1 % of its depth.
constexpr float kBehindPush = 1.01f;
// Image positions are on the 1920 x 1080 reference screen.
constexpr float kReferenceWidth = 1920;
constexpr float kReferenceHeight = 1080;
}  // namespace

engine::Vec3 Viewpoint::calculateWorldPosition(engine::Vec3 position, const engine::Camera& camera) const {
    const engine::Vec3 c = camera.transform().position();
    const engine::Vec3 f = camera.transform().forward();
    const engine::Vec3 v = position - c;
    const float length = v.Length();
    // The length is tested first, so a point at the camera itself is never divided by a length of
    // zero.
    if (length > kMinDepth && engine::Vec3::Dot(f, v / length) > 0) return position;
    // Worked example: a point 5 behind the camera has a dot product of -5, so 5.05 is added along
    // f and it ends 0.05 in front, its sideways offset unchanged.
    return c + v - f * (engine::Vec3::Dot(f, v) * kBehindPush);
}

void Viewpoint::Start() {
    engine::GameObject* canvas = engine().Find(kCanvasName);
    engine::GameObject* copy = engine().Instantiate(ImagePrefab, {}, engine::Quat::Identity(), canvas);
    if (copy == nullptr) return;
    ImageUI = engine::Ref<engine::Image>(copy->GetComponent<engine::Image>());
    for (engine::GameObject* child : copy->children())
        if (auto* text = child->GetComponentInChildren<engine::Text>(true)) {
            ImageText = engine::Ref<engine::Text>(text);
            break;
        }
    if (engine::Text* text = ImageText.Get()) {
        text->text = PointText;
        // Measured before Update first moves the image, while both still stand where the prefab
        // put them.
        if (const engine::Image* image = ImageUI.Get()) textOffset_ = text->screenPosition - image->screenPosition;
    }
}

void Viewpoint::Update() {
    const float dt = engine().time().deltaTime;
    const engine::Camera* camera = cam.Get();
    engine::Image* image = ImageUI.Get();
    if (camera && image) {
        const engine::Vec3 screen = camera->WorldToScreenPoint(calculateWorldPosition(transform().position(), *camera));
        const auto& app = engine().app();
        // On a screen 1280 pixels wide the factor is 1.5, so x = 640 becomes 960. A size of zero
        // gives 1 instead of a division by zero.
        const float sx = app.screenWidth > 0 ? kReferenceWidth / static_cast<float>(app.screenWidth) : 1;
        const float sy = app.screenHeight > 0 ? kReferenceHeight / static_cast<float>(app.screenHeight) : 1;
        image->screenPosition = {screen.x * sx, screen.y * sy};
        if (engine::Text* text = ImageText.Get()) text->screenPosition = image->screenPosition + textOffset_;
    }
    if (const engine::GameObject* player = PlayerController.Get())
        Distance = engine::Vec3::Distance(player->transform.position(), transform().position());

    // A frame of 0.02 s gives 0.2, closing a fifth of the remaining alpha difference; the clamp
    // keeps a long frame from overshooting.
    const float t = engine::Clamp01(kFadeRate * dt);
    if (engine::Text* text = ImageText.Get())
        text->color.a = engine::Lerp(text->color.a, Distance < MaxTextViewRange ? 1.0f : 0.0f, t);
    if (image) image->color.a = engine::Lerp(image->color.a, Distance < MaxViewRange ? 1.0f : 0.0f, t);
}

}  // namespace Quillbrook
