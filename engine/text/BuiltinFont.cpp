/*
 * Loads the built-in font from fixed system paths into the asset store and hands out the same
 * object while it lives. A font that was destroyed is loaded again on the next call.
 */
#include "engine/text/BuiltinFont.hpp"

#include "engine/assets/AssetStore.hpp"
#include "engine/core/Log.hpp"
#include "engine/text/Font.hpp"

namespace engine {

namespace {

constexpr const char* kPrimaryFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kCjkFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

Font* Load(std::string name, const char* path) {
    std::string error;
    auto font = Font::FromFile(std::move(name), path, error);
    if (!font) {
        std::string line = "built-in font ";
        line += path;
        line += ": ";
        line += error;
        Log::Error(line);
        return nullptr;
    }
    return static_cast<Font*>(&AssetStore::Add(std::move(font)));
}

}  // namespace

Font* GetBuiltinFont() {
    static Handle<Font> builtin;
    // Remembers that the main file could not be loaded, so later calls return null without reading
    // the disk or logging again.
    static bool failed = false;
    if (Font* alive = builtin.Get()) return alive;
    if (failed) return nullptr;
    Font* font = Load(std::string(kBuiltinFontName), kPrimaryFile);
    if (!font) {
        failed = true;
        return nullptr;
    }
    // The CJK font is optional: if it fails, Load logs the error and the main font is used without
    // fallbacks.
    if (Font* cjk = Load("WenQuanYi Micro Hei", kCjkFile)) font->SetFallbacks({Handle<Font>(cjk)});
    builtin = Handle<Font>(font);
    return font;
}

}  // namespace engine
