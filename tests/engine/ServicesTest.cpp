#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/UI.h"
#include "tests/engine/EngineTestSupport.h"

using namespace engine;
using enginetest::Step;

namespace {

TEST(RandomTest, HalfOpenIntegerRangeAndSeededRepeatability) {
    Random a(7), b(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = a.Range(0, 3);
        EXPECT_EQ(v, b.Range(0, 3));
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(a.Range(5, 5), 5) << "an empty range gives its start";
    EXPECT_EQ(a.Range(5, 2), 5);
    for (int i = 0; i < 1000; ++i) {
        int v = a.Range(-2147483647 - 1, 2147483647);
        EXPECT_LT(v, 2147483647);
        float f = a.Range(45.0f, 70.0f);
        EXPECT_GE(f, 45.0f);
        EXPECT_LE(f, 70.0f);
    }
}

// Replays and the ad network's fill lean on the chance being the generator's own arithmetic: a
// standard distribution would draw differently on another library.
TEST(RandomTest, ChanceDrawsTheSameForASeedAnywhereAndIsCertainAtOneAndImpossibleAtZero) {
    auto draws = [](std::uint64_t seed, double p, int count) {
        Random random(seed);
        std::string out;
        for (int i = 0; i < count; ++i) out += random.Chance(p) ? '1' : '0';
        return out;
    };
    EXPECT_EQ(draws(1, 0.5, 32), "11111011001001111011101111110001");
    EXPECT_EQ(draws(9, 0.8, 16), "1100110101111111");
    for (double p : {1.0, 2.0}) EXPECT_EQ(draws(3, p, 4096), std::string(4096, '1')) << p;
    for (double p : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(draws(3, p, 4096), std::string(4096, '0')) << p;
}

TEST(InputTest, EdgesAppearForOneFrameEvenForATapBetweenFrames) {
    Engine e;
    e.input().QueueKeyDown(KeyCode::X);
    e.input().QueueKeyUp(KeyCode::X);
    e.input().QueueKeyDown(KeyCode::Space);
    Step(e);
    EXPECT_TRUE(e.input().GetKeyDown(KeyCode::X));
    EXPECT_TRUE(e.input().GetKeyUp(KeyCode::X));
    EXPECT_FALSE(e.input().GetKey(KeyCode::X));
    EXPECT_TRUE(e.input().GetButtonDown("Jump"));
    EXPECT_TRUE(e.input().GetButton("Jump"));
    Step(e);
    EXPECT_FALSE(e.input().GetKeyDown(KeyCode::X));
    EXPECT_FALSE(e.input().GetButtonDown("Jump"));
    EXPECT_TRUE(e.input().GetButton("Jump")) << "held until released";
    EXPECT_FALSE(e.input().GetButton("NoSuchButton"));
    EXPECT_EQ(KeyFromName("LeftControl"), KeyCode::LeftControl);
    EXPECT_EQ(KeyFromName("F13"), KeyCode::None);
}

TEST(ButtonTest, ClicksReachOnlyInteractableShownButtons) {
    Engine e;
    int presses = 0;
    auto& b = e.CreateObject("Play").AddComponent<Button>();
    b.AddListener([&] { ++presses; });
    Step(e);
    e.input().QueueClick("Play");
    Step(e);
    EXPECT_EQ(presses, 1);
    b.interactable = false;
    e.input().QueueClick("Play");
    Step(e);
    b.interactable = true;
    b.gameObject().SetActive(false);
    e.input().QueueClick("Play");
    Step(e);
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(e.log().Contains(LogLevel::Warning, "no active button named \"Play\""));
}

TEST(ApplicationTest, OpensWebLinksWithAHostAndTheStoresGamePages) {
    const char* opened[] = {
        "https://example.org/privacy",
        "HTTP://example.org",
        "http://127.0.0.1:8080/a?b=c#d",
        "https://[::1]:443/",
        "https://example.org?q=a@b",
        "https://example.org:65535/",
        "https://example.org:/",
        "https://example.org./",
        "http://localhost:1/",
        "https://xn--bcher-kva.example/",
        "https://_dmarc.example-1.org/",
        "https://0.0.0.0/",
        "https://255.255.255.255/",
        "https://[::]/",
        "https://[2001:db8::8a2e:370:7334]/",
        "https://[1:2:3:4:5:6:7:8]/",
        "https://[::ffff:192.0.2.1]/",
        "https://example.org/caf\xc3\xa9/\xf0\x9f\x91\xbb",
        "market://details?id=com.example.game",
        "MARKET://details?id=com.nightfallstudio.horror_2",
    };
    Log log;
    Application app(log);
    for (const char* url : opened) EXPECT_TRUE(app.OpenURL(url)) << url;
    EXPECT_EQ(app.openedUrls().size(), std::size(opened));
    EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

// Each hostile link is refused with exactly one error line that says why.
TEST(ApplicationTest, RefusesHostileLinksWithOneLineEach) {
    struct Case {
        std::string url;
        const char* why;
    };
    const Case cases[] = {
        {"https://example.org/" + std::string(Application::kMaxLinkLength, 'a'), "characters (at most 2048)"},
        {"https://user:pass@example.org/", "a user name or password"},
        {"https://bank.example@evil.example/", "a user name or password"},
        {"http://@example.org", "a user name or password"},
        {"http:///etc/passwd", "no host"},
        {"https://:443/", "no host"},
        {"http://?x", "no host"},
        {"http:", "no // after the scheme"},
        {"http:example.org", "no // after the scheme"},
        {"https://exa%6dple.org/", "not a host name"},
        {"https://[::1/", "not a host name"},
        {"https://example.org:http/", "not a port"},
        {"https://example.org:-1/", "not a port"},
        {"https://example.org:0/", "a port out of range (1 to 65535)"},
        {"https://example.org:00000/", "a port out of range"},
        {"https://example.org:65536/", "a port out of range"},
        {"https://example.org:99999/", "a port out of range"},
        {"https://example.org:0000099999/", "a port out of range"},
        {"https://999.999.999.999/", "not an IPv4 address"},
        {"https://256.1.1.1/", "not an IPv4 address"},
        {"https://1.2.3/", "not an IPv4 address"},
        {"https://1.2.3.4.5/", "not an IPv4 address"},
        {"https://010.0.0.1/", "not an IPv4 address"},
        {"https://2130706433/", "not an IPv4 address"},
        {"https://example..com/", "not a host name"},
        {"https://.example.com/", "not a host name"},
        {"https://example.com../", "not a host name"},
        {"https://-example.com/", "not a host name"},
        {"https://example-.com/", "not a host name"},
        {"https://" + std::string(64, 'a') + ".com/", "not a host name"},
        {"https://" + std::string(250, 'a') + ".com/", "not a host name"},
        {"https://example.123/", "not a host name"},
        {"https://[::1::2]/", "not an IPv6 address"},
        {"https://[12345::]/", "not an IPv6 address"},
        {"https://[1:2:3:4:5:6:7:8:9]/", "not an IPv6 address"},
        {"https://[1:2:3:4:5:6:7]/", "not an IPv6 address"},
        {"https://[1::2:3:4:5:6:7:8]/", "not an IPv6 address"},
        {"https://[fe80::1%25eth0]/", "not an IPv6 address"},
        {"https://[::1.2.3.4.5]/", "not an IPv6 address"},
        {"https://[]/", "not a host name"},
        {"https://example.org/\xff", "bytes that are not UTF-8"},
        {"https://example.org/\xc3", "bytes that are not UTF-8"},
        {"https://example.org/\xc3(", "bytes that are not UTF-8"},
        {"https://example.org/\xc0\xaf", "bytes that are not UTF-8"},
        {"https://example.org/\xe0\x80\xaf", "bytes that are not UTF-8"},
        {"https://example.org/\xed\xa0\x80", "bytes that are not UTF-8"},
        {"https://example.org/\xf4\x90\x80\x80", "bytes that are not UTF-8"},
        {"https://ex\xa0"
         "ample.org/",
         "bytes that are not UTF-8"},
        {"https://example.org/\xc2\x85", "control characters"},
        {"https://example.org/\xe2\x80\xaegpj.exe", "a text-direction control (U+202E)"},
        {"https://example.org/\xe2\x80\xabx", "a text-direction control (U+202B)"},
        {"https://example.org/\xe2\x80\x8fx", "a text-direction control (U+200F)"},
        {"https://example.org/\xe2\x81\xa7x", "a text-direction control (U+2067)"},
        {"https://example.org/\xd8\x9cx", "a text-direction control (U+061C)"},
        {"market://details?id=com.game\xe2\x80\xae", "a text-direction control (U+202E)"},
        {"https://evil.example\\@example.org/", "backslashes"},
        {"https://example.org/a b", "spaces"},
        {"https://example.org/\n", "control characters"},
        {"market:x", "other than market://details?id=PACKAGE"},
        {"market:", "other than market://details?id=PACKAGE"},
        {"market://details?id=", "other than market://details?id=PACKAGE"},
        {"market://details?id=game", "other than market://details?id=PACKAGE"},
        {"market://details?id=com..game", "other than market://details?id=PACKAGE"},
        {"market://details?id=com.1game", "other than market://details?id=PACKAGE"},
        {"market://details?id=com.game&referrer=x", "other than market://details?id=PACKAGE"},
        {"market://search?q=com.game", "other than market://details?id=PACKAGE"},
        {"file:///etc/passwd", "only http, https and market"},
        {"javascript:alert(1)", "only http, https and market"},
        {"intent://x", "only http, https and market"},
        {"", "only http, https and market"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 80));
        Log log;
        Application app(log);
        EXPECT_FALSE(app.OpenURL(c.url));
        EXPECT_TRUE(app.openedUrls().empty());
        const std::vector<LogEntry> lines = log.Entries();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_EQ(lines[0].text.rfind("Application: refused to open", 0), 0u) << lines[0].text;
        EXPECT_NE(lines[0].text.find(c.why), std::string::npos) << lines[0].text;
        EXPECT_LT(lines[0].text.size(), 300u);
    }
}

TEST(AudioTest, ClipPlaysForItsLengthAndDisablingStopsIt) {
    Engine e;
    auto& src = e.CreateObject("music").AddComponent<AudioSource>();
    src.clip = MakeClip("click", 0.5f);
    src.Play();
    Step(e);
    EXPECT_TRUE(src.isPlaying());
    e.time().timeScale = 0;  // sounds run on real time
    Step(e, 30);
    EXPECT_FALSE(src.isPlaying());
    src.clip.reset();
    src.Play();
    EXPECT_FALSE(src.isPlaying()) << "no clip, no sound";
    src.clip = MakeClip("loop", 1);
    src.loop = true;
    src.playOnAwake = true;
    src.Play();
    src.SetEnabled(false);
    EXPECT_FALSE(src.isPlaying());
    src.SetEnabled(true);
    EXPECT_TRUE(src.isPlaying()) << "a play-on-awake source starts again when switched on";
}

TEST(GuiTest, FullyTransparentOrInvalidRectanglesAreNotDrawn) {
    Gui gui;
    gui.DrawRect(0, 0, 10, 10, {0, 0, 0, -0.5f});
    gui.DrawRect(0, 0, 10, 10, {0, 0, 0, std::nanf("")});
    gui.DrawRect(0, 0, 10, 10, {0, 0, 0, 3});
    ASSERT_EQ(gui.rects().size(), 1u);
    EXPECT_EQ(gui.rects()[0].color.a, 1.0f);
}

TEST(LogTest, ListenerSeesStampedLines) {
    Engine e;
    std::vector<LogEntry> seen;
    e.log().SetListener([&](const LogEntry& l) { seen.push_back(l); });
    Step(e, 60);
    e.log().Error("boom");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].gameTime, 1.0, 1e-9);
    EXPECT_EQ(seen[0].frame, 60);
    EXPECT_EQ(seen[0].level, LogLevel::Error);
}

}  // namespace
