/*
 * Turns newly started sounds into subtitles by polling. Each frame Update compares the play count
 * of the audio sources with the count kept in `plays_`; a rise means a start, and WordsFor decides
 * from the clip's name whether it gets words. The panel then shows until `until_`, on unscaled
 * time.
 */
#include "progression/SoundSubtitles.h"

#include <cctype>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/PlayerSettings.h"

namespace {

bool Has(const std::string& lower, std::string_view word) { return lower.find(word) != std::string::npos; }

// The generation in the high half keeps a new component in a reused slot from inheriting the old
// one's count.
std::uint64_t Key(const engine::Component& c) {
    return (static_cast<std::uint64_t>(c.handle().generation) << 32) | c.handle().index;
}

}  // namespace

std::string SoundSubtitles::WordsFor(std::string_view clip) {
    std::string lower(clip);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The first match wins, so a name with both "scream" and "laugh" reads as a scream.
    if (Has(lower, "scream")) return "[a scream]";
    if (Has(lower, "laugh")) return "[laughter]";
    if (Has(lower, "chime")) return "[a chime]";
    // The player's own steps are his; anyone else's are behind him.
    if (Has(lower, "footstep") && !Has(lower, "player")) return "[footsteps behind you]";
    return "";
}

void SoundSubtitles::Update() {
    const auto* settings = engine().services().Find<engine::PlayerSettings>();
    const bool on = settings && settings->On(engine::PlayerSettings::Id::Subtitles);
    const double now = engine().time().unscaledTime;
    std::string newest;
    if (on) {
        // Switched on just now: what sounded before is not news.
        const bool fresh = !listening_;
        engine().ForEachObject([&](const engine::GameObject& o) {
            for (const auto& c : o.components()) {
                const auto* source = dynamic_cast<const engine::AudioSource*>(c.get());
                if (source == nullptr || source->isDestroyedForEngine()) continue;
                int& seen = plays_[Key(*source)];
                if (source->playCount() > seen && !fresh) {
                    std::string words = WordsFor(source->lastStarted());
                    // When several sounds start in one frame, the last one visited is shown.
                    if (!words.empty()) newest = std::move(words);
                }
                // Recorded for wordless and first-pass sounds too, or they would count as new next
                // frame.
                seen = source->playCount();
            }
        });
    } else {
        plays_.clear();
    }
    listening_ = on;
    if (!newest.empty()) {
        if (engine::Text* t = text.Get()) t->text = newest;
        until_ = now + kShowSeconds;
    }
    // Testing `on` again hides the words at once when subtitles are switched off.
    const bool showing = on && now < until_;
    if (engine::GameObject* p = panel.Get(); p && p->activeSelf() != showing) p->SetActive(showing);
}
