/*
 * Plays out an ad's life as a chain of delayed callbacks. Registering a target starts the loads;
 * showAd checks that the type is free and loaded, takes a scripted answer and queues the
 * expansion; the expansion queues click, reward and collapse; the end frees the type and, for a
 * full-screen ad with a load delay, loads again. A nonzero group in showing_ marks a type as busy,
 * and cancelling that group drops whatever the showing still had queued.
 */
#include "engine/native/sim/SimAdvertising.hpp"

#include "engine/native/sim/DeviceProfile.hpp"

#include <nlohmann/json.hpp>

namespace engine::native::sim {

bool SimAdvertising::OnScreen(int adType) const {
    auto it = showing_.find(adType);
    return it != showing_.end() && it->second.onScreen;
}

// A type with a load delay that is marked unavailable never starts loading, so it stays unready
// and showAd refuses it before looking at its scripted answers.
bool SimAdvertising::Loaded(int adType) const {
    auto profileIt = context_.profile.ads.find(adType);
    if (profileIt == context_.profile.ads.end()) return false;
    if (!profileIt->second.loadDelay) return true;
    auto it = loading_.find(adType);
    return it != loading_.end() && it->second.loaded;
}

void SimAdvertising::DefineMethods() {
    const DeviceProfile& p = context_.profile;
    Method("setGameObjName", "(T)V", [this](auto args) {
        SetTarget(args[0].TextOrEmpty());
        StartLoading();
        return Result::None();
    });
    Method("showAd", "(I)Z", [this](auto args) { return Result::Bool(ShowAd(args[0].IntValue())); });
    Method("removeAd", "(I)V", [this](auto args) {
        RemoveAd(args[0].IntValue());
        return Result::None();
    });
    Method("setBannerPosition", "(II)V", [this](auto args) {
        bannerPosition_ = {args[0].IntValue(), args[1].IntValue()};
        return Result::None();
    });
    Method("getAdBannerWidth", "(I)I", [&p](auto args) { return Result::Int(args[0].IntValue() == kBannerAd ? p.bannerWidth : 0); });
    Method("getAdBannerHeight", "(I)I", [&p](auto args) { return Result::Int(args[0].IntValue() == kBannerAd ? p.bannerHeight : 0); });
    Method("recoveryAds", "()V", [this](auto) {
        interrupted_ = false;
        return Result::None();
    });
    Method("interruptAds", "()V", [this](auto) {
        interrupted_ = true;
        return Result::None();
    });
}

// The payload is built when a message is queued, not when it is sent, so the ad id must be in
// showing_ before the call. The collapse messages keep their id although Finished clears the
// entry.
std::string SimAdvertising::AdPayload(int adType, std::string_view error) const {
    auto it = showing_.find(adType);
    const std::string adId = it == showing_.end() ? std::string() : it->second.adId;
    return nlohmann::json{{"ad_type", adType}, {"error_msg", error}, {"ad_id", adId}}.dump();
}

// The SDK starts loading once it knows where to report; a later registration changes nothing.
void SimAdvertising::StartLoading() {
    for (const auto& [adType, typeProfile] : context_.profile.ads) {
        if (!typeProfile.loadDelay || !typeProfile.available) continue;
        Loading& loading = loading_[adType];
        if (loading.started) continue;
        loading.started = true;
        Load(adType);
    }
}

// Callers must pass a listed type with a load delay. The attempt count runs on over reloads, so
// each scripted error is used once: with two errors, the first two loads fail and the later ones
// succeed.
void SimAdvertising::Load(int adType) {
    const AdTypeProfile& typeProfile = context_.profile.ads.at(adType);
    Loading& loading = loading_[adType];
    loading.loaded = false;
    const std::size_t attempt = loading.attempts++;
    if (attempt < typeProfile.loadErrors.size()) {
        // A failed load is reported and tried again after the same delay.
        Send(*typeProfile.loadDelay, "OnAdsFailed",
             nlohmann::json{{"ad_type", adType}, {"error_msg", typeProfile.loadErrors[attempt]}, {"ad_id", ""}}.dump(),
             [this, adType] { Load(adType); });
        return;
    }
    Send(*typeProfile.loadDelay, "OnAdsLoaded", nlohmann::json{{"ad_type", adType}, {"error_msg", ""}, {"ad_id", ""}}.dump(),
         [this, adType] { loading_[adType].loaded = true; });
}

bool SimAdvertising::ShowAd(int adType) {
    auto profileIt = context_.profile.ads.find(adType);
    if (interrupted_ || profileIt == context_.profile.ads.end()) return false;
    const AdTypeProfile& typeProfile = profileIt->second;
    Showing& showing = showing_[adType];
    // A second request for a banner succeeds without a new callback, while one for a busy
    // full-screen type is refused.
    if (showing.group != 0) return adType == kBannerAd;  // already up (or coming up)

    // Nothing to show yet: refused without using up a scripted answer.
    if (!Loaded(adType)) return false;
    // With two scripted answers, the first two requests that get this far use them, refusals
    // included; the third falls back to the available flag.
    AdAnswer answer{typeProfile.available, {}, false};
    std::size_t& used = answersUsed_[adType];
    if (used < typeProfile.answers.size()) answer = typeProfile.answers[used++];
    if (!answer.accept) return false;
    // A full-screen ad is used up by its showing; the next one loads after it.
    if (adType != kBannerAd && typeProfile.loadDelay) loading_[adType].loaded = false;

    showing.group = context_.scheduler.NewGroup();
    // The number counts accepted showings over all types: a banner and then an interstitial get
    // sim-2720-1 and sim-2722-2.
    showing.adId = "sim-" + std::to_string(adType) + "-" + std::to_string(++shown_);
    if (!answer.error.empty()) {
        Send(context_.profile.adExpandDelay, "OnAdsFailed", AdPayload(adType, answer.error),
             [this, adType] { Finished(adType); }, showing.group);
        return true;
    }
    Send(context_.profile.adExpandDelay, "OnAdsExpanded", AdPayload(adType, ""),
         [this, adType, skipped = answer.skipped] { Expanded(adType, skipped); }, showing.group);
    return true;
}

void SimAdvertising::Expanded(int adType, bool skipped) {
    const AdTypeProfile& typeProfile = context_.profile.ads.at(adType);
    Showing& showing = showing_[adType];
    showing.onScreen = true;
    if (typeProfile.clickDelay) Send(*typeProfile.clickDelay, "OnAdsClicked", AdPayload(adType, ""), {}, showing.group);
    if (adType == kBannerAd) return;
    // With showSeconds 2 and closeSeconds 0.5 the ad collapses after 0.5 seconds and no reward is
    // queued. Without closeSeconds both are 2 and the reward is queued. A skipped video is still
    // rewarded, with isskipped 1.
    const double closeSeconds = typeProfile.closeSeconds.value_or(typeProfile.showSeconds);
    // Closed before the end, a rewarded video earns nothing.
    if (adType == kRewardedAd && closeSeconds >= typeProfile.showSeconds) {
        nlohmann::json reward{{"item_name", context_.profile.rewardItem},
                              {"amount", context_.profile.rewardAmount},
                              {"isskipped", skipped ? 1 : 0}};
        Send(Delay::Seconds(closeSeconds), "OnRewarded", reward.dump(), {}, showing.group);
    }
    Collapse(adType, Delay::Seconds(closeSeconds));
}

void SimAdvertising::Collapse(int adType, Delay delay) {
    const auto group = showing_[adType].group;
    Send(delay, "OnAdsWillCollapse", AdPayload(adType, ""), {}, group);
    // Finished hangs on the second message, so the type stays busy until the collapse is complete.
    Send(delay, "OnAdsCollapsed", AdPayload(adType, ""), [this, adType] { Finished(adType); }, group);
}

void SimAdvertising::Finished(int adType) {
    // A click still pending belongs to the ad that just went.
    context_.scheduler.Cancel(showing_[adType].group);
    // Reset after the cancel, which still needs the old group number.
    showing_[adType] = Showing{};
    const AdTypeProfile& typeProfile = context_.profile.ads.at(adType);
    if (adType != kBannerAd && typeProfile.loadDelay) Load(adType);
}

void SimAdvertising::RemoveAd(int adType) {
    auto it = showing_.find(adType);
    if (it == showing_.end() || it->second.group == 0) return;
    if (!it->second.onScreen) {
        // Not up yet: it never comes.
        Finished(adType);
        return;
    }
    // Dropping the group also takes away a pending reward, so a rewarded ad removed early earns
    // nothing.
    context_.scheduler.Cancel(it->second.group);
    Collapse(adType, Delay::Frames(1));
}

}  // namespace engine::native::sim
