/*
 * Builds the game's whole set of sounds in memory and finds the right one for a clip name. The
 * constructor runs one job per audible kind, each calling the generators in shapes and passing the
 * samples through Finish, and stores the results in bank_. Later, For turns a name into a kind
 * with KindForClip, which tries the rules in kRules from the top, and returns a shared buffer from
 * bank_. After construction only the variant counters in nextVariant_ change.
 */
#include "frontend/Synth.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <functional>
#include <future>

#include "frontend/SoundShapes.h"

namespace frontend {

namespace {

namespace sh = shapes;

// Each sound is scaled to this peak; the mixer's buses set how loud it plays.
constexpr float kPeak = 0.9f;

// Scales the samples so the loudest one sits at kPeak, whatever level the generator worked at: a
// peak of 0.3 means everything is multiplied by 3. An all-zero sound is left as it is, which
// avoids dividing by zero. Loops skip the fade, because their last sample has to lead straight
// into their first.
std::shared_ptr<const SoundBuffer> Finish(std::vector<float> s, bool loops = false) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    if (peak > 0)
        for (float& v : s) v *= kPeak / peak;
    if (!loops && !s.empty()) {
        // A few milliseconds to zero at the end, so a cut-off tail never clicks.
        const int fade = std::min<int>(sh::Samples(0.004f), static_cast<int>(s.size()));
        // Counts back from the last sample, which becomes exactly 0. With a fade of 192 samples,
        // the one 96 places before the last is halved. A sound shorter than the fade is faded over
        // its whole length.
        for (int i = 0; i < fade; ++i) s[s.size() - 1 - static_cast<std::size_t>(i)] *= static_cast<float>(i) / fade;
    }
    auto out = std::make_shared<SoundBuffer>();
    out->samples = std::move(s);
    out->loops = loops;
    return out;
}

// Words a name must hold, all of them, for a kind. The first rule that matches wins, so the more
// particular come first ("creepy" and "footstep" before "footstep", "empty" before "gun").
struct Rule {
    // A rule with a single word leaves the second entry null, and Matches skips it.
    std::array<const char*, 2> words;
    SoundKind kind;
};
// Words match anywhere in the name, so a longer word must stand above a shorter one inside it, as
// "humming" does above "hum". General words come late as a fallback: "cemetery_ambient" becomes
// GustyWind because "cemetery" is tried before "ambient", and "creepy_drip" becomes Drip because
// "creepy" alone comes further down.
constexpr Rule kRules[] = {
    {{"creepy", "footstep"}, SoundKind::Pacing},
    {{"footstep"}, SoundKind::Footstep},
    {{"step"}, SoundKind::Footstep},
    {{"empty"}, SoundKind::EmptyClick},
    {{"reload"}, SoundKind::Reload},
    {{"shot"}, SoundKind::Shot},
    {{"shoot"}, SoundKind::Shot},
    {{"fire"}, SoundKind::Shot},
    {{"girl", "scream"}, SoundKind::GirlScream},
    {{"scream"}, SoundKind::Scream},
    {{"ghost", "laugh"}, SoundKind::GhostLaugh},
    {{"laugh"}, SoundKind::Laugh},
    {{"toll"}, SoundKind::BellToll},
    {{"creepy", "bell"}, SoundKind::CrackedBell},
    {{"chime"}, SoundKind::Chime},
    {{"bell"}, SoundKind::Chime},
    {{"level_start"}, SoundKind::Chime},
    {{"hurt"}, SoundKind::Hurt},
    {{"jump"}, SoundKind::Jump},
    {{"land"}, SoundKind::Land},
    {{"music"}, SoundKind::Music},
    {{"whisper"}, SoundKind::Whispers},
    {{"breath"}, SoundKind::Breathing},
    {{"humming"}, SoundKind::Humming},
    {{"cry"}, SoundKind::Crying},
    {{"creak"}, SoundKind::Creaking},
    {{"knock"}, SoundKind::Knocking},
    {{"organ"}, SoundKind::Organ},
    {{"scratch"}, SoundKind::Scratching},
    {{"trolley"}, SoundKind::Trolley},
    {{"drip", "ambient"}, SoundKind::CellarDrips},
    {{"drip"}, SoundKind::Drip},
    {{"hum"}, SoundKind::Hum},
    {{"cemetery"}, SoundKind::GustyWind},
    {{"church"}, SoundKind::HollowWind},
    {{"wind"}, SoundKind::Ambient},
    {{"ambient"}, SoundKind::Ambient},
    {{"creepy"}, SoundKind::Eerie},
    {{"engine"}, SoundKind::Engine},
    {{"car"}, SoundKind::Engine},
    {{"click"}, SoundKind::Click},
    {{"tap"}, SoundKind::Click},
    {{"button"}, SoundKind::Click},
};

// Expects a name already in lower case, since the search is exact. A rule with no words at all
// would match every name.
bool Matches(const Rule& rule, const std::string& lower) {
    for (const char* word : rule.words)
        if (word != nullptr && lower.find(word) == std::string::npos) return false;
    return true;
}

}  // namespace

// The switch has no default, so a compiler that checks enum switches can point out a new kind that
// still lacks a name.
const char* SoundKindName(SoundKind kind) {
    switch (kind) {
        case SoundKind::Silent: return "silent";
        case SoundKind::Footstep: return "footstep";
        case SoundKind::Shot: return "shot";
        case SoundKind::Reload: return "reload";
        case SoundKind::EmptyClick: return "empty";
        case SoundKind::Click: return "click";
        case SoundKind::Scream: return "scream";
        case SoundKind::GirlScream: return "girl scream";
        case SoundKind::Laugh: return "laugh";
        case SoundKind::GhostLaugh: return "ghost laugh";
        case SoundKind::Chime: return "chime";
        case SoundKind::Hurt: return "hurt";
        case SoundKind::Jump: return "jump";
        case SoundKind::Land: return "land";
        case SoundKind::Music: return "music";
        case SoundKind::Ambient: return "ambient";
        case SoundKind::GustyWind: return "gusty wind";
        case SoundKind::HollowWind: return "hollow wind";
        case SoundKind::Hum: return "hum";
        case SoundKind::CellarDrips: return "cellar drips";
        case SoundKind::Engine: return "engine";
        case SoundKind::Whispers: return "whispers";
        case SoundKind::Breathing: return "breathing";
        case SoundKind::Humming: return "humming";
        case SoundKind::Crying: return "crying";
        case SoundKind::Creaking: return "creaking";
        case SoundKind::Knocking: return "knocking";
        case SoundKind::Organ: return "organ";
        case SoundKind::Scratching: return "scratching";
        case SoundKind::Trolley: return "trolley";
        case SoundKind::Pacing: return "pacing";
        case SoundKind::CrackedBell: return "cracked bell";
        case SoundKind::BellToll: return "bell toll";
        case SoundKind::Eerie: return "eerie";
        case SoundKind::Drip: return "drip";
    }
    return "silent";
}

// Kinds not listed here fall to Effects, including loops such as Whispers and Breathing. A new
// kind that belongs on another bus has to be added by hand.
MixBus BusOf(SoundKind kind) {
    switch (kind) {
        case SoundKind::Music: return MixBus::Music;
        case SoundKind::Ambient:
        case SoundKind::GustyWind:
        case SoundKind::HollowWind:
        case SoundKind::Hum:
        case SoundKind::CellarDrips:
        case SoundKind::Engine: return MixBus::Ambient;
        case SoundKind::Scream:
        case SoundKind::GirlScream:
        case SoundKind::Laugh:
        case SoundKind::GhostLaugh: return MixBus::Scares;
        default: return MixBus::Effects;
    }
}

SoundKind KindForClip(std::string_view clipName) {
    std::string lower(clipName);
    // tolower is undefined for negative values, which a plain char can hold for non-ASCII letters,
    // hence the cast to unsigned char first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Rule& rule : kRules)
        if (Matches(rule, lower)) return rule.kind;
    return SoundKind::Silent;
}

Synth::Synth(std::uint32_t seed) {
    using Shape = std::function<std::vector<std::vector<float>>(sh::Noise&)>;
    // A shape returns a list of variants, so kinds with one sound and kinds with several go
    // through the same path; the helper below wraps a single sound into a list of one.
    struct Job {
        SoundKind kind;
        bool loops;
        Shape shape;
    };
    auto one = [](auto f) -> Shape { return [f](sh::Noise& n) { return std::vector<std::vector<float>>{f(n)}; }; };
    const std::vector<Job> jobs = {
        {SoundKind::Footstep, true, one(sh::Walk)},
        {SoundKind::Shot, false, one(sh::Shot)},
        {SoundKind::Reload, false, one([](sh::Noise& n) {
             // Each pair is a time in seconds and a pitch in Hz: three clicks spread over 1.3
             // seconds.
             return sh::Clicks(n, 1.3f, {{0.05f, 2400}, {0.45f, 3200}, {1.0f, 1900}});
         })},
        {SoundKind::EmptyClick, false, one([](sh::Noise& n) {
             return sh::Clicks(n, 0.2f, {{0.0f, 3500}, {0.07f, 2800}});
         })},
        {SoundKind::Click, false, one([](sh::Noise& n) {
             return sh::Clicks(n, 0.08f, {{0.0f, 1800}});
         })},
        {SoundKind::Scream, false, one(sh::Scream)},
        {SoundKind::GirlScream, false, one(sh::GirlScream)},
        {SoundKind::Laugh, false, one(sh::Laugh)},
        {SoundKind::GhostLaugh, false, one(sh::GhostLaugh)},
        {SoundKind::Chime, false, one([](sh::Noise&) { return sh::Chime(); })},
        {SoundKind::Hurt, false,
         [](sh::Noise& n) {
             // The three grunts draw from one noise source in turn. Braces fix the order from left
             // to right, so the same seed gives the same three.
             return std::vector<std::vector<float>>{sh::Hurt(n, 1.0f), sh::Hurt(n, 0.88f), sh::Hurt(n, 1.12f)};
         }},
        {SoundKind::Jump, false, one([](sh::Noise& n) { return sh::Whoosh(n, 0.22f, 300, 1400); })},
        {SoundKind::Land, false, one([](sh::Noise& n) { return sh::Step(n, 0.7f); })},
        {SoundKind::Music, true, one([](sh::Noise&) { return sh::MusicDrone(); })},
        {SoundKind::Ambient, true, one(sh::NightWind)},
        {SoundKind::GustyWind, true, one(sh::GustyWind)},
        {SoundKind::HollowWind, true, one(sh::HollowWind)},
        {SoundKind::Hum, true, one(sh::ElectricHum)},
        {SoundKind::CellarDrips, true, one(sh::CellarDrips)},
        {SoundKind::Engine, true, one([](sh::Noise&) { return sh::EngineHum(); })},
        {SoundKind::Whispers, true, one(sh::Whispers)},
        {SoundKind::Breathing, true, one(sh::Breathing)},
        {SoundKind::Humming, true, one(sh::ChildHumming)},
        {SoundKind::Crying, true, one(sh::Crying)},
        {SoundKind::Creaking, true, one(sh::Creaking)},
        {SoundKind::Knocking, true, one(sh::Knocking)},
        {SoundKind::Organ, true, one(sh::OrganNote)},
        {SoundKind::Scratching, true, one(sh::Scratching)},
        {SoundKind::Trolley, true, one(sh::Trolley)},
        {SoundKind::Pacing, true, one(sh::PacingSteps)},
        {SoundKind::CrackedBell, true, one(sh::CrackedBell)},
        {SoundKind::BellToll, true, one(sh::BellToll)},
        {SoundKind::Eerie, true, one(sh::Eerie)},
        {SoundKind::Drip, true, one(sh::Drip)},
    };
    // The kinds are made side by side where the machine has threads (one after another where it
    // has none): each has noise of its own and shares nothing.
    std::vector<std::future<std::vector<std::shared_ptr<const SoundBuffer>>>> made;
    made.reserve(jobs.size());
    for (const Job& job : jobs)
        made.push_back(std::async(std::launch::async | std::launch::deferred, [&job, seed] {
            // The seed depends on the kind's number in the enum, not on its place in the job list:
            // Footstep adds 40503, Shot 81006. Reordering jobs changes no sound, but putting a
            // kind in the middle of SoundKind renumbers those after it and changes their noise.
            // The multiplication wraps around at 32 bits by design of unsigned arithmetic.
            sh::Noise noise(seed * 2654435761u + static_cast<std::uint32_t>(job.kind) * 40503u);
            std::vector<std::shared_ptr<const SoundBuffer>> out;
            // Each variant is scaled on its own, so all of them reach the same peak.
            for (std::vector<float>& samples : job.shape(noise)) out.push_back(Finish(std::move(samples), job.loops));
            return out;
        }));
    // Waits for each result, or runs the task here if it was deferred. Only this thread writes to
    // bank_, so the map needs no lock.
    for (std::size_t i = 0; i < jobs.size(); ++i) bank_[jobs[i].kind] = made[i].get();
}

// Silent has no job and so no entry in bank_, which is how a name that matches no rule ends in
// null. The counter belongs to the kind, not to the name, so two different hurt clips take turns
// through the same three grunts. It is changed without a lock, so calls must not overlap.
std::shared_ptr<const SoundBuffer> Synth::For(std::string_view clipName) {
    const SoundKind kind = KindForClip(clipName);
    auto it = bank_.find(kind);
    if (it == bank_.end()) return nullptr;
    std::size_t& next = nextVariant_[kind];
    // With three variants the calls give 0, 1, 2 and then 0 again; a kind with one sound gives it
    // each time. The list must not be empty, or the remainder would divide by zero.
    auto out = it->second[next % it->second.size()];
    ++next;
    return out;
}

// Leaves the turn counters alone, so asking here does not change which variant For gives next.
std::shared_ptr<const SoundBuffer> Synth::Of(SoundKind kind) const {
    auto it = bank_.find(kind);
    return it == bank_.end() ? nullptr : it->second.front();
}

}  // namespace frontend
