/*
 * Checks how log lines are labelled and laid out on their way to a trace stream. A table of source
 * paths pins the channel each one yields. The other test passes a log's entries through a listener
 * into a trace over a string stream, then compares the whole text, so order, spacing and line ends
 * all count.
 */
#include "app/Trace.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/Log.h"

namespace {

struct ChannelCase {
    const char* file;
    const char* channel;
};

class TraceChannel : public testing::TestWithParam<ChannelCase> {};

// The folder that wrote a line names its channel; the platform's stand-ins of outside services
// are the services', its other packages the engine's.
TEST_P(TraceChannel, FollowsTheFolderOfTheFileThatWroteTheLine) {
    EXPECT_EQ(app::Trace::ChannelOf(GetParam().file), GetParam().channel);
}

// The platform folder alone doesn't settle the channel: AdNetwork.cpp expects "services",
// NavGrid.cpp "engine". Leading directories are tolerated, as in /src/horror/engine, yet tests/app
// gives "level" rather than "run". An empty path also ends up as "level".
INSTANTIATE_TEST_SUITE_P(
    Cases, TraceChannel,
    testing::Values(ChannelCase{"engine/Engine.cpp", "engine"},
                    ChannelCase{"/src/horror/engine/ProgressStore.cpp", "engine"},
                    ChannelCase{"services/FirebaseRC.cpp", "services"},
                    ChannelCase{"platform/AdNetwork.cpp", "services"},
                    ChannelCase{"platform/RemoteConfigService.cpp", "services"},
                    ChannelCase{"platform/WebRequest.cpp", "services"}, ChannelCase{"platform/NavGrid.cpp", "engine"},
                    ChannelCase{"platform/EnemyAgent.cpp", "engine"}, ChannelCase{"player/FPSGun.cpp", "level"},
                    ChannelCase{"progression/MainMenuUIManager.cpp", "level"}, ChannelCase{"app/Runner.cpp", "run"},
                    ChannelCase{"tests/app/TraceTest.cpp", "level"}, ChannelCase{"", "level"}));

// The marked error lines keep their level's word and say what they are beside it.
TEST(Trace, MarksSuccessesAndSpecifiedLinesAtErrorLevelAndStampsFrameAndChannel) {
    std::ostringstream out;
    app::Trace trace(out);
    engine::Log log;
    log.SetListener([&trace](const engine::LogEntry& entry) { trace.LogLine(entry); });
    log.SetClock(1.5, 90);
    log.Error("a fault");
    log.SuccessAsError("Success");
    log.ErrorAsSpecified("GhostBody");
    // Written straight to the trace, so time, frame and channel are passed by hand instead of
    // coming from the log's clock.
    trace.Line(1.5, 90, "bot", "bot", "heading on");
    log.SetListener({});
    EXPECT_EQ(out.str(),
              "[   1.500 #90 level] error: a fault\n"
              "[   1.500 #90 level] error (success): Success\n"
              "[   1.500 #90 level] error (specified): GhostBody\n"
              "[   1.500 #90 bot] bot: heading on\n");
}

}  // namespace
