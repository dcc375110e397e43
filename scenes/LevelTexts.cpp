/*
 * Lays out the texts that come from level files and builds the elements that show them. The small
 * builders make a message, a card, a hint or a page from the looks and positions set here.
 * BuildShownTexts runs those same builders over a whole level's data and returns the text
 * elements, paired with the file fields they came from, under one hidden root.
 */
#include "scenes/LevelTexts.h"

#include "scenes/LevelBuilder.h"
#include "scenes/MainGameLevels.h"

namespace scenes::level {

namespace {

using engine::Vec2;
constexpr auto kCentre = engine::Text::Alignment::Centre;
constexpr auto kTop = engine::Text::VerticalAlignment::Top;
constexpr auto kBottom = engine::Text::VerticalAlignment::Bottom;

// Between the health bar (to x 480) and the hands' selectors (from x 1345), above the icon (its
// pulse reaches y 853).
// One line sits at the bottom, by the icon; more grow upwards.
constexpr TextLook kMessageLook{{0.95f, 0.92f, 0.7f, 1}, 36, {740, 130}, kReadableFontSize, kCentre, kBottom};
// The box is 130 high, so it spans y 860 to 990 and clears the icon's pulse by 7.
constexpr Vec2 kMessagePosition{kReferenceWidth / 2, 925};

constexpr ImageLook kHintCardLook{"hint_card", {0.16f, 0.13f, 0.1f, 0.97f}, {1300, 640}};
constexpr Vec2 kHintCardPosition{kReferenceWidth / 2, kReferenceHeight / 2};
// The card spans y 220 to 860; its close button takes y 265 to 375.
constexpr TextLook kHintTitleLook{{0.95f, 0.85f, 0.6f, 1}, 56, {1200, 90}, kReadableTitleSize};
constexpr Vec2 kHintTitlePosition{kReferenceWidth / 2, 775};
// The text hangs under the title.
constexpr TextLook kHintTextLook{{0.92f, 0.9f, 0.86f, 1}, 38, {1200, 300}, kReadableFontSize, kCentre, kTop};
// Spans y 410 to 710: 20 below the title's box and 35 above the close button.
constexpr Vec2 kHintTextPosition{kReferenceWidth / 2, 560};

// The next button takes y 245 to 355.
constexpr TextLook kPageTitleLook{{0.95f, 0.85f, 0.6f, 1}, 60, {1400, 90}, kReadableTitleSize};
constexpr Vec2 kPageTitlePosition{kReferenceWidth / 2, 780};
constexpr TextLook kPageTextLook{{0.92f, 0.9f, 0.86f, 1}, 38, {1400, 300}, kReadableFontSize, kCentre, kTop};
// Spans y 410 to 710: 25 below the title's box and 55 above the next button.
constexpr Vec2 kPageTextPosition{kReferenceWidth / 2, 560};
// BuildTutorialPage takes its dim from the caller; this one is for the pages BuildShownTexts
// makes.
constexpr ImageLook kCheckDimLook{"panel_dim", {0, 0, 0, 0.8f}, {kReferenceWidth, kReferenceHeight}};

// Names a field by its zero-based place in the file's list: At("hints", 0, "text") gives
// "hints[0].text".
std::string At(const char* list, std::size_t i, const char* field) {
    return std::string(list) + "[" + std::to_string(i) + "]." + field;
}

// A missing child gives a Ref made from null, so the result has to be checked before use.
engine::Ref<engine::Text> Child(engine::GameObject& o, const char* name) {
    engine::GameObject* child = o.FindChild(name);
    return engine::Ref<engine::Text>(child ? child->GetComponent<engine::Text>() : nullptr);
}

}  // namespace

engine::Text& BuildMessage(engine::Engine& engine, engine::GameObject* parent) {
    return BuildText(engine, mainlevels::kMessageName, "", kMessageLook, kMessagePosition, parent);
}

engine::GameObject& BuildHintCard(engine::Engine& engine, engine::GameObject& panel) {
    return BuildImage(engine, kHintCardName, kHintCardLook, kHintCardPosition, &panel).gameObject();
}

// Title and text are children of one object, so showing or hiding the hint switches both. The
// title element is made even when the title is empty.
engine::GameObject& BuildHint(engine::Engine& engine, const Hint& hint, engine::GameObject& card) {
    engine::GameObject& o = engine.CreateObject(kHintPrefix + hint.name, &card);
    BuildText(engine, kHintTitleName, hint.title, kHintTitleLook, kHintTitlePosition, &o);
    BuildText(engine, kHintTextName, hint.text, kHintTextLook, kHintTextPosition, &o);
    o.SetActive(false);
    return o;
}

// Unlike a hint, the page is left active; the caller has to hide it or its parent.
engine::GameObject& BuildTutorialPage(engine::Engine& engine, const std::string& name, const TutorialPage& page,
                                      const ImageLook& dim, engine::GameObject& parent) {
    engine::GameObject& o =
        BuildImage(engine, name, dim, {kReferenceWidth / 2, kReferenceHeight / 2}, &parent).gameObject();
    BuildText(engine, kPageTitleName, page.title, kPageTitleLook, kPageTitlePosition, &o);
    BuildText(engine, kPageTextName, page.text, kPageTextLook, kPageTextPosition, &o);
    return o;
}

// The hints lie on top of each other on a single card, and the messages share one place too. That
// works because the root ends up hidden and each text has its own element.
std::vector<ShownText> BuildShownTexts(engine::Engine& engine, const LevelData& data) {
    std::vector<ShownText> shown;
    engine::GameObject& root = engine.CreateObject("LevelTexts");
    engine::GameObject& card = BuildHintCard(engine, root);
    for (std::size_t i = 0; i < data.hints.size(); ++i) {
        engine::GameObject& hint = BuildHint(engine, data.hints[i], card);
        // An untitled hint still has a title element, but no text to report for it.
        if (!data.hints[i].title.empty()) shown.push_back({At("hints", i, "title"), Child(hint, kHintTitleName)});
        shown.push_back({At("hints", i, "text"), Child(hint, kHintTextName)});
    }
    for (std::size_t i = 0; i < data.checkpoints.size(); ++i) {
        const std::optional<std::string>& message = data.checkpoints[i].message;
        // A skipped checkpoint still counts in `i`, so the field names match the places in the
        // file.
        if (!message || message->empty()) continue;
        engine::Text& text = BuildMessage(engine, &root);
        text.text = *message;
        shown.push_back({At("checkpoints", i, "message"), engine::Ref<engine::Text>(&text)});
    }
    root.SetActive(false);
    return shown;
}

std::vector<ShownText> BuildShownTexts(engine::Engine& engine, const FixedLevelData& data) {
    std::vector<ShownText> shown;
    engine::GameObject& root = engine.CreateObject("LevelTexts");
    for (std::size_t i = 0; i < data.tutorial.size(); ++i) {
        // Page names count from 1 and field names from 0: "TutorialPage1" shows
        // "tutorial[0].title".
        engine::GameObject& page =
            BuildTutorialPage(engine, "TutorialPage" + std::to_string(i + 1), data.tutorial[i], kCheckDimLook, root);
        shown.push_back({At("tutorial", i, "title"), Child(page, kPageTitleName)});
        shown.push_back({At("tutorial", i, "text"), Child(page, kPageTextName)});
    }
    root.SetActive(false);
    return shown;
}

}  // namespace scenes::level
