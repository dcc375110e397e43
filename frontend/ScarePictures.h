#pragma once

#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Math.h"
#include "engine/Texture.h"

namespace frontend {

// The jumpscare's pictures, painted in code the first time each is asked for: a creature of the
// game close up, lit from below by a torch held low, out of the dark.
//
//   jumpscare_face    a ghoul's face: a gaunt skull, shining slit eyes under a heavy brow, the
//                     jaw hanging open on its teeth
//   jumpscare_hands   its clawed hands reaching for the eye, the face behind them
//   jumpscare_girl    the girl's pale face between long black hair, eyes that are only hollows
//
// Each is a relief (a height over the picture, a surface colour, what shines by itself) lit as a
// surface is: a warm light from below that casts the brow's and the fingers' shadows up, a cold
// glimmer in the hollows, a wet shine, the eyes' glow, then grain and a vignette: 640 x 360, a
// tenth to a quarter of a second's work each.
class ScarePictures {
public:
    static constexpr int kWidth = 640, kHeight = 360;

    ScarePictures() = default;
    // Stops the painting still going on.
    ~ScarePictures();
    ScarePictures(const ScarePictures&) = delete;
    ScarePictures& operator=(const ScarePictures&) = delete;

    // Starts painting every picture, each on a thread of its own, so that none is waited for when
    // it is first asked for.
    void PaintAll();

    // Whether a sprite is a scare picture (its name begins "jumpscare").
    static bool IsScare(std::string_view sprite);
    // The picture of `sprite`: face, hands or girl by the word in it; the face for another.
    std::shared_ptr<const engine::Texture> Get(std::string_view sprite);

    // How a picture moves `age` seconds after it came up: it jolts in close, shaking, and keeps
    // trembling; a white flash at the very start.
    struct Motion {
        engine::Vec2 offset;  // reference units
        float zoom = 1;       // of the full screen
        float flash = 0;      // 0..1, white over it
        float brightness = 1;
    };
    static Motion MotionAt(float age);

private:
    std::map<std::string, std::shared_ptr<const engine::Texture>, std::less<>> made_;
    std::map<std::string, std::future<std::shared_ptr<const engine::Texture>>, std::less<>> painting_;
    std::shared_ptr<std::atomic<bool>> stop_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace frontend
