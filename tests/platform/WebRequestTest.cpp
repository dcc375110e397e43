/*
 * Checks web requests from link to result: how an answer is sorted into a WebResult, what its
 * headers and body yield, and how pictures are decoded. Many tests call FetchBlocking and
 * DecodePicture directly on the test's thread, against a loopback server or files in a temporary
 * folder. The others go through the WebRequests service inside a stepped game, where a worker does
 * the request and a later frame runs the callback. There the number of frames stepped, the game's
 * clock and the server's own record of requests show when a request went out, when it ended and
 * whether it was needed at all.
 */
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Background.h"
#include "platform/WebRequest.h"
#include "tests/progression/GameTestKit.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"

namespace {

using platform::WebResult;
using testsupport::LoopbackHttpServer;

// Matches the write callback of stb_image_write, which may hand over one picture in several
// pieces; so it adds to the string in `context` and never replaces it.
void Append(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// Pixel (x, y) is (10x, 10y, 7, 255), so a decoded picture can be checked pixel by pixel.
std::vector<unsigned char> Pattern(int w, int h) {
    // Widened before multiplying, so the size is not worked out in int.
    std::vector<unsigned char> rgba(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &rgba[(static_cast<std::size_t>(y) * w + x) * 4];
            // Wraps past 255: x = 26 gives 260, stored as 4. That does no harm, as the expected
            // pixels come from this same function.
            p[0] = static_cast<unsigned char>(10 * x);
            p[1] = static_cast<unsigned char>(10 * y);
            p[2] = 7;
            p[3] = 255;
        }
    return rgba;
}

std::string Png(int w, int h) {
    std::string out;
    // The last argument is the length of a row in bytes. The pattern is a temporary that lives
    // until this statement ends, and the writer has called Append for everything by then.
    stbi_write_png_to_func(&Append, &out, w, h, 4, Pattern(w, h).data(), w * 4);
    return out;
}

std::string Jpeg(int w, int h) {
    std::string out;
    // Quality 90 is still lossy, and JPEG carries no alpha, so the pixels that come back are not
    // compared with the pattern.
    stbi_write_jpg_to_func(&Append, &out, w, h, 4, Pattern(w, h).data(), 90);
    return out;
}

std::string WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
}

// A response as a request would hand it over, with nothing from its headers.
platform::WebResponse Answer(WebResult result, long status, std::string error, std::string body) {
    platform::WebResponse r;
    r.result = result;
    r.status = status;
    r.error = std::move(error);
    r.body = std::move(body);
    return r;
}

platform::WebRequestSettings TestSettings() {
    platform::WebRequestSettings s;
    // Small enough that a test can exceed it quickly: 1024 * 1024 = 1048576 bytes, the number the
    // error text is expected to name.
    s.maxBodyBytes = 1024 * 1024;
    return s;
}

TEST(WebRequestTest, PngAndJpegArriveDecodedAtTheirSizeOverHttpAndFromFiles) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    testsupport::TempFolder folder;
    const std::string png = Png(12, 5);
    server.Route("/icon.png", 200, png);
    server.Route("/icon.jpg", 200, Jpeg(40, 30));
    const std::string file = WriteFile(folder.path() / "icon.png", png);

    struct Case {
        std::string link;
        int width, height;
        // False for JPEG, where only the size can be relied on after a lossy round trip.
        bool exactPixels;
    };
    // Both ways of writing a local link, with and without the two slashes, have to reach the same
    // file.
    const std::vector<Case> cases = {
        {server.Url("/icon.png"), 12, 5, true},
        {server.Url("/icon.jpg"), 40, 30, false},
        {"file://" + file, 12, 5, true},
        {"file:" + file, 12, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const auto settings = TestSettings();
        const platform::PictureResponse r =
            platform::DecodePicture(platform::FetchBlocking(c.link, settings), settings);
        // Stops here on failure, because the checks below read through the texture pointer.
        ASSERT_EQ(r.result, WebResult::Success) << r.error;
        ASSERT_NE(r.texture, nullptr);
        EXPECT_TRUE(r.error.empty());
        EXPECT_EQ(r.texture->width, c.width);
        EXPECT_EQ(r.texture->height, c.height);
        // Four bytes a pixel: 12 x 5 gives 240, 40 x 30 gives 4800. The JPEG too has to come out
        // with an alpha channel.
        ASSERT_EQ(r.texture->rgba.size(), static_cast<std::size_t>(c.width) * c.height * 4);
        if (c.exactPixels) {
            EXPECT_EQ(r.texture->rgba, Pattern(c.width, c.height));
        }
    }
}

TEST(WebRequestTest, HttpAnswersAreSortedIntoTheirKinds) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    testsupport::RefusedPort refused;
    server.Route("/broken", 500, "oops");

    // `status` is 0 where no usable status line was received. `why` is a part of the error text;
    // left empty it is found in any string, so the success case passes that check and is held to
    // an empty error by the last one.
    struct Case {
        std::string link;
        WebResult result;
        long status;
        std::string body;
        std::string why;
    };
    // The redirect rows stand on both sides of the limit of 3: three hops arrive, a fourth ends
    // with the last 302 as its status. A redirect from http to a file link is refused as well, or
    // a remote host could point the request at local files.
    const std::vector<Case> cases = {
        {server.Url("/missing"), WebResult::ProtocolError, 404, "", "HTTP 404"},
        {server.Url("/broken"), WebResult::ProtocolError, 500, "", "HTTP 500"},
        {refused.Url("/icon.png"), WebResult::ConnectionError, 0, "", "connect"},
        {server.Url("/garbage"), WebResult::ProtocolError, 0, "", "HTTP/0.9"},
        // Four times the cap, with no declared length: counted as it comes and cut off.
        {server.Url("/big/4194304"), WebResult::DataProcessingError, 200, "", "body over the 1048576-byte limit"},
        {server.Url("/huge-declared"), WebResult::DataProcessingError, 200, "", "declared size over"},
        {server.Url("/redirect/3"), WebResult::Success, 200, "arrived", ""},
        {server.Url("/redirect/4"), WebResult::ProtocolError, 302, "", "more than 3 redirects"},
        {server.Url("/redirect-to-file"), WebResult::ProtocolError, 302, "", "\"file\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const platform::WebResponse r = platform::FetchBlocking(c.link, TestSettings());
        EXPECT_EQ(r.result, c.result) << r.error;
        EXPECT_EQ(r.status, c.status);
        // Expected empty in each failing row, even for /broken, whose server did send "oops": an
        // error page must not be taken for content.
        EXPECT_EQ(r.body, c.body);
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
        // Holds in both directions: a success carries no error text, and a failure always has
        // some.
        EXPECT_EQ(r.error.empty(), c.result == WebResult::Success) << r.error;
    }
}

TEST(WebRequestTest, BadLinksAndMissingFilesAreConnectionErrorsThatSayWhy) {
    testsupport::TempFolder folder;
    const std::string missing = (folder.path() / "nothing-here.png").string();
    struct Case {
        std::string link;
        std::string why;
    };
    // Grouped by where the link fails: no usable scheme, no host, forbidden characters, then file
    // links whose path, host or escapes are wrong. %00 is refused because a zero byte would end
    // the path early for C file calls, leaving /etc/hostname.
    const std::vector<Case> cases = {
        {"", "empty link"},
        {"icon.png", "no scheme"},
        {"://127.0.0.1/icon.png", "no scheme"},
        {"ftp://127.0.0.1/icon.png", "unsupported scheme \"ftp\""},
        {"javascript:alert(1)", "unsupported scheme \"javascript\""},
        {"http://", "no host"},
        {"https:///icon.png", "no host"},
        {"http://127.0.0.1/an icon.png", "spaces or control characters"},
        {"http://127.0.0.1/\nicon.png", "spaces or control characters"},
        {"file://" + missing, "no such file"},
        {"file:" + missing, "no such file"},
        {"file://" + folder.path().string(), "not a regular file"},
        {"file://elsewhere/etc/hostname", "another host"},
        {"file:///tmp/%zz", "percent escape"},
        {"file:///etc/hostname%00.png", "percent escape"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        const platform::WebResponse r = platform::FetchBlocking(c.link, TestSettings());
        // The same kind for a malformed link as for a missing file, so a caller needs one branch
        // for "nothing was received" and reads the error for the reason.
        EXPECT_EQ(r.result, WebResult::ConnectionError);
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
        EXPECT_TRUE(r.body.empty());
    }
}

TEST(WebRequestTest, AFileOverTheCapIsRefusedAsUnusable) {
    testsupport::TempFolder folder;
    auto settings = TestSettings();
    settings.maxBodyBytes = 1000;
    // The cap is inclusive: 1000 bytes pass and 1001 do not.
    const std::string at = WriteFile(folder.path() / "at.bin", std::string(1000, 'a'));
    const std::string over = WriteFile(folder.path() / "over.bin", std::string(1001, 'a'));
    EXPECT_EQ(platform::FetchBlocking("file://" + at, settings).result, WebResult::Success);
    const platform::WebResponse r = platform::FetchBlocking("file://" + over, settings);
    EXPECT_EQ(r.result, WebResult::DataProcessingError);
    // Nothing of the file is handed over, not even the first 1000 bytes.
    EXPECT_TRUE(r.body.empty());
}

// Bodies that arrived fine but are no picture we can use.
TEST(WebRequestTest, OnlySoundPngAndJpegPicturesWithinTheSideLimitDecode) {
    const std::string png = Png(8, 8);
    const std::string wide = Png(4096, 16);
    std::string zeroWide = png;
    // A PNG starts with 8 signature bytes, then the chunk's 4-byte length and 4-byte type, so the
    // width fills bytes 16 to 19.
    for (int k = 16; k < 20; ++k) zeroWide[k] = 0;  // the IHDR width
    struct Case {
        const char* name;
        std::string body;
        std::string why;  // empty: decodes
    };
    // The GIF string is given its length, 10, because it contains zero bytes and would otherwise
    // end at the first. In the header-only row, 33 is the 8-byte signature plus a whole IHDR
    // chunk: 4 length, 4 type, 13 data and 4 checksum.
    const std::vector<Case> cases = {
        {"text", "<html>not a picture</html>", "not a PNG or JPEG"},
        {"empty", "", "empty body"},
        {"gif", std::string("GIF89a\x01\x00\x01\x00", 10), "not a PNG or JPEG"},
        {"png signature only", png.substr(0, 8), "broken picture"},
        {"png cut after its header", png.substr(0, 40), "broken picture"},
        {"jpeg cut short", Jpeg(32, 32).substr(0, 60), "broken picture"},
        {"png of no width", zeroWide, "broken picture"},
        // Only the header of a 4096-wide picture: refused by its size, never decoded (decoding
        // would have called it broken).
        {"4096 wide, header only", wide.substr(0, 33), "4096x16 is over the 2048-pixel side limit"},
        {"2048 wide is the limit", Png(2048, 1), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The empty braces are default settings, whose side limit is the 2048 named in the error.
        // No server is needed, as the response is made by hand.
        const platform::PictureResponse r = platform::DecodePicture(Answer(WebResult::Success, 200, "", c.body), {});
        // The HTTP status survives a failed decode: the transfer went well, only its content was
        // unusable.
        EXPECT_EQ(r.status, 200);
        if (c.why.empty()) {
            EXPECT_EQ(r.result, WebResult::Success) << r.error;
            EXPECT_NE(r.texture, nullptr);
            continue;
        }
        EXPECT_EQ(r.result, WebResult::DataProcessingError);
        EXPECT_EQ(r.texture, nullptr);
        EXPECT_NE(r.error.find(c.why), std::string::npos) << r.error;
    }
    // A failed request passes through as it was.
    const platform::PictureResponse failed =
        platform::DecodePicture(Answer(WebResult::ProtocolError, 404, "HTTP 404", "not found"), {});
    // The body "not found" is no picture either; keeping ProtocolError shows that the decoder
    // looks at the result before the body.
    EXPECT_EQ(failed.result, WebResult::ProtocolError);
    EXPECT_EQ(failed.status, 404);
    EXPECT_EQ(failed.error, "HTTP 404");
    EXPECT_EQ(failed.texture, nullptr);
}

TEST(WebRequestTest, ARaisedStopFlagEndsTheRequestAsUnanswered) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    // Raised before the request starts, so the outcome does not depend on timing.
    auto stop = std::make_shared<std::atomic<bool>>(true);
    const platform::WebResponse r = platform::FetchBlocking(server.Url("/big/4194304"), TestSettings(), stop);
    // Left to run, this body would go over the 1 MiB cap and end as DataProcessingError.
    // ConnectionError therefore shows that the flag ended it, not the cap.
    EXPECT_EQ(r.result, WebResult::ConnectionError);
    EXPECT_NE(r.error.find("stopped"), std::string::npos) << r.error;
}

TEST(WebRequestTest, SettingsApplyWhatIsValidAndRefuseTheRestWithALine) {
    engine::Log log;
    platform::WebRequestSettings s;
    // One good value among five bad entries: a wrong type, a negative time, a count out of range
    // and a key that does not exist, each of which needs its own warning, and a good fraction
    // where fractions are allowed.
    const auto json = nlohmann::json::parse(R"({
        "max_body_bytes": 1000,
        "max_picture_side": "big",
        "time_limit_seconds": -1,
        "connect_timeout_seconds": 2.5,
        "max_redirects": 21,
        "colour": "red"
    })");
    // False means that something was refused, not that nothing was applied: the good values below
    // are in `s` all the same.
    EXPECT_FALSE(platform::ApplyWebRequestSettings(json, s, log));
    EXPECT_EQ(s.maxBodyBytes, 1000u);
    // A refused value leaves the field as it was, here at its default.
    EXPECT_EQ(s.maxPictureSide, 2048);
    EXPECT_EQ(s.timeLimitSeconds, 15);
    EXPECT_EQ(s.connectTimeoutSeconds, 2.5);
    EXPECT_EQ(s.maxRedirects, 3);
    for (const char* key : {"\"max_picture_side\"", "\"time_limit_seconds\"", "\"max_redirects\"", "\"colour\""})
        EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, key)) << key;
    EXPECT_FALSE(log.Contains("\"max_body_bytes\""));

    // Whole numbers only where a count is meant; a flag is not a number.
    platform::WebRequestSettings t;
    EXPECT_FALSE(platform::ApplyWebRequestSettings(
        nlohmann::json::parse(R"({"max_redirects": 1.5, "max_picture_side": true, "max_body_bytes": 0})"), t, log));
    EXPECT_EQ(t.maxRedirects, 3);
    EXPECT_EQ(t.maxPictureSide, 2048);
    EXPECT_EQ(t.maxBodyBytes, platform::WebRequestSettings{}.maxBodyBytes);

    // The top level has to be an object; an array is refused as a whole.
    EXPECT_FALSE(platform::ApplyWebRequestSettings(nlohmann::json::parse("[1, 2]"), t, log));
    EXPECT_TRUE(platform::ApplyWebRequestSettings(
        nlohmann::json::parse(R"({"max_redirects": 0, "max_picture_side": 512, "time_limit_seconds": 30})"), t, log));
    // Zero is a valid redirect count, unlike a body limit of zero, which was refused above.
    EXPECT_EQ(t.maxRedirects, 0);
    EXPECT_EQ(t.maxPictureSide, 512);
    EXPECT_EQ(t.timeLimitSeconds, 30);
}

TEST(WebRequestTest, TheServiceCompletesOnTheMainLoopOnTheNextFrame) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    server.Route("/icon.png", 200, Png(3, 2));
    gametest::Game game;
    game.Step();
    auto& web = game.engine.services().Get<platform::WebRequests>();
    // The test steps the game itself, so its own thread is the main loop's.
    const auto mainThread = std::this_thread::get_id();

    std::optional<platform::PictureResponse> picture;
    std::optional<platform::WebResponse> text;
    std::thread::id pictureThread, textThread;
    long long pictureFrame = 0;
    // The callbacks write to locals of this test without a lock; that is sound because they run
    // inside Step on this same thread, which is checked below.
    web.GetPicture(server.Url("/icon.png"), [&](platform::PictureResponse r) {
        picture = std::move(r);
        pictureThread = std::this_thread::get_id();
        pictureFrame = game.engine.time().frameCount;
    });
    web.GetText(server.Url("/missing"), [&](platform::WebResponse r) {
        text = std::move(r);
        textThread = std::this_thread::get_id();
    });
    const long long started = game.engine.time().frameCount;
    // Finished on the worker, but only the next frame hands it over.
    game.engine.background().WaitIdle();
    // WaitIdle lets the worker finish but runs no callback, so a result here would mean that one
    // was called outside a frame.
    EXPECT_FALSE(picture.has_value());
    EXPECT_FALSE(text.has_value());
    game.Step();
    ASSERT_TRUE(picture.has_value());
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(pictureThread, mainThread);
    EXPECT_EQ(textThread, mainThread);
    // One Step was made since `started` was read, and the callback has to see that frame's number.
    EXPECT_EQ(pictureFrame, started + 1);
    EXPECT_EQ(picture->result, WebResult::Success);
    ASSERT_NE(picture->texture, nullptr);
    EXPECT_EQ(picture->texture->width, 3);
    // The 404 and the picture were under way together; one failing has no effect on the other.
    EXPECT_EQ(text->result, WebResult::ProtocolError);

    auto& log = game.engine.log();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "WebRequests: GET " + server.Url("/icon.png")));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Info, "WebRequests: " + server.Url("/icon.png") + ": Success (HTTP 200)"));
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Info, "WebRequests: " + server.Url("/missing") + ": ProtocolError (HTTP 404)"));

    // Links from outside stay one readable line in the log.
    web.GetText("http://127.0.0.1/\nfake line", nullptr);
    game.Step();
    // The line break from the link is written out as the four characters \x0a, so a link cannot
    // begin a log line of its own.
    EXPECT_TRUE(log.Contains("WebRequests: GET http://127.0.0.1/\\x0afake line"));
    EXPECT_EQ(log.Count("\nfake line"), 0u);
}

// A server that takes the connection and then never answers, or answers a byte a second: no
// frame waits for it, local work started beside it lands on the next frame as ever, and the
// request ends unanswered once its time limit has passed on the game's clock, on the same frame
// however slow the server is.
TEST(WebRequestTest, AStallingServerHoldsNoFrameAndTheGameClockEndsTheRequest) {
    using Mode = testsupport::StallingServer::Mode;
    // Each kind of stall is tried with both calls, since a picture request has a decoding step
    // that a text request lacks.
    struct Case {
        const char* name;
        Mode mode;
        bool picture;
    };
    const std::vector<Case> cases = {
        {"silent, text", Mode::Silent, false},
        {"silent, picture", Mode::Silent, true},
        {"trickling, text", Mode::Trickle, false},
        {"trickling, picture", Mode::Trickle, true},
    };
    testsupport::TempFolder folder{"stall"};
    const std::string local = "file://" + WriteFile(folder.path() / "local.txt", "here");
    // Also written out as "30 s" in the error text expected below; change the two together.
    constexpr double kLimit = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::StallingServer server(c.mode);
        ASSERT_TRUE(server.ok());
        // The game's clock runs free of the wall's: the limit is reached at once, not in 30 s.
        engine::EngineSettings free;
        free.paceOutsideWork = false;
        // Built after the server, so it is torn down first, while the server still exists.
        gametest::Game game(free);
        platform::WebRequestSettings settings;
        settings.timeLimitSeconds = kLimit;
        // The requests below go through this instance, which carries the 30 s limit.
        auto& web = game.engine.services().Emplace<platform::WebRequests>(game.engine, settings);
        game.Step();
        // The unscaled clock is the one the limit is measured on.
        const double startedAt = game.engine.time().unscaledTime;
        const long long startFrame = game.engine.time().frameCount;
        std::optional<WebResult> result;
        std::string error;
        bool texture = false;
        double endedAt = -1;
        if (c.picture) {
            web.GetPicture(server.Url("/icon.png"), [&](platform::PictureResponse r) {
                result = r.result;
                error = r.error;
                texture = r.texture != nullptr;
                endedAt = game.engine.time().unscaledTime;
            });
        } else {
            web.GetText(server.Url("/config.json"), [&](platform::WebResponse r) {
                result = r.result;
                error = r.error;
                endedAt = game.engine.time().unscaledTime;
            });
        }
        long long localFrame = 0;
        // Started in the same frame as the stalled request. If that one held up other work, this
        // callback would come later than the next frame.
        web.GetText(local, [&](const platform::WebResponse&) { localFrame = game.engine.time().frameCount; });
        // The game's clock runs far ahead of the wall's here: let the request reach the server
        // first, so that it is the server that holds it.
        while (server.connectionCount() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));

        int frames = 0;
        // Gives up after twice the limit, so a request that never ends fails the test instead of
        // hanging it.
        while (!result && frames < 2 * kLimit * gametest::kFramesPerSecond) {
            game.Step();
            ++frames;
        }
        EXPECT_EQ(localFrame, startFrame + 1);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, WebResult::ConnectionError);
        EXPECT_EQ(error, "no answer within the time limit of 30 s of game time");
        EXPECT_FALSE(texture);
        // The two bounds pick out one frame: the first at or past 30 s. The extra half frame in
        // the upper one leaves room for rounding in the summed clock.
        EXPECT_GE(endedAt - startedAt, kLimit);
        EXPECT_LT(endedAt - startedAt, kLimit + 1.5 * gametest::kFrame);
        EXPECT_GE(frames, kLimit * gametest::kFramesPerSecond) << "the game went on while the server stalled";
    }
}

// ---- Conditional requests and the headers that say when to ask again ----

TEST(WebRequestTest, AConditionalRequestIsAnswered304AndTheCacheHeadersAreRead) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    using Reply = LoopbackHttpServer::Reply;
    const std::string modified = "Tue, 14 Nov 2023 22:13:20 GMT";
    // A CDN's copy: current for 300 s, of which it has held it 40.
    server.Route("/config.json",
                 Reply{200, {{"Cache-Control", "public, max-age=300"}, {"Age", "40"}}, "{}", "\"v1\"", modified});
    // no-cache outweighs the 60 s beside it: the answer may be kept but has to be asked about each
    // time, hence an expected age of 0.
    server.Route("/revalidate", Reply{200, {{"Cache-Control", "max-age=60, no-cache"}}, "x", "\"n\""});
    server.Route("/busy", Reply{429, {{"Retry-After", "120"}}, "slow down"});
    // A date half a minute past the server's own clock, whatever ours reads.
    server.Route(
        "/down",
        Reply{503, {{"Retry-After", "Tue, 14 Nov 2023 22:14:20 GMT"}, {"Date", "Tue, 14 Nov 2023 22:13:50 GMT"}}, ""});
    // The age is far too long and is cut to kMaxServerWaitSeconds. "soon" is neither a number nor
    // a date, so that header counts as absent.
    server.Route("/for-ever", Reply{200, {{"Cache-Control", "max-age=99999999999"}, {"Retry-After", "soon"}}, "x"});
    // Nothing was sent to compare with, so this 304 refers to a copy the client does not have and
    // cannot be a success.
    server.Route("/unasked", Reply{304, {}, ""});
    // 302 characters with its quotes. The body is still taken; the tag alone is dropped.
    server.Route("/long-tag", Reply{200, {}, "x", "\"" + std::string(300, 't') + "\""});

    struct Case {
        const char* name;
        std::string path;
        // What the request sends along, the tag first and then the date; `validators` further down
        // is what the answer is expected to bring for the next request.
        platform::Validators since;
        WebResult result;
        long status;
        bool notModified;
        std::string body;
        platform::Validators validators;
        // An empty value means that the server said nothing usable, which differs from 0: that is
        // an explicit "ask again at once".
        std::optional<double> maxAge, retryAfter;
    };
    const platform::Validators v1{"\"v1\"", modified};
    // The 260 is max-age less the Age already spent, 300 - 40. The 30 is Retry-After less the
    // server's own Date, 22:14:20 - 22:13:50, so a wrong clock on this machine does not alter the
    // wait. A 304 renews the age and the validators just as a 200 does.
    const std::vector<Case> cases = {
        {"first read", "/config.json", {}, WebResult::Success, 200, false, "{}", v1, 260, {}},
        {"the tag still matches", "/config.json", v1, WebResult::Success, 304, true, "", v1, 260, {}},
        {"the date alone matches", "/config.json", {"", modified}, WebResult::Success, 304, true, "", v1, 260, {}},
        {"an old tag", "/config.json", {"\"v0\"", ""}, WebResult::Success, 200, false, "{}", v1, 260, {}},
        // A kept value that would break the request's head is not sent: the request is plain.
        {"a tag with a line break",
         "/config.json",
         {"\"v1\"\r\nX-Injected: 1", ""},
         WebResult::Success,
         200,
         false,
         "{}",
         v1,
         260,
         {}},
        {"no-cache", "/revalidate", {}, WebResult::Success, 200, false, "x", {"\"n\"", ""}, 0, {}},
        {"429 with seconds", "/busy", {}, WebResult::ProtocolError, 429, false, "", {}, {}, 120},
        {"503 with a date", "/down", {}, WebResult::ProtocolError, 503, false, "", {}, {}, 30},
        {"a year's max-age",
         "/for-ever",
         {},
         WebResult::Success,
         200,
         false,
         "x",
         {},
         platform::kMaxServerWaitSeconds,
         {}},
        {"a 304 nobody asked for", "/unasked", {}, WebResult::ProtocolError, 304, false, "", {}, {}, {}},
        {"a tag too long to send back", "/long-tag", {}, WebResult::Success, 200, false, "x", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::WebResponse r = platform::FetchBlocking(server.Url(c.path), TestSettings(), nullptr, c.since);
        EXPECT_EQ(r.result, c.result) << r.error;
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.notModified, c.notModified);
        EXPECT_EQ(r.body, c.body);
        EXPECT_EQ(r.validators, c.validators);
        EXPECT_EQ(r.maxAgeSeconds, c.maxAge);
        EXPECT_EQ(r.retryAfterSeconds, c.retryAfter);
    }
    // What the server was asked: only the clean validators went out, each in its own header.
    const auto requests = server.Requests();
    // One request per case and in the same order, so requests[k] belongs to cases[k]. Stops on a
    // mismatch, as the indexes below rely on it.
    ASSERT_EQ(requests.size(), cases.size());
    EXPECT_EQ(requests[1].headers.at("if-none-match"), "\"v1\"");
    EXPECT_EQ(requests[1].headers.at("if-modified-since"), modified);
    // Case 2 had only a date: an empty tag sends no header at all, not an empty one.
    EXPECT_FALSE(requests[2].headers.contains("if-none-match"));
    // Case 4 is the tag with a line break. The whole tag is dropped instead of being cut at the
    // break, and the text after it does not become a header.
    EXPECT_FALSE(requests[4].headers.contains("if-none-match"));
    EXPECT_FALSE(requests[4].headers.contains("x-injected"));
    EXPECT_FALSE(requests[0].headers.contains("if-none-match"));
}

// The promotion asks for its picture every few seconds while it names no game: each of those
// must cost a 304 at most, and never a second decode.
TEST(WebRequestTest, APictureThatHasNotChangedComesBackAsTheTextureAlreadyDecoded) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    using Reply = LoopbackHttpServer::Reply;
    server.Route("/icon.png", Reply{200, {}, Png(3, 2), "\"p1\""});
    gametest::Game game;
    auto& web = game.engine.services().Get<platform::WebRequests>();
    auto get = [&] {
        std::optional<platform::PictureResponse> got;
        web.GetPicture(server.Url("/icon.png"), [&](platform::PictureResponse r) { got = std::move(r); });
        // Has the answer delivered before it returns, so `got` can be read straight afterwards.
        game.StepAnswered();
        EXPECT_TRUE(got.has_value());
        // Falls back to an empty response, so a callback that did not come fails the check above
        // without reading an empty optional.
        return got.value_or(platform::PictureResponse{});
    };
    const platform::PictureResponse first = get();
    ASSERT_EQ(first.result, WebResult::Success);
    EXPECT_FALSE(first.notModified);
    const platform::PictureResponse again = get();
    EXPECT_EQ(again.result, WebResult::Success);
    // The caller sees an ordinary success with a texture; this flag is how it can tell that
    // nothing needs redrawing.
    EXPECT_TRUE(again.notModified);
    EXPECT_EQ(again.status, 304);
    EXPECT_EQ(again.texture, first.texture) << "the very texture, not a second decode";
    EXPECT_TRUE(game.engine.log().Contains(engine::LogLevel::Info,
                                           server.Url("/icon.png") + ": Success (HTTP 304): not modified"));

    // A failure keeps it for the next try; a new version replaces it.
    server.Route("/icon.png", Reply{503, {}, ""});
    // A 503 brings no picture, but must not throw away the kept texture or its tag either.
    EXPECT_EQ(get().result, WebResult::ProtocolError);
    server.Route("/icon.png", Reply{200, {}, Png(3, 2), "\"p1\""});
    // The same tag once more gives a 304, and the texture from before the failure comes back.
    EXPECT_EQ(get().texture, first.texture);
    server.Route("/icon.png", Reply{200, {}, Png(5, 5), "\"p2\""});
    const platform::PictureResponse changed = get();
    EXPECT_FALSE(changed.notModified);
    ASSERT_NE(changed.texture, nullptr);
    EXPECT_EQ(changed.texture->width, 5);

    std::vector<int> statuses;
    for (const auto& r : server.Requests()) statuses.push_back(r.status);
    // One entry per call of `get`, in order: first read, unchanged, failure, unchanged again, new
    // version.
    EXPECT_EQ(statuses, (std::vector<int>{200, 304, 503, 304, 200}));
    // Index 3 is the request made right after the 503: the tag outlived the failure.
    EXPECT_EQ(server.Requests()[3].headers.at("if-none-match"), "\"p1\"");
}

TEST(WebRequestTest, APictureStillCurrentByItsMaxAgeIsNotAskedForAtAll) {
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ok());
    using Reply = LoopbackHttpServer::Reply;
    // It has both a max-age and a tag: the first saves the request altogether for 10 s, the second
    // makes the request after that a cheap one.
    server.Route("/icon.png", Reply{200, {{"Cache-Control", "max-age=10"}}, Png(3, 2), "\"p1\""});
    server.Route("/plain.png", Reply{200, {}, Png(2, 2)});
    gametest::Game game;
    auto& web = game.engine.services().Get<platform::WebRequests>();
    std::vector<platform::PictureResponse> got;
    auto get = [&](const std::string& path) {
        web.GetPicture(server.Url(path), [&](platform::PictureResponse r) { got.push_back(std::move(r)); });
        game.StepAnswered();
    };
    get("/icon.png");
    game.Step(5 * gametest::kFramesPerSecond);
    get("/icon.png");
    EXPECT_EQ(server.requestCount(), 1) << "still current: no request";
    // Though no request went out, the callback still ran, so a caller can rely on it either way.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[1].notModified);
    EXPECT_EQ(got[1].texture, got[0].texture);
    // 10 s of max-age less the 5 s just stepped leaves 5.
    EXPECT_TRUE(game.engine.log().Contains("Success (still current for 5 s; no request)"));
    // Together with the first 5 s this uses up the 10 s.
    game.Step(5 * gametest::kFramesPerSecond);
    get("/icon.png");
    EXPECT_EQ(server.requestCount(), 2) << "past its max-age it is asked about again";
    // Being out of date does not mean the picture changed: the kept tag is sent and the answer has
    // no body.
    EXPECT_EQ(server.Requests()[1].status, 304);

    // A picture that names no version and no max-age is not kept: asked again, it comes whole.
    get("/plain.png");
    get("/plain.png");
    // Requests 0 and 1 were for the icon, so 2 and 3 are the plain picture's.
    EXPECT_EQ(server.Requests()[3].status, 200);
    EXPECT_FALSE(server.Requests()[3].headers.contains("if-none-match"));
    // These indexes are one ahead of the server's, because the second icon was answered without a
    // request: got[0] to got[2] are icons, got[3] and got[4] the plain picture, decoded twice.
    EXPECT_NE(got[4].texture, got[3].texture);
}

}  // namespace
