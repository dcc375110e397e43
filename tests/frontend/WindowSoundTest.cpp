// The sandbox's round played in the window with SDL's disk driver taking the sound, as a sound
// card would: the file it writes is listened to afterwards. Where the file begins in the round is
// not known (the driver writes silence until the first samples come), so the footsteps are found
// in it rather than looked for at a time, and everything else is measured from them.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "tests/frontend/SoundKit.h"
#include "tests/frontend/WindowKit.h"

namespace {

struct Folder : testsupport::TempFolder {
    Folder() : testsupport::TempFolder("window-sound") {}
};

// The disk driver for the one run, then the tests' dummy driver again.
struct DiskDriver {
    explicit DiskDriver(const std::filesystem::path& file) {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
    ~DiskDriver() {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::unsetenv("SDL_DISKAUDIOFILE");
    }
    DiskDriver(const DiskDriver&) = delete;
    DiskDriver& operator=(const DiskDriver&) = delete;
};

soundtest::Ears Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(samples.size() * sizeof(float)),
              reinterpret_cast<char*>(samples.data()));
    soundtest::Ears ears;
    ears.Append(samples.data(), static_cast<int>(samples.size() / 2));
    return ears;
}

// The player stands 2.5 s, walks ahead 2 s (W), stands 3 s; the drip is on his left.
TEST(WindowSound, AWalkingRoundOnTheDiskDriverHasStepsOnlyWhileWalkingAndTheDripOnTheLeft) {
    Folder folder;
    const auto file = folder.Path() / "round.f32";
    const auto script = folder.Path() / "walk.txt";
    std::ofstream(script) << "2.5 keydown W\n4.5 keyup W\n";
    app::RunnerOptions o;
    o.sandbox = true;
    o.seconds = 7.5;
    o.scriptPath = script;
    {
        DiskDriver disk(file);
        ASSERT_EQ(windowtest::RunInWindow(o, folder.Path()).code, 0);
    }
    const soundtest::Ears ears = Read(file);
    // Every sample of the round, its end included.
    ASSERT_GE(ears.seconds(), 7.5);

    const std::vector<float> thumps = soundtest::Below(ears.Both(), 200);
    float loudest = 0;
    for (float v : soundtest::Envelope(thumps)) loudest = std::max(loudest, v);
    ASSERT_GT(loudest, 0.02f) << "footsteps were heard";
    const std::vector<double> steps = soundtest::Onsets(thumps, loudest / 4);
    ASSERT_GE(steps.size(), 4u);
    ASSERT_LE(steps.size(), 6u);
    const double first = steps.front(), last = steps.back();
    EXPECT_NEAR(last - first, 1.6, 0.25) << "steps 0.4 s apart for the 2 s of walking";
    const float walking = soundtest::Rms(thumps, first, last + 0.3);
    EXPECT_LT(soundtest::Rms(thumps, first - 2.3, first - 0.1), walking / 10) << "standing, before";
    EXPECT_LT(soundtest::Rms(thumps, last + 0.4, last + 2.2), walking / 10) << "standing, after";

    // The drip while he stands, before the walk (past the gun's reload clicks) and after it.
    const std::vector<float> left = soundtest::Above(ears.left, 1000), right = soundtest::Above(ears.right, 1000);
    EXPECT_GT(
        soundtest::Db(soundtest::Rms(left, first - 1.1, first - 0.1), soundtest::Rms(right, first - 1.1, first - 0.1)),
        6);
    EXPECT_GT(
        soundtest::Db(soundtest::Rms(left, last + 0.4, last + 2.2), soundtest::Rms(right, last + 0.4, last + 2.2)), 6);
}

}  // namespace
