/*
 * Describes Text and LinkImageText to the type registry, so that their fields can be read and
 * written by name. RegisterUiTextTypes is the single entry: it runs RegisterOnce on the first call
 * and does nothing afterwards. It is called during static initialisation here and from the Text
 * constructor, so whichever comes first does the work.
 */
#include "engine/ui/text/UiTextTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "engine/core/Value.hpp"
#include "engine/ui/UiTypes.hpp"
#include "engine/ui/text/LinkImageText.hpp"
#include "engine/ui/text/Text.hpp"

namespace engine {

namespace {

// Adds the label properties to a type builder; T must offer Text's getters and setters.
template <class T>
void TextFields(TypeBuilder<T>& type) {
    // Writes go through the setters, so a value set by name marks the label dirty just as a direct
    // call does. The font travels as an instance id; an id that belongs to something other than a
    // Font casts to null, which selects the built-in font.
    type.Property(
            "text", [](const T& t) { return t.GetText(); }, [](T& t, std::string v) { t.SetText(v); })
        .Property(
            "font", [](const T& t) { return ObjectRef{t.GetFont() ? t.GetFont()->GetInstanceId() : kNoInstance}; },
            [](T& t, ObjectRef ref) { t.SetFont(dynamic_cast<Font*>(ObjectRegistry::Find(ref.id))); })
        .Property(
            "fontSize", [](const T& t) { return t.FontSize(); }, [](T& t, int v) { t.SetFontSize(v); })
        .Property(
            "fontStyle", [](const T& t) { return t.GetFontStyle(); }, [](T& t, FontStyle v) { t.SetFontStyle(v); })
        .Property(
            "alignment", [](const T& t) { return t.Alignment(); }, [](T& t, TextAnchor v) { t.SetAlignment(v); })
        .Property(
            "lineSpacing", [](const T& t) { return t.LineSpacing(); }, [](T& t, float v) { t.SetLineSpacing(v); })
        .Property(
            "supportRichText", [](const T& t) { return t.SupportRichText(); }, [](T& t, bool v) { t.SetSupportRichText(v); })
        .Property(
            "resizeTextForBestFit", [](const T& t) { return t.ResizeTextForBestFit(); },
            [](T& t, bool v) { t.SetResizeTextForBestFit(v); })
        .Property(
            "resizeTextMinSize", [](const T& t) { return t.ResizeTextMinSize(); }, [](T& t, int v) { t.SetResizeTextMinSize(v); })
        .Property(
            "resizeTextMaxSize", [](const T& t) { return t.ResizeTextMaxSize(); }, [](T& t, int v) { t.SetResizeTextMaxSize(v); })
        .Property(
            "horizontalOverflow", [](const T& t) { return t.HorizontalOverflow(); },
            [](T& t, HorizontalWrapMode v) { t.SetHorizontalOverflow(v); })
        .Property(
            "verticalOverflow", [](const T& t) { return t.VerticalOverflow(); },
            [](T& t, VerticalWrapMode v) { t.SetVerticalOverflow(v); });
}

// Bases go first: the UI types, then Text, then LinkImageText, which names Text as its base.
void RegisterOnce() {
    RegisterUiTypes();
    auto text = TypeRegistry::Register<Text, MaskableGraphic>("Text");
    TextFields(text);
    auto link = TypeRegistry::Register<LinkImageText, Text>("LinkImageText");
    // hexColor is a bare field, so writing it does not ask for a redraw; SetVerticesDirty is
    // exposed for callers to do that. The cast turns the Graphic member pointer into one of
    // LinkImageText, as the builder works on that type.
    link.Field("hexColor", &LinkImageText::hexColor)
        .Method("SetVerticesDirty", static_cast<void (LinkImageText::*)()>(&Graphic::SetVerticesDirty));
}

// The comma expression makes the call and gives the constant its value.
[[maybe_unused]] const bool kRegisteredAtStart = (RegisterUiTextTypes(), true);

}  // namespace

void RegisterUiTextTypes() {
    // A function-local static is initialised once, even with several threads. RegisterOnce must
    // not create a Text, because its constructor would enter this function again during that
    // initialisation.
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace engine
