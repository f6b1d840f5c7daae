/*
 * Edits a UTF-8 string from typed input while focused and mirrors it into another component
 * through reflection. Each frame step feeds typed text to Type and handles the editing keys; both
 * build a new string and pass it to Set, which applies the limit, stores, shows and notifies.
 * EndEdit closes the edit, whether from a key, a line break or deselection.
 */
#include "engine/ui/widgets/InputField.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/core/Value.hpp"
#include "engine/input/Input.hpp"
#include <typeindex>

namespace engine {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The text cut to `limit` characters (0: no limit).
std::string_view Limited(std::string_view text, int limit) {
    if (limit <= 0) return text;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsContinuation(text[i])) continue;
        // Cuts before the first character over the limit, never inside one: limit 2 on "aéb" keeps
        // 3 bytes.
        if (count == static_cast<std::size_t>(limit)) return text.substr(0, i);
        ++count;
    }
    return text;
}

}  // namespace

std::size_t InputField::CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) count += IsContinuation(c) ? 0 : 1;
    return count;
}

void InputField::Set(std::string_view text, bool notify) {
    const std::string_view kept = Limited(text, characterLimit);
    // Text unchanged after the cut raises no event, as when typing into a full field.
    if (kept == text_) return;
    text_ = std::string(kept);
    Show();
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::Show() {
    Component* shown = textComponent.Get();
    if (!shown) return;
    // Looked up by the component's dynamic type; without a settable "text" field nothing is shown.
    const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(*shown)));
    const FieldInfo* field = type ? type->FindField("text") : nullptr;
    if (field && field->set) field->set(*shown, Value(text_));
}

void InputField::Type(std::string_view typed) {
    std::string next = text_;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (c == '\n' || c == '\r') {
            // Stored first, so onEndEdit receives the final text; whatever follows the break is
            // dropped.
            Set(next, true);
            EndEdit();
            return;
        }
        if (c == '\b') {
            while (!next.empty() && IsContinuation(next.back())) next.pop_back();
            if (!next.empty()) next.pop_back();
            continue;
        }
        next += c;
    }
    Set(next, true);
}

void InputField::Backspace() {
    std::string next = text_;
    while (!next.empty() && IsContinuation(next.back())) next.pop_back();
    if (!next.empty()) next.pop_back();
    Set(next, true);
}

void InputField::EndEdit() {
    // The flag makes onEndEdit fire once per edit, even if deselection follows a return key.
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    focused_ = true;
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    if (IsInteractable()) focused_ = true;
}

void InputField::OnDeselect(BaseEventData& eventData) {
    EndEdit();
    Selectable::OnDeselect(eventData);
}

void InputField::OnFrameStep() {
    if (!focused_ || !IsInteractable()) return;
    if (!Input::TypedText().empty()) Type(Input::TypedText());
    // Type may just have ended the edit through a line break.
    if (!focused_) return;
    if (Input::KeyDown("backspace")) Backspace();
    if (Input::KeyDown("return") || Input::KeyDown("enter")) EndEdit();
}

}  // namespace engine
