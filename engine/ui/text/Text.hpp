#pragma once

#include "engine/core/Handle.hpp"
#include "engine/text/Font.hpp"
#include "engine/text/TextGenerator.hpp"
#include "engine/text/TextTypes.hpp"
#include "engine/ui/LayoutSource.hpp"
#include "engine/ui/MaskableGraphic.hpp"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// A label: its text laid out by a TextGenerator in its rectangle and drawn from the font's
// glyph atlas, one quad (six vertices in the triangle stream) per drawn character, in text
// order. Without a font it draws with the built-in one. Layout asks it for the text's preferred
// size. When another text of the same font makes the atlas grow, this one lays out again at the
// next late step, since its texture coordinates moved.
class Text : public MaskableGraphic, public LayoutSource {
public:
    Text();
    ~Text() override;

    const std::string& GetText() const { return text_; }
    void SetText(std::string_view text);
    // The font set (null: none, so the built-in one is used).
    Font* GetFont() const { return font_.Get(); }
    void SetFont(Font* font);
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size) { Change(fontSize_, size); }
    engine::FontStyle GetFontStyle() const { return fontStyle_; }
    void SetFontStyle(engine::FontStyle style) { Change(fontStyle_, style); }
    TextAnchor Alignment() const { return alignment_; }
    void SetAlignment(TextAnchor anchor) { Change(alignment_, anchor); }
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float spacing) { Change(lineSpacing_, spacing); }
    bool SupportRichText() const { return supportRichText_; }
    void SetSupportRichText(bool on) { Change(supportRichText_, on); }
    bool ResizeTextForBestFit() const { return resizeTextForBestFit_; }
    void SetResizeTextForBestFit(bool on) { Change(resizeTextForBestFit_, on); }
    int ResizeTextMinSize() const { return resizeTextMinSize_; }
    void SetResizeTextMinSize(int size) { Change(resizeTextMinSize_, size); }
    int ResizeTextMaxSize() const { return resizeTextMaxSize_; }
    void SetResizeTextMaxSize(int size) { Change(resizeTextMaxSize_, size); }
    HorizontalWrapMode HorizontalOverflow() const { return horizontalOverflow_; }
    void SetHorizontalOverflow(HorizontalWrapMode mode) { Change(horizontalOverflow_, mode); }
    VerticalWrapMode VerticalOverflow() const { return verticalOverflow_; }
    void SetVerticalOverflow(VerticalWrapMode mode) { Change(verticalOverflow_, mode); }

    // The generator of the last drawn layout: line count, vertices, characters, lines.
    const TextGenerator& cachedTextGenerator() const { return cachedTextGenerator_; }
    // The settings this text lays out with, for a rectangle of that size.
    TextGenerationSettings GetGenerationSettings(const Vector2& extents) const;
    // The font drawn with: the one set, else the built-in font.
    Font* FontForRendering() const;

    const Texture* MainTexture() const override;
    float PreferredWidth() const override;
    float PreferredHeight() const override;
    float FlexibleWidth() const override { return -1.0f; }
    float FlexibleHeight() const override { return -1.0f; }

    void OnLateStep() override;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    // The text given to the generator; a widget with markup of its own rewrites it here.
    virtual std::string TextForLayout() const { return text_; }

    template <class T>
    void Change(T& field, T value) {
        if (field == value) return;
        field = value;
        SetVerticesDirty();
        SetLayoutDirty();
    }

private:
    std::string text_;
    Handle<Font> font_;
    int fontSize_ = 14;
    engine::FontStyle fontStyle_ = engine::FontStyle::Normal;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    float lineSpacing_ = 1.0f;
    bool supportRichText_ = true;
    bool resizeTextForBestFit_ = false;
    int resizeTextMinSize_ = 10;
    int resizeTextMaxSize_ = 40;
    HorizontalWrapMode horizontalOverflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow_ = VerticalWrapMode::Truncate;

    TextGenerator cachedTextGenerator_;
    mutable TextGenerator layoutGenerator_;  // for preferred sizes, so the drawn layout stays
    InstanceId drawnFont_ = kNoInstance;
    std::uint64_t drawnAtlasGeneration_ = 0;
};

}  // namespace engine
