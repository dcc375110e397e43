#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Texture.h"

namespace frontend {

// The pictures on the on-screen controls, drawn in code the first time each is asked for: a white
// shape on transparent, square, tinted when drawn. The game has no art, so its sprite names say
// what a control is ("button_gun", "torch_on") and this knows what each looks like:
//
//   gun        a pistol               torch, torch_on   a torch with its beam
//   axe        an axe                 torch_off         the torch without a beam
//   hands      an open hand           run               a running figure
//   shoot      a sight                reload            a turning arrow
//   zoom       a magnifying glass     pause             two bars
class IconSet {
public:
    static constexpr int kSize = 192;

    // The icon's name a sprite asks for, or empty for a sprite without one.
    static std::string_view NameFor(std::string_view sprite);
    // The icon of `name` (as NameFor gives it), made on first use; null for an unknown name.
    std::shared_ptr<const engine::Texture> Get(std::string_view name);

private:
    std::map<std::string, std::shared_ptr<const engine::Texture>, std::less<>> made_;
};

}  // namespace frontend
