#pragma once

#include "engine/core/Event.hpp"
#include "engine/ui/widgets/Selectable.hpp"

#include <string>
#include <string_view>

namespace engine {

class Component;

// A line of text typed in while it is selected: the input layer's typed text is appended
// (up to characterLimit characters when it is above 0), "backspace" removes the last
// character, "return" or "enter" (or a typed line break) ends the edit, as does losing the
// selection. The text is shown by `textComponent`, any component with a reflected "text" field.
class InputField : public Selectable, public PointerClickHandler {
public:
    Handle<Component> textComponent;
    int characterLimit = 0;
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string_view text) { Set(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Set(text, false); }
    bool isFocused() const { return focused_; }

    // Characters (not bytes) of UTF-8 text.
    static std::size_t CharacterCount(std::string_view text);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnFrameStep() override;

private:
    void Set(std::string_view text, bool notify);
    void Type(std::string_view typed);
    void Backspace();
    void EndEdit();
    void Show();

    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
