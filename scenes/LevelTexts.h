#pragma once

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Ref.h"
#include "engine/UI.h"
#include "scenes/LevelData.h"
#include "scenes/ScreenParts.h"

// The texts a level file puts on the screen and the elements that show them: the objective
// message of "MainGame 1", the hint cards, the fixed levels' tutorial pages. The scenes build
// those elements here, and `--check-level` builds the same ones to see that a file's texts fit
// them.
namespace scenes::level {

inline constexpr const char* kHintCardName = "HintCard";
inline constexpr const char* kHintTitleName = "HintTitle";
inline constexpr const char* kHintTextName = "HintText";
inline constexpr const char* kPageTitleName = "PageTitle";
inline constexpr const char* kPageTextName = "PageText";

// The objective message (mainlevels::kMessageName, empty), top centre: clear of the pause button and the health
// bar on its left and of the hands' selectors on its right, above the checkpoint icon. Three
// lines at its full size, four at the readable one.
engine::Text& BuildMessage(engine::Engine& engine, engine::GameObject* parent);

// "HintCard" under `panel`: the card the hint cards are shown on, centred.
engine::GameObject& BuildHintCard(engine::Engine& engine, engine::GameObject& panel);
// One hint on the card, hidden: "Hint_" + its name, with its "HintTitle" and "HintText" set in
// the card's upper part (the close button sits below them).
engine::GameObject& BuildHint(engine::Engine& engine, const Hint& hint, engine::GameObject& card);

// A fixed level's tutorial page `name` under `parent`: a full-screen `dim` with "PageTitle" and
// "PageText" above the place of its next button.
engine::GameObject& BuildTutorialPage(engine::Engine& engine, const std::string& name, const TutorialPage& page,
                                      const ImageLook& dim, engine::GameObject& parent);

// A text of a level file on the element that shows it, and the field of the file it comes from
// ("hints[0].text").
struct ShownText {
    std::string field;
    engine::Ref<engine::Text> element;
};
// Every text the level shows, each on its own element as the game builds it, under a hidden
// "LevelTexts": the hint cards' titles and texts and the checkpoints' messages; for a fixed
// level its tutorial pages.
std::vector<ShownText> BuildShownTexts(engine::Engine& engine, const LevelData& data);
std::vector<ShownText> BuildShownTexts(engine::Engine& engine, const FixedLevelData& data);

}  // namespace scenes::level
