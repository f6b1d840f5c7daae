/*
 * Keeps a label's text and style and turns them into quads through a text generator. Setters mark
 * the graphic dirty; a later OnPopulateMesh gathers the settings, lays out what TextForLayout
 * returns and copies the vertices. It also notes which font and atlas generation were drawn, and
 * OnLateStep compares these with the current ones to decide on a redraw. Preferred sizes use the
 * same settings but a second generator, so measuring leaves the drawn characters and lines alone.
 */
#include "engine/ui/text/Text.hpp"

#include "engine/math/Color32.hpp"
#include "engine/text/BuiltinFont.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UIVertex.hpp"
#include "engine/ui/VertexHelper.hpp"
#include "engine/ui/text/UiTextTypes.hpp"

#include <array>

namespace engine {

// Templates may name the type before any text exists; making one is enough too.
Text::Text() { RegisterUiTextTypes(); }
Text::~Text() = default;

// Equal text returns early, so setting it every frame causes no new layout. A real change also
// dirties the layout, since the preferred size depends on the text.
void Text::SetText(std::string_view text) {
    if (text_ == text) return;
    text_ = std::string(text);
    SetVerticesDirty();
    SetLayoutDirty();
}

void Text::SetFont(Font* font) {
    if (font_.Get() == font) return;
    font_ = Handle<Font>(font);
    // More than the vertices is affected: MainTexture comes from the font too.
    SetAllDirty();
}

// Looked up on each call, so the built-in font steps in whenever the handle yields null. Callers
// still check the result for null.
Font* Text::FontForRendering() const {
    Font* font = font_.Get();
    return font ? font : GetBuiltinFont();
}

TextGenerationSettings Text::GetGenerationSettings(const Vector2& extents) const {
    TextGenerationSettings settings;
    settings.font = FontForRendering();
    settings.fontSize = fontSize_;
    settings.fontStyle = fontStyle_;
    settings.textAnchor = alignment_;
    settings.lineSpacing = lineSpacing_;
    settings.richText = supportRichText_;
    settings.resizeTextForBestFit = resizeTextForBestFit_;
    settings.resizeTextMinSize = resizeTextMinSize_;
    settings.resizeTextMaxSize = resizeTextMaxSize_;
    settings.horizontalOverflow = horizontalOverflow_;
    settings.verticalOverflow = verticalOverflow_;
    settings.generationExtents = extents;
    settings.pivot = GetRectTransform().Pivot();
    settings.color = Color32::FromColor(GetColor());
    return settings;
}

const Texture* Text::MainTexture() const {
    Font* font = FontForRendering();
    return font ? &font->MainTexture() : nullptr;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect rect = GetPixelAdjustedRect();
    const TextGenerationSettings settings = GetGenerationSettings({rect.width, rect.height});
    Font* font = settings.font;
    // The helper is already cleared, so without a font or a successful layout the label draws
    // nothing.
    if (!font || !cachedTextGenerator_.Populate(TextForLayout(), settings)) return;
    drawnFont_ = font->GetInstanceId();
    // Read after Populate, so that atlas growth during this layout is not taken for a later
    // change.
    drawnAtlasGeneration_ = font->Atlas().Generation();
    const auto vertices = cachedTextGenerator_.Vertices();
    for (std::size_t i = 0; i + 5 < vertices.size(); i += 6) {
        // Top left, top right, bottom right, bottom left: the helper's quad gives back the
        // generator's triangle order.
        std::array<UIVertex, 4> quad;
        // Six vertices describe two triangles that share two corners, so offsets 3 and 5 are
        // skipped: for i = 6 the corners are 6, 7, 8 and 10.
        const std::size_t corners[] = {i, i + 1, i + 2, i + 4};
        for (std::size_t k = 0; k < 4; ++k) {
            const TextVertex& v = vertices[corners[k]];
            quad[k] = UIVertex::Simple(v.position, v.color, v.uv);
        }
        vh.AddUIVertexQuad(quad);
    }
}

void Text::OnLateStep() {
    Font* font = FontForRendering();
    if (!font) return;
    // While drawnFont_ is still kNoInstance nothing has been drawn, so there is nothing to
    // refresh.
    if (font->GetInstanceId() != drawnFont_) {
        // The font came back (the built-in one reloaded) or changed under a handle.
        if (drawnFont_ != kNoInstance) SetAllDirty();
        return;
    }
    // Same font, so only the texture coordinates need renewing.
    if (font->Atlas().Generation() != drawnAtlasGeneration_) SetVerticesDirty();
}

float Text::PreferredWidth() const {
    const TextGenerationSettings settings = GetGenerationSettings({0.0f, 0.0f});
    return layoutGenerator_.GetPreferredWidth(TextForLayout(), settings);
}

float Text::PreferredHeight() const {
    const Rect rect = GetPixelAdjustedRect();
    // Height depends on where lines wrap, so the current width is passed in and the height left at
    // zero.
    const TextGenerationSettings settings = GetGenerationSettings({rect.width, 0.0f});
    return layoutGenerator_.GetPreferredHeight(TextForLayout(), settings);
}

}  // namespace engine
