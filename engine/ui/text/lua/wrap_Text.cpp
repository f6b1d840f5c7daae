/*
 * Exposes the font, the two label types and their enums to Lua. Constant member tables list what
 * each class offers, with small wrapper functions where the C++ signature does not suit the
 * binding. OpenUiText registers the reflected types first and then hands the tables to the binder,
 * enums before the classes that use them and Text before LinkImageText. Property entries go
 * through getters and setters, while the link type's Field entries touch the members directly.
 */
#include "engine/lua/Binder.hpp"
#include "engine/lua/core/EngineBindings.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/text/BuiltinFont.hpp"
#include "engine/text/Font.hpp"
#include "engine/text/Utf8.hpp"
#include "engine/ui/MaskableGraphic.hpp"
#include "engine/ui/events/PointerEventData.hpp"
#include "engine/ui/text/LinkImageText.hpp"
#include "engine/ui/text/Text.hpp"
#include "engine/ui/text/UiTextTypes.hpp"
#include "engine/ui/text/lua/UiTextBindings.hpp"

#include <memory>
#include <string>

namespace engine::lua {

namespace {

using engine::Text;

// The first character of a string.
char32_t FirstCharacter(const std::string& text) {
    const std::u32string codes = engine::DecodeUtf8(text);
    // An empty string gives code point 0.
    return codes.empty() ? 0 : codes.front();
}

// The character arrives as a string, and just its first code point is tested: "Ab" asks about 'A'.
bool HasCharacter(const engine::Font& font, std::string character) { return font.HasCharacter(FirstCharacter(character)); }
engine::Font* BuiltinFont() { return engine::GetBuiltinFont(); }

// Each member table closes with End(), which must stay last.
constexpr Member kFont[] = {
    Method<&HasCharacter>("HasCharacter"),
    StaticProperty<&BuiltinFont>("builtin"),
    End(),
};

// These two wrappers trade in std::string by value, where the class itself uses a reference and a
// string_view.
std::string GetText(const Text& text) { return text.GetText(); }
void SetText(Text& text, std::string value) { text.SetText(value); }
// This count and the next come from the generator of the last drawn layout, so text set a moment
// ago is not reflected until the mesh is populated again.
int LineCount(const Text& text) { return text.cachedTextGenerator().LineCount(); }
int VisibleCharacters(const Text& text) { return text.cachedTextGenerator().CharacterCountVisible(); }

// An entry with a getter and no setter is read-only from Lua. The preferred sizes are measured on
// each read, whereas lineCount and characterCountVisible are taken from the drawn layout.
constexpr Member kText[] = {
    Property<&GetText, &SetText>("text"),
    Property<&Text::GetFont, &Text::SetFont>("font"),
    Property<&Text::FontSize, &Text::SetFontSize>("fontSize"),
    Property<&Text::GetFontStyle, &Text::SetFontStyle>("fontStyle"),
    Property<&Text::Alignment, &Text::SetAlignment>("alignment"),
    Property<&Text::LineSpacing, &Text::SetLineSpacing>("lineSpacing"),
    Property<&Text::SupportRichText, &Text::SetSupportRichText>("supportRichText"),
    Property<&Text::ResizeTextForBestFit, &Text::SetResizeTextForBestFit>("resizeTextForBestFit"),
    Property<&Text::ResizeTextMinSize, &Text::SetResizeTextMinSize>("resizeTextMinSize"),
    Property<&Text::ResizeTextMaxSize, &Text::SetResizeTextMaxSize>("resizeTextMaxSize"),
    Property<&Text::HorizontalOverflow, &Text::SetHorizontalOverflow>("horizontalOverflow"),
    Property<&Text::VerticalOverflow, &Text::SetVerticalOverflow>("verticalOverflow"),
    Property<&Text::PreferredWidth>("preferredWidth"),
    Property<&Text::PreferredHeight>("preferredHeight"),
    Property<&LineCount>("lineCount"),
    Property<&VisibleCharacters>("characterCountVisible"),
    End(),
};

// A null camera stands for an overlay canvas. The result tells the script whether a link was hit.
bool OnPointerClick(engine::LinkImageText& text, engine::Vector2 screenPoint, engine::Camera* camera) {
    return text.OnPointerClick(screenPoint, camera);
}
// Null event data is ignored. Unlike the form above, this one returns nothing.
void OnPointerEvent(engine::LinkImageText& text, const std::shared_ptr<engine::PointerEventData>& data) {
    if (data) text.OnPointerClick(*data);
}

// These fields have no setter behind them: a script that changes hexColor has to mark the vertices
// dirty to see it. chineseTxt and ListUrl are overwritten each time the mesh is populated, so
// values a script puts there do not last. OnPointerClick covers two signatures under one Lua name,
// event data or a screen point with a camera.
constexpr Member kLink[] = {
    Field<&engine::LinkImageText::hexColor>("hexColor"),
    Field<&engine::LinkImageText::chineseTxt>("chineseTxt"),
    Field<&engine::LinkImageText::ListUrl>("ListUrl"),
    Field<&engine::LinkImageText::funLoadSprite>("funLoadSprite"),
    Field<&engine::LinkImageText::onHrefClick>("onHrefClick"),
    Method<&OnPointerEvent, &OnPointerClick>("OnPointerClick"),
    End(),
};

// Widens an enumerator to the 64-bit integer the tables hold; being constexpr, it lets them be
// built at compile time.
template <class E>
constexpr EnumValue Value(const char* name, E value) {
    return {name, static_cast<std::int64_t>(value)};
}

using engine::FontStyle;
using engine::TextAnchor;

// The entry with a null name ends the table, here and in the enum tables below.
constexpr EnumValue kStyles[] = {
    Value("Normal", FontStyle::Normal), Value("Bold", FontStyle::Bold), Value("Italic", FontStyle::Italic),
    Value("BoldAndItalic", FontStyle::BoldAndItalic), {nullptr, 0},
};

constexpr EnumValue kAnchors[] = {
    Value("UpperLeft", TextAnchor::UpperLeft),     Value("UpperCenter", TextAnchor::UpperCenter),
    Value("UpperRight", TextAnchor::UpperRight),   Value("MiddleLeft", TextAnchor::MiddleLeft),
    Value("MiddleCenter", TextAnchor::MiddleCenter), Value("MiddleRight", TextAnchor::MiddleRight),
    Value("LowerLeft", TextAnchor::LowerLeft),     Value("LowerCenter", TextAnchor::LowerCenter),
    Value("LowerRight", TextAnchor::LowerRight),   {nullptr, 0},
};

// Kept apart from the vertical modes because both have an Overflow, each belonging to its own C++
// enum.
constexpr EnumValue kHorizontal[] = {
    Value("Wrap", engine::HorizontalWrapMode::Wrap), Value("Overflow", engine::HorizontalWrapMode::Overflow), {nullptr, 0},
};

constexpr EnumValue kVertical[] = {
    Value("Truncate", engine::VerticalWrapMode::Truncate), Value("Overflow", engine::VerticalWrapMode::Overflow), {nullptr, 0},
};

}  // namespace

// The state must already hold the UI types, since MaskableGraphic is named as a base here.
void OpenUiText(LuaState& lua) {
    RegisterUiTextTypes();  // reflection first: the Lua classes must agree with it
    RegisterClass<engine::Font, engine::Object>(lua, "Engine", "Font", kFont);
    RegisterEnum<FontStyle>(lua, "Engine", "FontStyle", kStyles);
    RegisterEnum<TextAnchor>(lua, "Engine", "TextAnchor", kAnchors);
    RegisterEnum<engine::HorizontalWrapMode>(lua, "Engine", "HorizontalWrapMode", kHorizontal);
    RegisterEnum<engine::VerticalWrapMode>(lua, "Engine", "VerticalWrapMode", kVertical);
    RegisterClass<Text, engine::MaskableGraphic>(lua, "Engine", "Text", kText);
    RegisterClass<engine::LinkImageText, Text>(lua, "Engine", "LinkImageText", kLink);
}

}  // namespace engine::lua
