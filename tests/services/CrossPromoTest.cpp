/*
 * Runs the cross promotion inside a real engine, frame by frame, and checks when it fetches its
 * picture, how long it waits before asking again and when the icon is on screen. Each test builds
 * a PromoGame, writes the picture and target links to the store, places the component and steps.
 * Links have to be stored before the step or the GetStoreLink() call that reads them. Answers come
 * from file: links, a loopback server or a port that refuses connections. Retry delays are worked
 * out from the game times of log lines, so these tests depend on the exact log texts.
 */
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Background.h"
#include "engine/Engine.h"
#include "engine/UI.h"
#include "platform/WebRequest.h"
#include "services/CrossPromo.h"
#include "tests/progression/GameTestKit.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr const char* kGame = "https://play.example.com/store/apps/details?id=com.example.other";
// A step of exactly representable length, so game times add up exactly.
constexpr double kStep = 0.125;

// Write callback for the PNG encoder, with the target string passed as its context. It appends
// because the encoder may hand over its output in several pieces.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// The promotion with its button and icon (both hidden, as a scene starts them), pictures in a
// folder of its own, and the loopback server for answers a file cannot give.
struct PromoGame : gametest::Game {
    // The Button and Animator have to be on the object, since Press() and Animating() dereference
    // them without a check. Both objects start inactive, so a later true from IconShown() means
    // something activated them.
    PromoGame() {
        button = &engine.CreateObject("CrossPromoButton");
        button->AddComponent<engine::Button>();
        button->AddComponent<engine::Animator>();
        button->SetActive(false);
        icon = &engine.CreateObject("CrossPromoIcon");
        image = &icon->AddComponent<engine::Image>();
        icon->SetActive(false);
    }

    // Only writes the two store keys. A promotion that is already running takes no notice until
    // its next GetStoreLink(). The tests pass "NAN" for a link that is not set.
    void Links(const std::string& picture, const std::string& target) {
        engine.store().SetString("cross_promo_game_image", picture);
        engine.store().SetString("cross_promo_game_id", target);
    }
    // Fills in the scene references before the first step, because the component starts and asks
    // for its picture in that step. With `withIcon` false, cpIcon stays unset.
    CrossPromo& Place(bool withIcon = true) {
        engine::GameObject& holder = engine.CreateObject("CrossPromo");
        CrossPromo& p = holder.AddComponent<CrossPromo>();
        p.CrossPromoGO = button;
        if (withIcon) p.cpIcon = image;
        promo = &p;
        return p;
    }
    // A PNG file of the given size, as a file: link.
    std::string Picture(const std::string& name, int w, int h) const {
        // Four bytes a pixel, all of value 200: an 8 x 8 picture takes 256 bytes in rows of 32.
        // The cast comes first so that the whole product is computed as size_t.
        std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4, 200);
        std::string png;
        stbi_write_png_to_func(&Append, &png, w, h, 4, rgba.data(), w * 4);
        return File(name, png);
    }
    std::string File(const std::string& name, const std::string& bytes) const {
        const auto path = folder.path() / name;
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before its link is handed out.
        std::ofstream(path, std::ios::binary) << bytes;
        return "file://" + path.string();
    }
    // Steps `seconds`, each download answered before the next frame.
    void Run(double seconds) {
        // 13 seconds make 104 frames of 0.125 s; a remainder shorter than a step is dropped.
        // Waiting for the background work before each tick keeps the real duration of a download
        // out of the game time.
        for (int k = 0; k < static_cast<int>(seconds / kStep); ++k) {
            engine.background().WaitIdle();
            engine.Tick(kStep);
        }
    }

    bool IconShown() const { return button->activeSelf() && icon->activeSelf(); }
    bool Animating() const { return button->GetComponent<engine::Animator>()->GetBool("Animate"); }
    engine::Button& Press() const { return *button->GetComponent<engine::Button>(); }
    // The size of the picture on the icon, or 0 x 0.
    std::pair<int, int> IconPicture() const {
        // Either pointer may be null before the first picture arrives, and 0 x 0 stands for that.
        if (!image->picture || !image->picture->texture) return {0, 0};
        return {image->picture->texture->width, image->picture->texture->height};
    }
    // Lines that read exactly `text`.
    std::size_t Lines(const std::string& text) {
        // Compares the whole line, where the log's own Contains() looks for a part. This keeps the
        // promotion's "Success" apart from the download facility's longer line that ends in the
        // same word.
        std::size_t n = 0;
        for (const auto& e : engine.log().Entries()) n += e.text == text ? 1 : 0;
        return n;
    }
    // Game time from each line containing `after` to the next "CrossPromo: GetStoreLink".
    std::vector<double> RetryDelays(const std::string& after) {
        // A matching line with no later GetStoreLink adds nothing, so the result can be one
        // shorter than the number of matches: four "Success" lines in a 13 second run give three
        // delays.
        std::vector<double> delays;
        const auto entries = engine.log().Entries();
        for (std::size_t k = 0; k < entries.size(); ++k) {
            if (entries[k].text != after) continue;
            for (std::size_t n = k + 1; n < entries.size(); ++n)
                if (entries[n].text == "CrossPromo: GetStoreLink") {
                    delays.push_back(entries[n].gameTime - entries[k].gameTime);
                    break;
                }
        }
        return delays;
    }

    // Holds the files behind the links of this game, so those links are good only while the
    // PromoGame lives.
    testsupport::TempFolder folder;
    // These pointers own nothing; the engine creates the objects behind them. `promo` is null
    // until Place() and must not be used once its object is destroyed.
    engine::GameObject* button = nullptr;
    engine::GameObject* icon = nullptr;
    engine::Image* image = nullptr;
    CrossPromo* promo = nullptr;
};

TEST(CrossPromoTest, WithBothLinksNanNothingIsFetchedOrScheduledAndShowOnlyRecordsTheWish) {
    PromoGame game;
    game.Links("NAN", "NAN");
    CrossPromo& promo = game.Place();
    game.Run(10);
    // One line after 80 frames means the links were read at the start and no timer read them
    // again.
    EXPECT_EQ(game.Lines("CrossPromo: GetStoreLink"), 1u);
    EXPECT_FALSE(game.engine.log().Contains("WebRequests: GET"));
    EXPECT_FALSE(promo.IsInvoking());
    EXPECT_EQ(game.engine.background().PendingCount(), 0u);

    // With no picture to show, the call only sets the flag. The button, the icon and the animation
    // stay as they were.
    promo.ShowCrossPromotionIcon();
    EXPECT_TRUE(promo.IsCrossPromoShow);
    EXPECT_FALSE(game.IconShown());
    EXPECT_FALSE(game.Animating());
    EXPECT_EQ(game.Errors(), 0u);
}

TEST(CrossPromoTest, WithoutATargetThePictureIsFetchedAgainEveryFourSecondsAndNeverShown) {
    PromoGame game;
    game.Links(game.Picture("icon.png", 8, 8), "NAN");
    CrossPromo& promo = game.Place();
    game.Run(13);
    EXPECT_EQ(game.RetryDelays("Success"), (std::vector<double>{4, 4, 4}));
    EXPECT_EQ(game.Lines("Success"), 4u);
    // The fetches fall about 0, 4, 8 and 12 seconds into the run. The gaps do not grow and the
    // multiplier still reads 2, so a success does not feed the back-off.
    EXPECT_EQ(promo.LinkRefreshMultiplier, 2);
    // The decoded texture is kept, yet the picture does not count as ready while there is no
    // target, and so the show below has no effect.
    EXPECT_NE(promo.internetImage, nullptr);
    EXPECT_FALSE(promo.ImageIsDownload);
    promo.ShowCrossPromotionIcon();
    EXPECT_FALSE(game.IconShown());
    EXPECT_EQ(game.IconPicture(), (std::pair<int, int>{0, 0}));
}

// The same loop against a web host that names its versions: after the first download every
// read is a 304, and the picture on the icon stays the one decoded first.
TEST(CrossPromoTest, WithoutATargetEachFetchOfAnUnchangedPictureIsA304ThatKeepsThePicture) {
    testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    std::vector<unsigned char> rgba(8 * 8 * 4, 200);
    std::string png;
    stbi_write_png_to_func(&Append, &png, 8, 8, 4, rgba.data(), 8 * 4);
    // The last field is the entity tag, with the quotes that HTTP makes part of it. A later
    // request that names this tag can be answered 304 without a body.
    server.Route("/icon.png", testsupport::LoopbackHttpServer::Reply{200, {}, png, "\"icon-1\""});
    PromoGame game;
    game.Links(server.Url("/icon.png"), "NAN");
    CrossPromo& promo = game.Place();
    // One second is enough for the first download and ends well before the repeat at 4 seconds, so
    // the pointers taken next belong to the first decoded picture.
    game.Run(1);
    const auto texture = promo.internetImage;
    const auto sprite = promo.CPSprite;
    ASSERT_NE(texture, nullptr);
    game.Run(12.5);
    EXPECT_EQ(game.RetryDelays("Success"), (std::vector<double>{4, 4, 4}));
    // These compare pointers, not contents: a 304 must leave the same texture and sprite objects
    // in place, where a second decode would make new ones.
    EXPECT_EQ(promo.internetImage, texture);
    EXPECT_EQ(promo.CPSprite, sprite);
    std::vector<int> statuses;
    for (const auto& r : server.Requests()) statuses.push_back(r.status);
    EXPECT_EQ(statuses, (std::vector<int>{200, 304, 304, 304}));
}

// The picture is kept on disk beside its tag: the next launch asks by the tag, the host answers
// 304, and the kept picture goes on the icon. A damaged copy is one warning and a full download,
// which is kept again.
TEST(CrossPromoTest, ThePictureKeptOnDiskMakesTheNextLaunchA304AndADamagedCopyADownload) {
    testsupport::LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    std::vector<unsigned char> rgba(8 * 6 * 4, 120);
    std::string png;
    stbi_write_png_to_func(&Append, &png, 8, 6, 4, rgba.data(), 8 * 4);
    server.Route("/icon.png", testsupport::LoopbackHttpServer::Reply{200, {}, png, "\"icon-1\""});
    // Shared by all the launches below, unlike the folder inside each PromoGame, which goes away
    // with its game. The kept picture is what one launch hands to the next.
    testsupport::TempFolder data("kept-picture");
    const auto kept = data.path() / platform::WebRequests::kKeptPictureFileName;
    // Each call is a fresh engine with its store opened on the shared folder. One second covers
    // the single request and its answer, and with a target set a success schedules no other.
    auto launch = [&] {
        auto game = std::make_unique<PromoGame>();
        game->engine.store().Open(data.path());
        game->Links(server.Url("/icon.png"), kGame);
        game->Place();
        game->Run(1);
        return game;
    };
    auto read = [&] {
        std::ifstream in(kept, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    // The returned game is destroyed at the end of this statement, so the first launch is over
    // before its kept file is read.
    EXPECT_EQ(launch()->IconPicture(), (std::pair{8, 6}));
    ASSERT_EQ(server.Requests().size(), 1u);
    const std::string good = read();
    ASSERT_FALSE(good.empty());

    // The kept file is one head line followed by the picture bytes; this takes the line with its
    // newline. The cases build on it: "not a picture" keeps the head and the right length, so it
    // passes the size check and fails only at decoding, while "cut short" loses 10 bytes and fails
    // the size check.
    const std::string head = good.substr(0, good.find('\n') + 1);
    struct Case {
        const char* name;
        std::string content;
        int status;  // what the launch's request is answered
        const char* line;
    };
    const std::vector<Case> cases = {
        {"the kept copy", good, 304, "WebRequests: kept picture of "},
        {"cut short", good.substr(0, good.size() - 10), 200, "is damaged (its picture is not the size its head gives)"},
        {"longer than its head says", good + "x", 200, "is damaged (its picture is not the size its head gives)"},
        {"not a picture", head + std::string(png.size(), 'x'), 200, "is damaged ("},
        {"no head", "{\"url\": 3\n" + png, 200, "is damaged (its head is not a kept picture's)"},
        {"over the body cap",
         R"({"url": ")" + server.Url("/icon.png") + R"(", "etag": "\"icon-1\"", "bytes": 99999999999})" + "\n", 200,
         "is damaged (over the size cap)"},
        {"empty", "", 200, "is damaged (no head line)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(kept, std::ios::binary | std::ios::trunc) << c.content;
        // The one server collects requests over all the cases, so each case counts from here and
        // expects exactly one more.
        const std::size_t before = server.Requests().size();
        const auto game = launch();
        ASSERT_EQ(server.Requests().size(), before + 1);
        EXPECT_EQ(server.Requests().back().status, c.status);
        EXPECT_EQ(game->IconPicture(), (std::pair{8, 6}));
        EXPECT_TRUE(game->engine.log().Contains(c.line));
        // The damage is reported once for each damaged copy and not at all for the good one, whose
        // request is the only one answered 304.
        EXPECT_EQ(game->engine.log().Count("is damaged"), c.status == 200 ? 1u : 0u);
        EXPECT_EQ(read(), good) << "the copy is the picture as it came, named by its tag";
    }
}

TEST(CrossPromoTest, RepeatedFailuresBackOffToTwoHundredFiftySixSeconds) {
    struct Case {
        const char* name;
        bool refused;  // else the server answers 404
        const char* line;
        std::vector<double> delays;
    };
    // Connection errors wait four times longer after each failure, from 8 seconds, and protocol
    // errors twice as long, from 4. Both stop at 256: after 128, four times would be 512, but 256
    // is expected. The repeated last value shows that the wait stays there.
    const std::vector<Case> cases = {
        {"connection errors", true, "Connection Error!", {8, 32, 128, 256, 256}},
        {"protocol errors", false, "Protocol Error!", {4, 8, 16, 32, 64, 128, 256, 256}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LoopbackHttpServer server;
        testsupport::RefusedPort refused;
        ASSERT_TRUE(server.ok());
        PromoGame game;
        game.Links(c.refused ? refused.Url("/icon.png") : server.Url("/icon.png"), kGame);
        game.Place();
        double total = 0;
        for (double d : c.delays) total += d;
        // The connection case adds up to 8 + 32 + 128 + 256 + 256 = 680 seconds and so runs for
        // 685. The spare seconds leave room for the frames between a request and its answer and
        // for the last retry to be logged.
        game.Run(total + 5);
        std::vector<double> delays = game.RetryDelays(c.line);
        // Has to come before the resize, which would fill a list that is too short with zeros.
        // Further delays beyond the expected ones are cut off.
        ASSERT_GE(delays.size(), c.delays.size());
        delays.resize(c.delays.size());
        EXPECT_EQ(delays, c.delays);
        for (const auto& e : game.engine.log().Entries()) {
            if (e.text == c.line) {
                EXPECT_EQ(e.level, engine::LogLevel::Error);
            }
        }
    }
}

TEST(CrossPromoTest, AWishMadeBeforeThePictureArrivesShowsTheIconOnArrival) {
    PromoGame game;
    game.Links(game.Picture("first.png", 8, 8), kGame);
    CrossPromo& promo = game.Place();
    game.Step();  // starts, asks for the picture
    promo.ShowCrossPromotionIcon();
    EXPECT_FALSE(game.IconShown());
    game.Step();  // the picture arrives
    EXPECT_TRUE(game.IconShown());
    EXPECT_TRUE(game.Animating());
    EXPECT_TRUE(promo.ImageIsDownload);
    EXPECT_EQ(game.IconPicture(), (std::pair<int, int>{8, 8}));
    ASSERT_NE(promo.CPSprite, nullptr);
    // The sprite wraps the downloaded texture itself, covers its full width and has its pivot in
    // the middle.
    EXPECT_EQ(promo.CPSprite->texture, promo.internetImage);
    EXPECT_EQ(promo.CPSprite->rect.width, 8);
    EXPECT_EQ(promo.CPSprite->pivot.x, 0.5f);
    // A success with a target schedules nothing more.
    EXPECT_FALSE(promo.IsInvoking());
    // A success is expected at error level, so the level alone does not tell a good download from
    // a failed one.
    EXPECT_TRUE(game.engine.log().Contains(engine::LogLevel::Error, "Success"));
}

TEST(CrossPromoTest, ARefreshHidesTheIconAndAShowDuringTheFetchUsesTheEarlierPicture) {
    PromoGame game;
    // The three pictures differ in size (8 x 8, 16 x 4, 5 x 6), so IconPicture() tells which of
    // them is on the icon.
    game.Links(game.Picture("first.png", 8, 8), kGame);
    CrossPromo& promo = game.Place();
    game.Step(2);
    promo.ShowCrossPromotionIcon();
    ASSERT_TRUE(game.IconShown());

    // Fresh remote values while the icon is on screen: it goes, and the wish with it.
    game.Links(game.Picture("second.png", 16, 4), kGame);
    promo.GetStoreLink();
    EXPECT_FALSE(game.IconShown());
    EXPECT_FALSE(promo.IsCrossPromoShow);
    // The second picture arrives and goes on the hidden icon. It stays hidden because the refresh
    // cleared the wish, and an arrival shows the icon only when a wish is standing.
    game.Step();
    EXPECT_FALSE(game.IconShown());
    EXPECT_EQ(game.IconPicture(), (std::pair<int, int>{16, 4}));

    // Asked for again while the next picture is on its way: the one we have shows at once.
    game.Links(game.Picture("third.png", 5, 6), kGame);
    promo.GetStoreLink();
    promo.ShowCrossPromotionIcon();
    EXPECT_TRUE(game.IconShown());
    EXPECT_EQ(game.IconPicture(), (std::pair<int, int>{16, 4}));
    game.Step();
    EXPECT_TRUE(game.IconShown());
    EXPECT_EQ(game.IconPicture(), (std::pair<int, int>{5, 6}));
}

TEST(CrossPromoTest, HideWithoutAnIconChangesNothing) {
    PromoGame game;
    game.Links("NAN", "NAN");
    CrossPromo& promo = game.Place(false);
    // Switched on by hand, so that a hide which touched the button would be seen.
    game.button->SetActive(true);
    promo.ShowCrossPromotionIcon();
    promo.HideCrossPromotionIcon();
    // Without an icon the hide has to leave before it clears the wish or switches off the button.
    EXPECT_TRUE(promo.IsCrossPromoShow);
    EXPECT_TRUE(game.button->activeSelf());
}

TEST(CrossPromoTest, APressOpensTheTargetThroughTheOneListenerLeftOnTheButton) {
    PromoGame game;
    game.Links(game.Picture("icon.png", 8, 8), kGame);
    int stray = 0;
    // Added before the promotion starts. A listener count of 1 and a `stray` of 0 at the end show
    // that a success replaces the listeners on the button instead of adding to them.
    game.Press().AddListener([&] { ++stray; });
    CrossPromo& promo = game.Place();
    game.Step(2);
    game.Links(game.Picture("icon.png", 8, 8), kGame);
    promo.GetStoreLink();
    game.Step();  // a second success wires the press again, not twice
    promo.ShowCrossPromotionIcon();
    ASSERT_TRUE(game.IconShown());
    EXPECT_EQ(game.Press().listenerCount(), 1u);
    EXPECT_TRUE(game.Press().Press());
    EXPECT_EQ(stray, 0);
    // The list holds one entry, so one press opens the target once even after two successful
    // downloads.
    EXPECT_EQ(game.engine.app().openedUrls(), std::vector<std::string>{kGame});
}

TEST(CrossPromoTest, AConnectionErrorKeepsTheReadyPictureButUnusableAnswersDropIt) {
    struct Case {
        const char* name;
        const char* line;
        bool stillReady;
    };
    const std::vector<Case> cases = {
        {"connection", "Connection Error!", true},
        {"data processing", "Data Processing Error!", false},
        {"protocol", "Protocol Error!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::LoopbackHttpServer server;
        testsupport::RefusedPort refused;
        ASSERT_TRUE(server.ok());
        PromoGame game;
        game.Links(game.Picture("icon.png", 8, 8), kGame);
        CrossPromo& promo = game.Place();
        game.Step(2);
        ASSERT_TRUE(promo.ImageIsDownload);

        // The kind of failure follows from the link. Nothing accepts connections on the refused
        // port, the page is read without trouble but is no picture, and the server has no route
        // for the path and answers 404.
        const std::string link = std::string(c.name) == "connection"        ? refused.Url("/icon.png")
                                 : std::string(c.name) == "data processing" ? game.File("page.html", "<html></html>")
                                                                            : server.Url("/icon.png");
        game.Links(link, kGame);
        promo.GetStoreLink();
        game.StepAnswered();
        EXPECT_TRUE(game.engine.log().Contains(engine::LogLevel::Error, c.line));
        EXPECT_EQ(promo.ImageIsDownload, c.stillReady);
        // The old picture stays on the icon in all three cases. What differs is ImageIsDownload,
        // and that decides whether the show below has any effect.
        EXPECT_EQ(game.IconPicture(), (std::pair<int, int>{8, 8}));
        promo.ShowCrossPromotionIcon();
        EXPECT_EQ(game.IconShown(), c.stillReady);
    }
}

TEST(CrossPromoTest, ALaterCopyGoesAtTheEndOfTheFrameWithoutFetching) {
    PromoGame game;
    game.Links("NAN", "NAN");
    CrossPromo& first = game.Place();
    game.Step();
    engine::GameObject& copyObject = game.engine.CreateObject("CrossPromo copy");
    copyObject.AddComponent<CrossPromo>();
    // Tells whether the object still exists without touching it, which a plain pointer could not
    // do after the copy is destroyed.
    const engine::ObjectRef copy = &copyObject;
    EXPECT_TRUE(copy.Alive());
    EXPECT_TRUE(CrossPromo::i.Is(&first));
    game.Step();
    EXPECT_FALSE(copy.Alive());
    EXPECT_TRUE(CrossPromo::i.Is(&first));
    EXPECT_TRUE(game.engine.log().Contains("CrossPromo: a later copy removed itself"));
    // The count covers both components, so this single line is the first one's and the copy read
    // no links.
    EXPECT_EQ(game.Lines("CrossPromo: GetStoreLink"), 1u);
}

TEST(CrossPromoTest, APromotionDestroyedMidDownloadHearsNothingOfIt) {
    PromoGame game;
    game.Links(game.Picture("icon.png", 8, 8), kGame);
    CrossPromo& promo = game.Place();
    game.Step();  // the download is under way
    game.engine.DestroyImmediate(&promo.gameObject());
    EXPECT_FALSE(CrossPromo::i);
    // The facility still finishes the download and logs it, but the result no longer reaches the
    // promotion: no line reading exactly "Success" appears and the icon stays without a picture.
    game.Step(2);
    EXPECT_TRUE(game.engine.log().Contains(": Success"));  // the facility's own line
    EXPECT_EQ(game.Lines("Success"), 0u);
    EXPECT_EQ(game.IconPicture(), (std::pair<int, int>{0, 0}));
}

}  // namespace
