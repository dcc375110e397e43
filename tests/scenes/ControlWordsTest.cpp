/*
 * Holds the tutorial to the words written under the player's controls, in both directions: a text
 * may name only words that a control shows, and each shown word must be named by some text.
 * ControlLabels collects the shown words from an open scene, and NamedControls picks control words
 * out of a text by its capitals and colons. The last test gathers texts from the tutorial canvas
 * and the fixed level files and compares the two sets; the one before it pins the picking rules on
 * plain strings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/UI.h"
#include "scenes/LevelData.h"
#include "scenes/MainGameLevels.h"
#include "scenes/PlayerRig.h"
#include "tests/progression/ShellTestKit.h"

// The tutorials name the on-screen controls by the words written on them.
namespace {

using shelltest::ShellGame;
namespace ml = scenes::mainlevels;

// The words under the player's controls, as a level shows them.
std::set<std::string> ControlLabels(ShellGame& game) {
    std::set<std::string> labels;
    const engine::GameObject* controls = game.Object(scenes::rig::kControlsName);
    EXPECT_NE(controls, nullptr);
    // ASSERT cannot be used in a function that returns a value, so a missing controls object is
    // recorded as a failure above and answered with an empty set.
    if (controls == nullptr) return labels;
    for (const engine::GameObject* control : controls->children())
        if (const engine::GameObject* label = control->FindChild(scenes::rig::kControlLabelName))
            labels.insert(label->GetComponent<engine::Text>()->text);
    return labels;
}

// The words a text names controls by: in a line of capitals, what comes before a colon (a list
// with commas); in a sentence, every word written in capitals.
std::vector<std::string> NamedControls(const std::string& text) {
    std::vector<std::string> named;
    // One lower-case letter anywhere makes the whole text a sentence; digits and punctuation do
    // not count.
    const bool shouting = std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::islower(c); });
    std::string word;
    std::vector<std::string> pending;
    // Runs one step past the end, where a space stands in for the next character, so that a word
    // ending the text is still closed and counted.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const char c = i < text.size() ? text[i] : ' ';
        if (std::isalpha(static_cast<unsigned char>(c))) {
            word += c;
            continue;
        }
        if (!word.empty()) {
            const bool capitals =
                std::all_of(word.begin(), word.end(), [](unsigned char w) { return std::isupper(w); });
            if (shouting)
                pending.push_back(word);
            else if (capitals && word.size() > 1)
                named.push_back(word);
            word.clear();
        }
        // The word just closed is already pending here, so in "GUN, TORCH, AXE:" the colon names
        // all three. The next line then empties the list, a colon being neither comma nor space.
        if (shouting && c == ':') named.insert(named.end(), pending.begin(), pending.end());
        if (shouting && c != ',' && c != ' ') pending.clear();
        // Two spaces end an entry of a line of capitals.
        if (shouting && c == ' ' && i + 1 < text.size() && text[i + 1] == ' ') pending.clear();
    }
    return named;
}

TEST(NamedControls, ReadsTheWordsBeforeAColonOrInCapitalsInASentence) {
    using List = std::vector<std::string>;
    EXPECT_EQ(NamedControls("GUN, TORCH, AXE: WHAT YOU HOLD        FIRE: SHOOT"),
              (List{"GUN", "TORCH", "AXE", "FIRE"}));
    EXPECT_EQ(NamedControls("FOLLOW THE GREEN MARKERS. SHE IS OUT THERE."), List{});
    EXPECT_EQ(NamedControls("FIRE shoots, and a TV is no control"), (List{"FIRE", "TV"}));
}

TEST(TutorialWords, AreTheWordsOnTheControls) {
    ShellGame game;
    game.engine.store().SetInt("LevelSelected", 0);
    game.Reopen(ml::kSceneName);
    const std::set<std::string> labels = ControlLabels(game);
    for (const char* expected : {"MOVE", "RUN", "FIRE", "RELOAD", "ZOOM", "GUN", "TORCH", "AXE", "HANDS"})
        EXPECT_TRUE(labels.count(expected)) << expected << " is written on no control";

    std::vector<std::string> texts;
    const engine::GameObject* tutorial = game.Object(ml::kTutorialCanvasName);
    ASSERT_NE(tutorial, nullptr);
    for (const engine::GameObject* line : tutorial->children())
        if (const auto* text = line->GetComponent<engine::Text>(); text && line->name != "TutorialTitle")
            texts.push_back(text->text);
    const scenes::level::FixedLevelSet fixed = scenes::level::LoadFixedLevelSet(scenes::level::DefaultContentDir());
    for (int n = 1; n <= scenes::level::kFixedLevels; ++n)
        if (const scenes::level::FixedLevelData* level = fixed.Level(n))
            for (const scenes::level::TutorialPage& page : level->tutorial) texts.push_back(page.text);

    std::set<std::string> taught;
    for (const std::string& text : texts)
        for (const std::string& word : NamedControls(text)) {
            EXPECT_TRUE(labels.count(word)) << "\"" << text << "\" names " << word << ", which no control shows";
            taught.insert(word);
        }
    // The loop above checks that every taught word is shown; equality adds the other half, so a
    // control that no text names fails here.
    EXPECT_EQ(taught, labels) << "every control is taught by its word";
}

}  // namespace
