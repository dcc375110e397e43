#include "scenes/LevelParts.h"

#include <iterator>
#include <string>

#include "engine/Audio.h"
#include "level/Jumpscare.h"
#include "scenes/ScreenParts.h"

namespace scenes {

namespace {
constexpr const char* kScareSprites[] = {"jumpscare_face", "jumpscare_hands", "jumpscare_girl"};
constexpr const char* kScreamClip = "scream";
constexpr float kScreamSeconds = 2.5f;
}  // namespace

engine::GameObject& Hidden(engine::GameObject& o) {
    o.SetActive(false);
    return o;
}

engine::GameObject& FullScreen(engine::Engine& engine, const char* name, const ImageLook& look,
                               engine::GameObject* parent) {
    return BuildImage(engine, name, look, {kReferenceWidth / 2, kReferenceHeight / 2}, parent).gameObject();
}

void BuildJumpscare(engine::Engine& engine, engine::GameObject& canvas) {
    engine::GameObject& object = engine.CreateObject("Jumpscare", &canvas);
    auto& scare = object.AddComponent<Jumpscare>();
    auto& scream = object.AddComponent<engine::AudioSource>();
    scream.clip = engine::MakeClip(kScreamClip, kScreamSeconds);
    scare.scream = engine::Ref<engine::AudioSource>(&scream);
    for (std::size_t i = 0; i < std::size(kScareSprites); ++i) {
        engine::GameObject& picture = Hidden(
            FullScreen(engine, ("JumpScarePanel" + std::to_string(i + 1)).c_str(),
                       {kScareSprites[i], engine::Color::White(), {kReferenceWidth, kReferenceHeight}}, &object));
        scare.jumpScarePanel.push_back(picture.ref());
    }
}

}  // namespace scenes
