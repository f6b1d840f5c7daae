#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hub {

// One promoted app of the more-games button's local configuration.
struct AppIcon {
    std::string url;
    std::string icon;  // resource name of the icon picture
    std::string icon_localpath;
};

// The more-games button's local configuration (a JSON object), read when the program runs
// without the native side. Absent keys and values of another type keep their default.
struct AppClass {
    std::string btn_img;  // resource name of the button picture
    std::string secondary_btn_img;
    std::string default_app_icon;
    std::vector<AppIcon> apps;

    // None when the text is not a JSON object.
    static std::optional<AppClass> Parse(std::string_view json);
};

}  // namespace hub
