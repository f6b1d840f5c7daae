#pragma once

#include "nativebridge/MoreGameAnimationType.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// The cross-promotion facade. On a device platform every operation forwards to
// QorMoreGamesAdapter; elsewhere nothing is called, texts are "" and there is no icon list.
class MoreGameManagerScript {
public:
    void setGameObjectNameForMGM(std::string_view name);
    // The icon file paths, in order; none when the native side has no (or an empty) answer.
    std::optional<std::vector<std::string>> getIconsPath();
    std::string getButtonImagePath();
    std::string getDefaultAppIconPath();
    std::string getFirstAppIconPath();
    std::string getSmallButtonImagePath();
    void refresh();
    void show(MoreGameAnimationType animation);
    void clickedMoreGameButton(std::int32_t index);
    void moreGameIconChanged(std::int32_t index);

    // The non-empty pieces between commas; none for an empty text.
    static std::optional<std::vector<std::string>> SplitIconList(std::string_view joined);
};

}  // namespace hub
