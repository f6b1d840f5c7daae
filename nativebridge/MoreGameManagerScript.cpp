/*
 * Sends each cross-promotion request to the single native adapter when the platform check passes,
 * and otherwise does nothing or returns an empty value. The text getters share one helper that
 * takes a pointer to an adapter method, so their platform test is written once. The icon list has
 * its own test, because its absence is nullopt and not an empty string. No state is kept here and
 * the platform is asked again on each call.
 */
#include "nativebridge/MoreGameManagerScript.hpp"

#include "nativebridge/DevicePlatform.hpp"
#include "nativebridge/QorMoreGamesAdapter.hpp"

namespace hub {

namespace {
QorMoreGamesAdapter& MoreGames() { return QorMoreGamesAdapter::getInstance(); }

template <class Getter>
std::string TextOrEmpty(Getter getter) {
    return IsDevicePlatform() ? (MoreGames().*getter)() : std::string();
}
}  // namespace

// Text made only of commas, such as ",", gives a present but empty vector, so a result that has a
// value can still lack an element 0. "a,,b" gives {"a", "b"}.
std::optional<std::vector<std::string>> MoreGameManagerScript::SplitIconList(std::string_view joined) {
    if (joined.empty()) return std::nullopt;
    std::vector<std::string> paths;
    while (true) {
        const auto comma = joined.find(',');
        const auto piece = joined.substr(0, comma);
        if (!piece.empty()) paths.emplace_back(piece);
        if (comma == std::string_view::npos) break;
        // A trailing comma leaves an empty view here; the next find returns npos and ends the
        // loop.
        joined.remove_prefix(comma + 1);
    }
    return paths;
}

void MoreGameManagerScript::setGameObjectNameForMGM(std::string_view name) {
    if (IsDevicePlatform()) MoreGames().setGameObjectName(name);
}

std::optional<std::vector<std::string>> MoreGameManagerScript::getIconsPath() {
    if (!IsDevicePlatform()) return std::nullopt;
    return SplitIconList(MoreGames().getIconsPath());
}

std::string MoreGameManagerScript::getButtonImagePath() { return TextOrEmpty(&QorMoreGamesAdapter::getButtonImagePath); }
std::string MoreGameManagerScript::getDefaultAppIconPath() { return TextOrEmpty(&QorMoreGamesAdapter::getDefaultAppIconPath); }
std::string MoreGameManagerScript::getFirstAppIconPath() { return TextOrEmpty(&QorMoreGamesAdapter::getFirstAppIconPath); }
std::string MoreGameManagerScript::getSmallButtonImagePath() {
    return TextOrEmpty(&QorMoreGamesAdapter::getSmallButtonImagePath);
}

void MoreGameManagerScript::refresh() {
    if (IsDevicePlatform()) MoreGames().refresh();
}

void MoreGameManagerScript::show(MoreGameAnimationType animation) {
    if (IsDevicePlatform()) MoreGames().show(animation);
}

void MoreGameManagerScript::clickedMoreGameButton(std::int32_t index) {
    if (IsDevicePlatform()) MoreGames().clickedMoreGameButton(index);
}

void MoreGameManagerScript::moreGameIconChanged(std::int32_t index) {
    if (IsDevicePlatform()) MoreGames().moreGameIconChanged(index);
}

}  // namespace hub
