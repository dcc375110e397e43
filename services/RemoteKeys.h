#pragma once

// The remote parameters that FirebaseRC copies into the progress store, each under its own key,
// and that the ad manager and the cross promotion read back from the store at each use. Each key
// is always written and read as one type: the comment gives it. A key that was never copied
// reads as the empty string or 0.
namespace remote {

// string: the store id of the promoted game; "NAN" promotes nothing.
inline constexpr const char* kCrossPromoGameId = "cross_promo_game_id";
// string: the link of the promoted game's picture; "NAN" shows none.
inline constexpr const char* kCrossPromoGameImage = "cross_promo_game_image";

// float, seconds, per ad format: the refresh rate R (a closed full-screen ad is followed by the
// next request R later) and the retry delay D (a failed load is tried again R + D later).
inline constexpr const char* kBannerRefreshRate = "banner_ad_refresh_rate";
inline constexpr const char* kBannerRetryDelay = "banner_ad_retry_delay";
inline constexpr const char* kMrecRefreshRate = "mrec_ad_refresh_rate";
inline constexpr const char* kMrecRetryDelay = "mrec_ad_retry_delay";
inline constexpr const char* kInterstitialRefreshRate = "interstitial_ad_refresh_rate";
inline constexpr const char* kInterstitialRetryDelay = "interstitial_ad_retry_delay";
inline constexpr const char* kRewardedRefreshRate = "rewarded_ad_refresh_rate";
inline constexpr const char* kRewardedRetryDelay = "rewarded_ad_retry_delay";
inline constexpr const char* kAppOpenRefreshRate = "appopenad_refresh_rate";
inline constexpr const char* kAppOpenRetryDelay = "appopenad_retry_delay";

// string, per ad format: the on/off switch, a boolean's text; only exactly "false" switches the
// format off, anything else (absent too) lets it through.
inline constexpr const char* kShowBannerAd = "show_banner_ad";
inline constexpr const char* kShowMrecAd = "show_mrec_ad";
inline constexpr const char* kShowInterstitialAd = "show_interstitial_ad";
inline constexpr const char* kShowRewardedAd = "show_rewarded_ad";
inline constexpr const char* kShowAppOpenAd = "show_appopen_ad";

}  // namespace remote
