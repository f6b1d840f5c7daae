/*
 * Pairs each native method name with a C++ method that sends it, behind one shared instance. The
 * names travel as plain text, so the compiler can't check them: a name changed here must be
 * changed in the native class too.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hub {

// Calls on the native cross-promotion singleton. Main thread only.
class QorMoreGamesAdapter {
public:
    static constexpr std::string_view kSetGameObjName = "setGameObjName";
    // The text sent differs from the C++ name getIconsPath(), and it is the text that selects the
    // native method.
    static constexpr std::string_view kGetIconsPath = "getIconsPathForVxea3D";
    static constexpr std::string_view kGetButtonImagePath = "getButtonImagePath";
    static constexpr std::string_view kGetDefaultAppIconPath = "getDefaultAppIconPath";
    static constexpr std::string_view kGetFirstAppIconPath = "getFirstAppIconPath";
    static constexpr std::string_view kGetSmallButtonImagePath = "getSmallButtonImagePath";
    // Sent by refresh(); no C++ method here is called init.
    static constexpr std::string_view kInit = "init";
    static constexpr std::string_view kShow = "show";
    static constexpr std::string_view kClickedMoreGameButton = "clickedMoreGameButton";
    static constexpr std::string_view kMoreGameIconChanged = "moreGameIconChanged";

    static QorMoreGamesAdapter& getInstance();

    void setGameObjectName(std::string_view name);
    // The raw text: icon paths separated by commas (empty when the native side has none).
    std::string getIconsPath();
    // Like getIconsPath(), the four getters below return an empty string when the call yields
    // nothing.
    std::string getButtonImagePath();
    std::string getDefaultAppIconPath();
    std::string getFirstAppIconPath();
    std::string getSmallButtonImagePath();
    void refresh();
    void show(std::int32_t animation);
    void clickedMoreGameButton(std::int32_t index);
    void moreGameIconChanged(std::int32_t index);

private:
    QorMoreGamesAdapter() = default;
};

}  // namespace hub
