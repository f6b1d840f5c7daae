/*
 * Reads the button's configuration from JSON text, filling a default-built AppClass field by
 * field, so that a partly wrong document still gives a result.
 */
#include "nativebridge/AppClass.hpp"

#include <nlohmann/json.hpp>

namespace hub {

namespace {

using nlohmann::json;

void ReadText(const json& object, const char* key, std::string& into) {
    const auto found = object.find(key);
    if (found != object.end() && found->is_string()) into = found->get<std::string>();
}

}  // namespace

std::optional<AppClass> AppClass::Parse(std::string_view text) {
    // With exceptions off, malformed text gives a discarded value, which fails the object test
    // below.
    const json root = json::parse(text, nullptr, false);
    if (!root.is_object()) return std::nullopt;
    AppClass config;
    ReadText(root, "btn_img", config.btn_img);
    ReadText(root, "secondary_btn_img", config.secondary_btn_img);
    ReadText(root, "default_app_icon", config.default_app_icon);
    const auto apps = root.find("apps");
    if (apps == root.end() || !apps->is_array()) return config;
    for (const json& entry : *apps) {
        // Skipped entries leave no gap, so positions in apps can differ from those in the JSON
        // array; an empty object still adds an app.
        if (!entry.is_object()) continue;
        AppIcon app;
        ReadText(entry, "url", app.url);
        ReadText(entry, "icon", app.icon);
        ReadText(entry, "icon_localpath", app.icon_localpath);
        config.apps.push_back(std::move(app));
    }
    return config;
}

}  // namespace hub
