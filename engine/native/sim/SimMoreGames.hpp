#pragma once

#include "engine/native/sim/SimSingleton.hpp"

#include <vector>

namespace engine::native::sim {

struct DeviceProfile;

// "com.common.android.moregame.MoreGames": serves the icon paths of the profile and reports
// "OnMoreGameDownloadImagesFinished" once after the first registration (the icons are then
// "downloaded") and after every "init"; "show" opens the more-games page, which reports
// "OnMoreGameDidAppear" and later "OnMoreGameDidDisappear". A click on an icon opens the store
// page of that app (a "device" journal entry "store") when the profile lists one.
class SimMoreGames : public SimSingleton {
public:
    static constexpr std::string_view kClassName = "com.common.android.moregame.MoreGames";

    explicit SimMoreGames(SimContext& context) : SimSingleton(context, std::string(kClassName)) {}

    const std::vector<int>& Clicks() const { return clicks_; }
    const std::vector<int>& IconChanges() const { return iconChanges_; }

protected:
    void DefineMethods() override;

private:
    void ImagesDownloaded();
    void OpenStorePage(const DeviceProfile& profile, int index);

    bool downloaded_ = false;
    std::vector<int> clicks_;
    std::vector<int> iconChanges_;
};

}  // namespace engine::native::sim
