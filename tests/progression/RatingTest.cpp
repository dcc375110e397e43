/*
 * Covers the rating question from the decision to ask, through the pop-up and its answers, to the
 * star panel in the menu. The decision rests on the scene, the stored "oldDateTime" and the clock,
 * so each case sets the clock and the store first and then opens the scene, which runs the check.
 * The pop-up shares one canvas between several questions, and its tests look at which buttons and
 * texts each leaves visible. The star panel is tested through its sprites and animations. Service
 * calls are read from the log.
 */
#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "progression/PopUpManager.h"
#include "progression/Rating1.h"
#include "progression/RatingManager.h"
#include "tests/progression/ShellTestKit.h"

namespace {

using shelltest::kDay;
using shelltest::kHour;
using shelltest::kMidnight;
using shelltest::ShellGame;

constexpr double kMinute = 60;

// Cuts the clock down to whole seconds, the form in which the moment is stored. Converting the
// double directly would add a decimal part, and such a text counts as unreadable.
std::string Seconds(double calendar) { return std::to_string(static_cast<long long>(calendar)); }

bool QuestionShown(ShellGame& game) {
    PopUpManager* popUp = PopUpManager::instance.Get();
    // An active canvas is not enough, since the quit and plain pop-ups use it too; the Never
    // button belongs to the rating question alone. The null test comes first because a scene may
    // have no pop-up manager.
    return popUp != nullptr && popUp->popUpCanvas->activeSelf() && game.Shown("RateNeverButton");
}

// One start of a scene: what was stored, what the clock says, and whether the question appears and
// the stored moment is replaced. The last two are separate because a first check renews the moment
// without asking.
struct CheckCase {
    const char* name;
    const char* scene;
    std::optional<std::string> old;  // the stored "oldDateTime"; none: absent
    double now;
    bool shown;
    bool renewed;  // "oldDateTime" holds now afterwards (and was flushed)
    friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
};

class RatingCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(RatingCheckTest, AsksOnTheResultScreensAndOnceTheMenuHasSeenTwentyFourHourMarks) {
    const CheckCase& c = GetParam();
    ShellGame game(c.now);
    // An absent key and an empty text are different cases, so nothing is stored when the case has
    // no value.
    if (c.old) game.engine.store().SetString("oldDateTime", *c.old);
    game.Open(c.scene);

    EXPECT_EQ(QuestionShown(game), c.shown);
    // The three outcomes are the new moment, the old text left exactly as it was, or still no key.
    const std::string expected = c.renewed ? Seconds(c.now) : c.old.value_or("<absent>");
    // The "<absent>" mark keeps a missing key apart from a stored empty text, which GetString
    // alone might not show.
    EXPECT_EQ(game.engine.store().HasKey("oldDateTime") ? game.engine.store().GetString("oldDateTime") : "<absent>",
              expected);
    // Renewing costs one save; a check that ends without renewing must not save at all.
    EXPECT_EQ(game.engine.store().SaveCount(), c.renewed ? 1 : 0);
    EXPECT_EQ(game.Errors(), 0u);
}

const double k1059 = kMidnight + 10 * kHour + 59 * kMinute;
const double k1000 = kMidnight + 10 * kHour;

// The menu compares whole hours since the epoch. From 10:59 to 10:00 the next day the hour goes
// from 10 to 34, a difference of 24, so it asks; from 10:00 to 09:59 it goes from 10 to 33, only
// 23. With the moment 30 days ahead and the clock one day on, the difference is -696 hours. The
// largest 64-bit number still reads as a moment, and one more does not. The result scenes ask
// without any waiting time once a readable moment is stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, RatingCheckTest,
    ::testing::Values(
        // The very first check on a device only remembers the moment, on any scene.
        CheckCase{"FirstMenu", "MainMenu", std::nullopt, k1000, false, true},
        CheckCase{"FirstLevelComplete", "LevelComplete", std::nullopt, k1000, false, true},
        // Whole hours: 10:59 to 10:00 the next day is only 23 h 1 min, but the 24th hour mark.
        CheckCase{"Menu1059To1000NextDay", "MainMenu", Seconds(k1059), k1000 + kDay, true, true},
        CheckCase{"Menu1000To0959NextDay", "MainMenu", Seconds(k1000), k1000 + kDay - kMinute, false, false},
        CheckCase{"Menu1000To1000NextDay", "MainMenu", Seconds(k1000), k1000 + kDay, true, true},
        CheckCase{"LevelCompleteAtOnce", "LevelComplete", Seconds(k1000), k1000, true, true},
        CheckCase{"LevelFailedAtOnce", "LevelFailed", Seconds(k1000), k1000, true, true},
        // Values that are not a whole number stop the check everywhere: no question, nothing written.
        CheckCase{"EmptyText", "LevelComplete", std::string(""), k1000, false, false},
        CheckCase{"Word", "MainMenu", std::string("yesterday"), k1000 + kDay, false, false},
        CheckCase{"TrailingText", "LevelFailed", Seconds(k1000) + "s", k1000, false, false},
        CheckCase{"Spaces", "LevelFailed", " " + Seconds(k1000), k1000, false, false},
        CheckCase{"Fraction", "MainMenu", Seconds(k1000) + ".5", k1000 + kDay, false, false},
        CheckCase{"PastSixtyFourBits", "LevelComplete", std::string("9223372036854775808"), k1000, false, false},
        // A moment in the future (the clock was wrong when it was written) keeps the menu quiet
        // until its hour count has been passed by 24; the next result screen puts now back.
        CheckCase{"FutureMenu", "MainMenu", Seconds(k1000 + 30 * kDay), k1000 + kDay, false, false},
        CheckCase{"FutureLevelFailed", "LevelFailed", Seconds(k1000 + 30 * kDay), k1000, true, true},
        CheckCase{"Largest", "MainMenu", std::string("9223372036854775807"), k1000, false, false},
        CheckCase{"NegativeMenu", "MainMenu", std::string("-3600"), k1000, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RatingManagerTest, NeverRateSilencesEverySceneAndRenewsNothing) {
    for (const char* scene : {"MainMenu", "LevelComplete", "LevelFailed"}) {
        // Forty days make the question due on all three scenes, so its absence can come only from
        // NeverRate.
        ShellGame game(k1000 + 40 * kDay);
        game.engine.store().SetInt("NeverRate", 1);
        game.engine.store().SetString("oldDateTime", Seconds(k1000));
        game.Open(scene);
        EXPECT_FALSE(QuestionShown(game)) << scene;
        EXPECT_EQ(game.engine.store().GetString("oldDateTime"), Seconds(k1000)) << scene;
        EXPECT_EQ(game.engine.store().SaveCount(), 0) << scene;
    }
}

// Each result scene renews the stored moment, which is also what keeps the menu quiet afterwards:
// its 24 hours start again from the last question.
TEST(RatingManagerTest, AResultSceneAsksOnEveryVisitAndTheMenuRightAfterDoesNot) {
    ShellGame game(k1000);
    game.engine.store().SetString("oldDateTime", Seconds(k1000));
    game.Open("LevelComplete");
    for (int visit = 1; visit <= 3; ++visit) {
        EXPECT_TRUE(QuestionShown(game)) << "visit " << visit;
        game.Click("RateLaterButton");
        EXPECT_FALSE(QuestionShown(game));
        // One second passes per visit, so each renewal stores a different number and the last one
        // can be told from the first.
        game.Step(gametest::kFramesPerSecond);
        // Odd visits lead to LevelFailed and even ones to LevelComplete, so both scenes are
        // entered again.
        game.Reopen(visit % 2 ? "LevelFailed" : "LevelComplete");
    }
    // Four questions for three rounds: one from the first opening and one from each of the three
    // reopenings.
    EXPECT_EQ(game.engine.log().Count("PopUpManager: pop-up shown: \"RATE THIS GAME\""), 4u);
    // Three seconds have passed by the last reopening. The stored text has moved with them, so the
    // moment is renewed at each question and not just at the first.
    EXPECT_EQ(game.engine.store().GetString("oldDateTime"), Seconds(k1000 + 3));
    game.Click("RateLaterButton");
    game.Reopen("MainMenu");
    EXPECT_FALSE(QuestionShown(game));
}

// The stored moment must stay as it is when no question could be shown; renewing it would use up
// the waiting time for nothing.
TEST(RatingManagerTest, WithoutThePopupCanvasNothingIsShownOrRenewed) {
    ShellGame game(k1000);
    game.engine.store().SetString("oldDateTime", Seconds(k1000 - kDay));
    // Opened with false, the scene lacks the pop-up canvas, which the warning below names.
    game.Open("LevelComplete", false);
    EXPECT_EQ(game.engine.store().GetString("oldDateTime"), Seconds(k1000 - kDay));
    EXPECT_TRUE(game.engine.log().Contains(engine::LogLevel::Warning, "no \"PopupCanvas\""));
}

// ---- The pop-up ----

struct FillingCase {
    const char* name;
    // A member pointer, so the same test body can run each of the methods that set up the pop-up.
    void (PopUpManager::*fill)();
    std::vector<std::string> shown;  // of the six buttons
    const char* heading;             // null: the one set before stays
    // Null has the same meaning as for the heading: the filling does not touch this text.
    const char* message;
    friend void PrintTo(const FillingCase& c, std::ostream* os) { *os << c.name; }
};

class PopUpFillingTest : public ::testing::TestWithParam<FillingCase> {};

TEST_P(PopUpFillingTest, ShowsItsButtonsOnlyAndItsTexts) {
    const FillingCase& c = GetParam();
    ShellGame game;
    game.Open("SelectLevel");
    PopUpManager* popUp = PopUpManager::instance.Get();
    ASSERT_NE(popUp, nullptr);
    // Running both first leaves buttons of each kind behind for the filling under test to hide.
    // The rating question comes second, so its texts are the ones that stay when a filling sets
    // none.
    popUp->displayApplicationQuitPopup();
    popUp->showRatingPopup();  // every button has been shown by one of the two
    (popUp->*c.fill)();

    for (const char* button :
         {"PopupOKButton", "QuitYesButton", "QuitNoButton", "RateYesButton", "RateLaterButton", "RateNeverButton"}) {
        // All six buttons are checked, so one left over from an earlier filling fails just as a
        // missing one does.
        const bool expected = std::find(c.shown.begin(), c.shown.end(), button) != c.shown.end();
        EXPECT_EQ(game.Shown(button), expected) << button;
    }
    // The plain pop-up has no heading of its own, so the text from the rating question called just
    // before must still be there.
    EXPECT_EQ(popUp->popUpHeadingText->text, c.heading ? c.heading : "RATE THIS GAME");
    EXPECT_EQ(popUp->popUpMessageText->text,
              c.message ? c.message : "How do you like this game? Help others by rating it on the AppStore");
    EXPECT_TRUE(game.Shown("PopupPanel"));
}

INSTANTIATE_TEST_SUITE_P(
    Fillings, PopUpFillingTest,
    ::testing::Values(FillingCase{"Rating",
                                  &PopUpManager::showRatingPopup,
                                  {"RateYesButton", "RateLaterButton", "RateNeverButton"},
                                  "RATE THIS GAME",
                                  "How do you like this game? Help others by rating it on the AppStore"},
                      FillingCase{"Quit",
                                  &PopUpManager::displayApplicationQuitPopup,
                                  {"QuitYesButton", "QuitNoButton"},
                                  "Alert",
                                  "Are you sure you want to quit this game?"},
                      FillingCase{"Plain", &PopUpManager::DisplayPopUp, {"PopupOKButton"}, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Each answer gets a game of its own, because a click closes the pop-up, and a stored NeverRate or
// a quit request would carry over into the next case.
TEST(PopUpManagerTest, AnswersToTheRatingQuestion) {
    {  // never: remembered for good, at once
        ShellGame game;
        game.Open("SelectLevel");
        PopUpManager::instance->showRatingPopup();
        game.Click("RateNeverButton");
        EXPECT_EQ(game.engine.store().GetInt("NeverRate"), 1);
        // The save happens with the click, so the answer does not depend on a later save.
        EXPECT_EQ(game.engine.store().SaveCount(), 1);
        EXPECT_FALSE(game.Shown("PopupPanel"));
    }
    // Without an ad manager the click is logged as skipped, yet the pop-up closes in the same way.
    for (const bool withAds : {true, false}) {  // yes: the store page through the ad manager
        ShellGame game;
        if (withAds) game.PlaceAds();
        game.Open("SelectLevel");
        PopUpManager::instance->showRatingPopup();
        game.Click("RateYesButton");
        EXPECT_EQ(game.ServiceCalls(),
                  (std::vector<std::string>{withAds ? "AdsInappManager: RateUs"
                                                    : "PopUpManager: no ad manager; RateUs skipped"}));
        EXPECT_FALSE(game.Shown("PopupPanel"));
        // Yes is not remembered as Never, so the question may come again.
        EXPECT_FALSE(game.engine.store().HasKey("NeverRate"));
    }
    {  // the quit confirmation's yes
        ShellGame game;
        game.Open("SelectLevel");
        PopUpManager::instance->displayApplicationQuitPopup();
        game.Click("QuitYesButton");
        EXPECT_TRUE(game.engine.app().quitRequested());
    }
}

// ---- The star panel ----

struct StarGame : ShellGame {
    StarGame() {
        Open("MainMenu");
        // Taken after the menu has opened, because the panel's component comes with that scene.
        rating = Rating1::instance.Get();
        Click("RateUsButton");
    }
    std::vector<std::string> Sprites() const {
        std::vector<std::string> sprites;
        // Goes through the stars in their order in the panel, so the list reads from left to right
        // as star 1 to star 5 and can be compared as a whole.
        for (const auto& star : rating->Stars) sprites.push_back(star->GetComponent<engine::Image>()->sprite);
        return sprites;
    }
    engine::Animation* PanelAnimation() const { return rating->rateUs->GetComponent<engine::Animation>(); }
    engine::Animation* ButtonAnimation() const { return rating->rateUsButton->GetComponent<engine::Animation>(); }
    Rating1* rating = nullptr;
};

using Sprites = std::vector<std::string>;
// The look before any choice: the first two stars filled and the last three with a white sprite.
// That sprite is not the empty one, which appears only after a choice.
const Sprites kResting{"star_filled", "star_filled", "star_white", "star_white", "star_white"};

TEST(Rating1Test, StarsFillUpToTheChoiceAndClosingBringsBackTheRestingLook) {
    StarGame game;
    ASSERT_NE(game.rating, nullptr);
    ASSERT_TRUE(game.Shown("RateUsPanel"));
    EXPECT_EQ(game.Sprites(), kResting);
    EXPECT_TRUE(game.PanelAnimation()->enabled());

    for (int star = 0; star < 5; ++star) {
        game.Click("Star" + std::to_string(star + 1));
        // Starts from five empty stars and fills up to the chosen one: star 2 gives two filled and
        // three empty.
        Sprites expected(5, "star_empty");
        for (int i = 0; i <= star; ++i) expected[static_cast<std::size_t>(i)] = "star_filled";
        EXPECT_EQ(game.Sprites(), expected) << "star " << star + 1;
        // The last three stars are the ones that rest on the white sprite, so their colour is
        // checked to be plain white after a choice.
        for (int i = 2; i < 5; ++i)
            EXPECT_EQ(game.rating->Stars[static_cast<std::size_t>(i)]->GetComponent<engine::Image>()->color,
                      engine::Color::White());
        // Choosing stops the panel's animation and starts the one on the rate button.
        EXPECT_FALSE(game.PanelAnimation()->enabled());
        EXPECT_TRUE(game.ButtonAnimation()->IsPlaying(Rating1::kButtonClip));
    }
    // Valid choices run from 0 to 4. Numbers just outside on both sides are ignored, so the five
    // filled stars from the last round stay.
    game.rating->StarSelected(5);
    game.rating->StarSelected(-1);
    EXPECT_EQ(game.Sprites(), Sprites(5, "star_filled"));

    // Closing undoes the choice: the resting sprites return and the panel's animation is enabled
    // again for the next opening.
    game.Click("StarCloseButton");
    EXPECT_FALSE(game.Shown("RateUsPanel"));
    EXPECT_EQ(game.Sprites(), kResting);
    EXPECT_TRUE(game.PanelAnimation()->enabled());
}

TEST(Rating1Test, RateClosesThePanelAndOpensTheStorePage) {
    StarGame game;
    game.Click("Star3");
    EXPECT_EQ(game.Sprites(), (Sprites{"star_filled", "star_filled", "star_filled", "star_empty", "star_empty"}));
    // The ad manager is placed when the panel is already open, so the call below shows that it is
    // looked up at the click and not remembered from the start.
    game.PlaceAds();
    const std::size_t from = game.LogSize();
    game.Click("StarRateButton");
    EXPECT_EQ(game.ServiceCalls(from), (std::vector<std::string>{"AdsInappManager: RateUs"}));
    EXPECT_FALSE(game.Shown("RateUsPanel"));
    // Rating resets the stars just as closing does, so the next opening does not show the old
    // choice.
    EXPECT_EQ(game.Sprites(), kResting);
}

}  // namespace
