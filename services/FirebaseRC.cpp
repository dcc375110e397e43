/*
 * Brings the remote configuration into the progress store, where the ad manager and the
 * cross-promotion icon read it. Awake hands the in-app defaults to the service and starts a fetch;
 * a successful fetch leads to an activation, and its completion copies the values. The listener
 * added in Start reaches the same activation and copy when the service reports an update.
 * Over-long texts and unusable seconds are replaced by defaults on the way, and CrossPromo is told
 * last. Callbacks hold an engine::Ref, so one that arrives after the component has gone does
 * nothing to it.
 */
#include "services/FirebaseRC.h"

#include <ctime>
#include <string_view>

#include "engine/Engine.h"
#include "services/CrossPromo.h"
#include "services/RemoteKeys.h"

namespace {

// One key with its in-app default. The wrapped type in each row chooses the kind of default: text,
// integer or boolean.
struct Parameter {
    const char* key;
    platform::RemoteDefault value;
};

// The parameters in the order their defaults are added.
const std::vector<Parameter>& Table() {
    // Built at the first call and shared afterwards. The 7 text keys and 10 seconds keys copied
    // below each have a row here; a key added to those lists without one would fall back to an
    // empty text in DefaultOf.
    static const std::vector<Parameter> table = {
        {remote::kCrossPromoGameId, std::string("NAN")},
        {remote::kCrossPromoGameImage, std::string("NAN")},
        {remote::kRewardedRetryDelay, std::int64_t{20}},
        {remote::kMrecRetryDelay, std::int64_t{20}},
        {remote::kAppOpenRetryDelay, std::int64_t{20}},
        {remote::kInterstitialRetryDelay, std::int64_t{20}},
        {remote::kBannerRetryDelay, std::int64_t{20}},
        {remote::kBannerRefreshRate, std::int64_t{5}},
        {remote::kInterstitialRefreshRate, std::int64_t{5}},
        {remote::kRewardedRefreshRate, std::int64_t{5}},
        {remote::kMrecRefreshRate, std::int64_t{5}},
        {remote::kAppOpenRefreshRate, std::int64_t{5}},
        {remote::kShowInterstitialAd, true},
        {remote::kShowBannerAd, true},
        {remote::kShowRewardedAd, true},
        {remote::kShowAppOpenAd, true},
        {remote::kShowMrecAd, false},
    };
    return table;
}

// The order of the copy: the texts first, then the seconds.
constexpr const char* kTextKeys[] = {
    remote::kCrossPromoGameId, remote::kCrossPromoGameImage, remote::kShowBannerAd,  remote::kShowAppOpenAd,
    remote::kShowMrecAd,       remote::kShowInterstitialAd,  remote::kShowRewardedAd};
// These are stored as floats. The show switches stay in the text list because the ad manager
// compares the stored text with "false" exactly.
constexpr const char* kSecondsKeys[] = {remote::kBannerRetryDelay,        remote::kInterstitialRetryDelay,
                                        remote::kRewardedRetryDelay,      remote::kMrecRetryDelay,
                                        remote::kAppOpenRetryDelay,       remote::kBannerRefreshRate,
                                        remote::kInterstitialRefreshRate, remote::kRewardedRefreshRate,
                                        remote::kMrecRefreshRate,         remote::kAppOpenRefreshRate};

// How a bad value appears in a warning: enough to recognise it, never a flood.
std::string Quoted(const std::string& text) {
    constexpr std::size_t kShown = 40;
    if (text.size() <= kShown) return "\"" + text + "\"";
    // text[cut] is the first byte left out. While it is a UTF-8 continuation byte the cut moves
    // back, so no character is split: with a two-byte character at bytes 39 and 40, the cut goes
    // from 40 to 39 and the whole character is dropped.
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return "\"" + text.substr(0, cut) + "...\" (" + std::to_string(text.size()) + " bytes)";
}

// Calendar seconds as a UTC date and time, for the log line.
std::string CalendarText(double seconds) {
    const std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm utc{};
    // A time whose year does not fit std::tm gives null; the raw number is then logged instead.
    if (gmtime_r(&whole, &utc) == nullptr) return std::to_string(seconds);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

}  // namespace

void FirebaseRC::Awake() {
    // The fetch does not wait for the defaults to be accepted: both complete on later frames,
    // and the copy reads the defaults only after the activation that follows the fetch.
    DefaultValues();
    FetchDataAsync();
}

void FirebaseRC::Start() {
    engine::Ref<FirebaseRC> self(this);
    // The id is kept so that OnDestroy can remove the listener; 0 stands for none.
    listenerId_ = engine().services().Get<platform::RemoteConfigService>().AddUpdateListener(
        [self](platform::RemoteConfigService& sender, const platform::ConfigUpdate& args) {
            if (FirebaseRC* me = self.Get()) me->ConfigUpdateListenerEventHandler(sender, args);
        });
}

void FirebaseRC::OnDestroy() {
    if (listenerId_ == 0) return;
    // Find, unlike Get elsewhere here, is checked for null, so teardown copes with a service that
    // is already gone.
    if (auto* service = engine().services().Find<platform::RemoteConfigService>())
        service->RemoveUpdateListener(listenerId_);
    listenerId_ = 0;
}

// Merges the table into `defaultValues`: a key already present gets the table's value, a missing
// one is appended. Entries under other keys stay and are passed on too, and a second call adds no
// duplicates.
void FirebaseRC::DefaultValues() {
    for (const Parameter& p : Table()) {
        bool replaced = false;
        for (auto& [key, value] : defaultValues) {
            if (key == p.key) {
                value = p.value;
                replaced = true;
            }
        }
        if (!replaced) defaultValues.emplace_back(p.key, p.value);
    }
    // Nothing to do once the service has taken them.
    engine().services().Get<platform::RemoteConfigService>().SetDefaults(defaultValues, [] {});
}

// The returned task only reports that the fetch has been handled. It becomes Completed after a
// failed fetch as well, and possibly before the activation has finished; Canceled means the
// component was gone when the answer came.
std::shared_ptr<const FirebaseRC::FetchDataTask> FirebaseRC::FetchDataAsync() {
    engine().log().Info("Fetching data...");
    auto task = std::make_shared<FetchDataTask>();
    engine::Ref<FirebaseRC> self(this);
    // Cache expiration 0: every fetch goes to the source.
    engine().services().Get<platform::RemoteConfigService>().Fetch(
        0, [self, task](const platform::FetchResult& fetchTask) {
            FirebaseRC* me = self.Get();
            if (me == nullptr) {
                task->state = FetchDataTask::State::Canceled;
                return;
            }
            me->FetchComplete(fetchTask);
            task->state = FetchDataTask::State::Completed;
        });
    return task;
}

// The outcome is read from the service's info, not from the argument. Only a success goes on to
// the activation.
void FirebaseRC::FetchComplete(const platform::FetchResult&) {
    platform::RemoteConfigService& service = engine().services().Get<platform::RemoteConfigService>();
    const platform::RemoteConfigInfo& info = service.Info();
    if (info.lastFetchStatus != platform::FetchStatus::Success) {
        // Nothing is stored: whatever an earlier run copied stays in force.
        // At error level by design, and marked so: offline, this is the expected outcome.
        engine().log().ErrorAsSpecified(std::string("FetchComplete was unsuccessful\nLastFetchStatus: ") +
                                        platform::FetchStatusName(info.lastFetchStatus));
        return;
    }
    engine::Ref<FirebaseRC> self(this);
    // The activation's completion runs from the service itself, so `service` is alive then.
    service.Activate([self, remoteConfig = &service](bool) {
        FirebaseRC* me = self.Get();
        if (me == nullptr) return;
        // The copy runs whatever the activation's bool says, and comes before the log line that
        // announces the data as ready.
        me->SaveKeysInPref(*remoteConfig);
        me->engine().log().Info("Remote data loaded and ready for use. Last fetch time " +
                                CalendarText(remoteConfig->Info().fetchTime) + ".");
    });
}

// An error is logged and ends the handling, leaving the stored values alone. Otherwise the updated
// keys serve the log only: the copy that follows rewrites the full lists, not just those keys.
void FirebaseRC::ConfigUpdateListenerEventHandler(platform::RemoteConfigService& sender,
                                                  const platform::ConfigUpdate& args) {
    if (args.error != platform::ListenError::None) {
        engine().log().Info(std::string("Error occurred while listening: ") + platform::ListenErrorName(args.error));
        return;
    }
    std::string keys;
    for (const std::string& key : args.updatedKeys) keys += (keys.empty() ? "" : ", ") + key;
    engine().log().Info("Updated keys: " + keys);
    engine::Ref<FirebaseRC> self(this);
    sender.Activate([self, remoteConfig = &sender](bool) {
        if (FirebaseRC* me = self.Get()) me->SaveKeysInPref(*remoteConfig);
    });
}

// `defaultValues` is searched first, so an entry changed after Awake wins over the table.
platform::RemoteDefault FirebaseRC::DefaultOf(const std::string& key) const {
    for (const auto& [k, value] : defaultValues)
        if (k == key) return value;
    // `defaultValues` was emptied by hand: the table still knows.
    for (const Parameter& p : Table())
        if (key == p.key) return p.value;
    return std::string();
}

void FirebaseRC::SaveKeysInPref(platform::RemoteConfigService& remoteConfig) {
    engine::ProgressStore& store = engine().store();
    for (const char* key : kTextKeys) {
        std::string text = remoteConfig.GetValue(key).text;
        // The limit counts bytes, not characters; a text of exactly the limit is kept.
        if (text.size() > kMaxTextBytes) {
            const std::string fallback = platform::RemoteDefaultText(DefaultOf(key));
            engine().log().Warning(std::string("FirebaseRC: \"") + key + "\" is " + Quoted(text) + ", over " +
                                   std::to_string(kMaxTextBytes) + " bytes; its in-app default \"" + fallback +
                                   "\" is stored");
            text = fallback;
        }
        store.SetString(key, text);
    }
    for (const char* key : kSecondsKeys) {
        const platform::RemoteValue value = remoteConfig.GetValue(key);
        std::optional<double> seconds = value.Number();
        // Values equal to a bound are accepted. A banner retry delay of "-3" lies below the range,
        // so its default, 20 in the table, is stored.
        if (!seconds || *seconds < kMinSeconds || *seconds > kMaxSeconds) {
            // The default goes through its text form and is parsed like a remote value, so an
            // integer 20 arrives as 20.0 and `seconds` is filled before it is read below.
            const platform::RemoteValue fallback{platform::RemoteDefaultText(DefaultOf(key)),
                                                 platform::RemoteValueSource::Default};
            engine().log().Warning(std::string("FirebaseRC: \"") + key + "\" is " + Quoted(value.text) +
                                   ", not a number of seconds from 0 to 86400; its in-app default " + fallback.text +
                                   " is stored");
            seconds = fallback.AsDouble();
        }
        store.SetFloat(key, static_cast<float>(*seconds));
    }
    // This must follow both loops, because GetStoreLink reads the two promotion links back from
    // the store.
    if (CrossPromo* promo = CrossPromo::i.Get()) promo->GetStoreLink();
}
