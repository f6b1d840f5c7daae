#include "engine/native/sim/SimAdvertising.hpp"

#include "engine/native/sim/DeviceProfile.hpp"

#include <nlohmann/json.hpp>

namespace engine::native::sim {

bool SimAdvertising::OnScreen(int adType) const {
    auto it = showing_.find(adType);
    return it != showing_.end() && it->second.onScreen;
}

void SimAdvertising::DefineMethods() {
    const DeviceProfile& p = context_.profile;
    Method("setGameObjName", "(T)V", [this](auto args) {
        SetTarget(args[0].TextOrEmpty());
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

std::string SimAdvertising::AdPayload(int adType, std::string_view error) const {
    auto it = showing_.find(adType);
    const std::string adId = it == showing_.end() ? std::string() : it->second.adId;
    return nlohmann::json{{"ad_type", adType}, {"error_msg", error}, {"ad_id", adId}}.dump();
}

bool SimAdvertising::ShowAd(int adType) {
    auto profileIt = context_.profile.ads.find(adType);
    if (interrupted_ || profileIt == context_.profile.ads.end()) return false;
    const AdTypeProfile& typeProfile = profileIt->second;
    Showing& showing = showing_[adType];
    if (showing.group != 0) return adType == kBannerAd;  // already up (or coming up)

    AdAnswer answer{typeProfile.available, {}, false};
    std::size_t& used = answersUsed_[adType];
    if (used < typeProfile.answers.size()) answer = typeProfile.answers[used++];
    if (!answer.accept) return false;

    showing.group = context_.scheduler.NewGroup();
    showing.adId = "sim-" + std::to_string(adType) + "-" + std::to_string(++shown_);
    if (!answer.error.empty()) {
        Send(context_.profile.adExpandDelay, "OnAdsFailed", AdPayload(adType, answer.error),
             [this, adType] { showing_[adType] = Showing{}; }, showing.group);
        return true;
    }
    const double showSeconds = typeProfile.showSeconds;
    const bool skipped = answer.skipped;
    Send(context_.profile.adExpandDelay, "OnAdsExpanded", AdPayload(adType, ""),
         [this, adType, showSeconds, skipped] {
             showing_[adType].onScreen = true;
             if (adType == kBannerAd) return;
             if (adType == kRewardedAd) {
                 nlohmann::json reward{{"item_name", context_.profile.rewardItem},
                                       {"amount", context_.profile.rewardAmount},
                                       {"isskipped", skipped ? 1 : 0}};
                 Send(Delay::Seconds(showSeconds), "OnRewarded", reward.dump(), {}, showing_[adType].group);
             }
             Collapse(adType, Delay::Seconds(showSeconds));
         },
         showing.group);
    return true;
}

void SimAdvertising::Collapse(int adType, Delay delay) {
    const auto group = showing_[adType].group;
    Send(delay, "OnAdsWillCollapse", AdPayload(adType, ""), {}, group);
    Send(delay, "OnAdsCollapsed", AdPayload(adType, ""), [this, adType] { showing_[adType] = Showing{}; }, group);
}

void SimAdvertising::RemoveAd(int adType) {
    auto it = showing_.find(adType);
    if (it == showing_.end() || it->second.group == 0) return;
    if (!it->second.onScreen) {
        // Not up yet: it never comes.
        context_.scheduler.Cancel(it->second.group);
        it->second = Showing{};
        return;
    }
    context_.scheduler.Cancel(it->second.group);
    Collapse(adType, Delay::Frames(1));
}

}  // namespace engine::native::sim
