/*
 * Plays the more-games feature from profile data: paths are answered at once, while the download
 * notice and the page's appearance and disappearance are sent later through the scheduler. Clicks
 * and icon changes are kept in call order for inspection.
 */
#include "engine/native/sim/SimMoreGames.hpp"

#include "engine/native/sim/DeviceProfile.hpp"
#include "engine/native/sim/SimEnvironment.hpp"

#include <nlohmann/json.hpp>

namespace engine::native::sim {

void SimMoreGames::ImagesDownloaded() {
    Send(context_.profile.iconsDownloadDelay, "OnMoreGameDownloadImagesFinished", "");
}

void SimMoreGames::OpenStorePage(const DeviceProfile& profile, int index) {
    const auto& pages = profile.moreGameStorePages;
    // The negative test comes first, so the cast to an unsigned type cannot turn -1 into a huge
    // index. With two pages, 0 and 1 are recorded, while -1 and 2 return without a journal entry.
    if (index < 0 || static_cast<std::size_t>(index) >= pages.size()) return;
    nlohmann::json fields;
    fields["index"] = index;
    fields["url"] = pages[static_cast<std::size_t>(index)];
    context_.environment.Record("store", std::move(fields));
}

void SimMoreGames::DefineMethods() {
    const DeviceProfile& p = context_.profile;
    Method("setGameObjName", "(T)V", [this](auto args) {
        // The target must be set before the notice is scheduled, because Send reads it
        // immediately.
        SetTarget(args[0].TextOrEmpty());
        if (!downloaded_) {
            downloaded_ = true;
            ImagesDownloaded();
        }
        return Result::None();
    });
    Method("getIconsPathForVxea3D", "()T", [&p](auto) {
        // The comma depends on the text gathered so far: icons "a" and "b" give "a,b", and an
        // empty list gives an empty text.
        std::string joined;
        for (const auto& icon : p.moreGameIcons) joined += (joined.empty() ? "" : ",") + icon;
        return Result::Text(joined);
    });
    Method("getButtonImagePath", "()T", [&p](auto) { return Result::Text(p.buttonImage); });
    Method("getDefaultAppIconPath", "()T", [&p](auto) { return Result::Text(p.defaultAppIcon); });
    Method("getFirstAppIconPath", "()T", [&p](auto) { return Result::Text(p.firstAppIcon); });
    Method("getSmallButtonImagePath", "()T", [&p](auto) { return Result::Text(p.smallButtonImage); });
    Method("init", "()V", [this](auto) {
        // Setting the flag here keeps a later registration from announcing the same download
        // again.
        downloaded_ = true;
        ImagesDownloaded();
        return Result::None();
    });
    Method("show", "(I)V", [this, &p](auto) {
        Send(Delay::Frames(1), "OnMoreGameDidAppear", "");
        Send(Delay::Seconds(p.moreGamesPageSeconds), "OnMoreGameDidDisappear", "");
        return Result::None();
    });
    Method("clickedMoreGameButton", "(I)V", [this, &p](auto args) {
        const int index = args[0].IntValue();
        // The click is recorded even when the index has no store page.
        clicks_.push_back(index);
        OpenStorePage(p, index);
        return Result::None();
    });
    Method("moreGameIconChanged", "(I)V", [this](auto args) {
        iconChanges_.push_back(args[0].IntValue());
        return Result::None();
    });
}

}  // namespace engine::native::sim
