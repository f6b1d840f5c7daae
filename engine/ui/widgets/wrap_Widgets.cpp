/*
 * Gives Lua scripts the widget classes. For each widget a constexpr table names the members a
 * script may use, and OpenUiWidgets registers the tables under "Engine". Small free functions
 * stand between a table and its widget where the C++ signature does not suit a script: enums
 * travel as int, 2D values as Vector3, rectangle transforms as Transform. Values coming from
 * scripts are narrowed in those functions before they reach the widget.
 */
#include "engine/core/Transform.hpp"
#include "engine/lua/Binder.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/widgets/Button.hpp"
#include "engine/ui/widgets/InputField.hpp"
#include "engine/ui/widgets/ScrollRect.hpp"
#include "engine/ui/widgets/Scrollbar.hpp"
#include "engine/ui/widgets/Slider.hpp"
#include "engine/ui/widgets/Toggle.hpp"
#include "engine/ui/widgets/ToggleGroup.hpp"
#include "engine/ui/widgets/UiWidgetBindings.hpp"
#include "engine/ui/widgets/UiWidgetTypes.hpp"

namespace engine::lua {

namespace {

// Scripts get 2D values as Vector3 with z = 0, the one vector type they have, and rectangle
// transforms as the transforms they are.
engine::Vector3 Point(const engine::Vector2& p) { return {p.x, p.y, 0.0f}; }
// The z a script supplies is dropped, so (3, 4, 9) becomes (3, 4).
engine::Vector2 Flat(const engine::Vector3& p) { return {p.x, p.y}; }
// Gives null for a null transform and also for one that is not a RectTransform, so setters built
// on it store null instead of a wrongly typed pointer.
engine::RectTransform* AsRect(engine::Transform* t) { return dynamic_cast<engine::RectTransform*>(t); }

// As in the other tables here, End() closes the list; add new members above it.
constexpr Member kSelectable[] = {
    Property<&engine::Selectable::interactable, &engine::Selectable::SetInteractable>("interactable"),
    Method<&engine::Selectable::IsInteractable>("IsInteractable"),
    End(),
};

constexpr Member kButton[] = {
    EventField<&engine::Button::onClick>("onClick"),
    End(),
};

engine::ToggleGroup* GroupOf(const engine::Toggle& t) { return t.group(); }
// Passing null takes the toggle out of its group, because SetGroup unregisters it from the old one
// first.
void SetGroupOf(engine::Toggle& t, engine::ToggleGroup* g) { t.SetGroup(g); }

// Assigning isOn obeys the group: setting false on the only toggle that is on leaves it on and
// fires nothing. SetIsOnWithoutNotify follows the same rule, and also silences the events of the
// toggles the group switches off in turn.
constexpr Member kToggle[] = {
    Property<&engine::Toggle::isOn, &engine::Toggle::SetIsOn>("isOn"),
    Method<&engine::Toggle::SetIsOnWithoutNotify>("SetIsOnWithoutNotify"),
    Property<&GroupOf, &SetGroupOf>("group"),
    EventField<&engine::Toggle::onValueChanged>("onValueChanged"),
    End(),
};

// A member pointer does not carry default arguments, so this wrapper supplies notify = true;
// scripts have no silent form.
void AllOff(engine::ToggleGroup& g) { g.SetAllTogglesOff(); }

// allowSwitchOff is a plain field: clearing it does not switch a toggle on by itself. The group
// acts on it at the next registration, start step or attempt to switch off.
constexpr Member kToggleGroup[] = {
    Field<&engine::ToggleGroup::allowSwitchOff>("allowSwitchOff"),
    Method<&engine::ToggleGroup::AnyTogglesOn>("AnyTogglesOn"),
    Method<&AllOff>("SetAllTogglesOff"),
    End(),
};

int SliderDirection(const engine::Slider& s) { return static_cast<int>(s.direction); }
// The mask keeps the two low bits, so whatever int a script passes lands in 0 to 3: 5 becomes 1, 4
// becomes 0 and -1 becomes 3.
void SetSliderDirection(engine::Slider& s, int d) { s.direction = static_cast<engine::SliderDirection>(d & 3); }
void SetSliderValue(engine::Slider& s, float v) { s.SetValue(v); }

// Both value and normalizedValue write through setters, and SetValueWithoutNotify is there for
// scripts that must not set off their own onValueChanged handler.
constexpr Member kSlider[] = {
    Property<&engine::Slider::minValue, &engine::Slider::SetMinValue>("minValue"),
    Property<&engine::Slider::maxValue, &engine::Slider::SetMaxValue>("maxValue"),
    Property<&engine::Slider::wholeNumbers, &engine::Slider::SetWholeNumbers>("wholeNumbers"),
    Property<&engine::Slider::value, &SetSliderValue>("value"),
    Property<&engine::Slider::normalizedValue, &engine::Slider::SetNormalizedValue>("normalizedValue"),
    Property<&SliderDirection, &SetSliderDirection>("direction"),
    Method<&engine::Slider::SetValueWithoutNotify>("SetValueWithoutNotify"),
    EventField<&engine::Slider::onValueChanged>("onValueChanged"),
    End(),
};

void SetBarValue(engine::Scrollbar& s, float v) { s.SetValue(v); }

constexpr Member kScrollbar[] = {
    Property<&engine::Scrollbar::value, &SetBarValue>("value"),
    Property<&engine::Scrollbar::size, &engine::Scrollbar::SetSize>("size"),
    Field<&engine::Scrollbar::numberOfSteps>("numberOfSteps"),
    EventField<&engine::Scrollbar::onValueChanged>("onValueChanged"),
    End(),
};

engine::Transform* Content(const engine::ScrollRect& s) { return s.content.Get(); }
// A transform that is not a RectTransform clears the content, just as null does; no error is
// raised here. SetViewport works the same way.
void SetContent(engine::ScrollRect& s, engine::Transform* t) { s.content = AsRect(t); }
engine::Transform* Viewport(const engine::ScrollRect& s) { return s.viewport.Get(); }
void SetViewport(engine::ScrollRect& s, engine::Transform* t) { s.viewport = AsRect(t); }
int Movement(const engine::ScrollRect& s) { return static_cast<int>(s.movementType); }
// Out-of-range numbers fall back to 1 rather than wrapping as the slider's direction does: 7 and
// -1 both give 1, while 0, 1 and 2 pass through.
void SetMovement(engine::ScrollRect& s, int m) { s.movementType = static_cast<engine::MovementType>(m < 0 || m > 2 ? 1 : m); }
// Returns a new vector, so a script that changes a component must assign the whole vector back for
// the scroll rect to see it. The same goes for Normalized.
engine::Vector3 Velocity(const engine::ScrollRect& s) { return Point(s.velocity()); }
void SetVelocity(engine::ScrollRect& s, const engine::Vector3& v) { s.SetVelocity(Flat(v)); }
engine::Vector3 Normalized(const engine::ScrollRect& s) { return Point(s.normalizedPosition()); }
void SetNormalized(engine::ScrollRect& s, const engine::Vector3& v) { s.SetNormalizedPosition(Flat(v)); }
engine::Scrollbar* HorizontalBar(const engine::ScrollRect& s) { return s.horizontalScrollbar(); }
void SetHorizontalBar(engine::ScrollRect& s, engine::Scrollbar* b) { s.SetHorizontalScrollbar(b); }
engine::Scrollbar* VerticalBar(const engine::ScrollRect& s) { return s.verticalScrollbar(); }
void SetVerticalBar(engine::ScrollRect& s, engine::Scrollbar* b) { s.SetVerticalScrollbar(b); }

// Properties here go through the functions above, so their conversions and range checks apply; the
// Field entries are bound straight to the members.
constexpr Member kScrollRect[] = {
    Property<&Content, &SetContent>("content"),
    Property<&Viewport, &SetViewport>("viewport"),
    Field<&engine::ScrollRect::horizontal>("horizontal"),
    Field<&engine::ScrollRect::vertical>("vertical"),
    Property<&Movement, &SetMovement>("movementType"),  // 0 unrestricted, 1 elastic, 2 clamped
    Field<&engine::ScrollRect::elasticity>("elasticity"),
    Field<&engine::ScrollRect::inertia>("inertia"),
    Field<&engine::ScrollRect::decelerationRate>("decelerationRate"),
    Field<&engine::ScrollRect::scrollSensitivity>("scrollSensitivity"),
    Property<&Velocity, &SetVelocity>("velocity"),
    Property<&Normalized, &SetNormalized>("normalizedPosition"),
    Property<&HorizontalBar, &SetHorizontalBar>("horizontalScrollbar"),
    Property<&VerticalBar, &SetVerticalBar>("verticalScrollbar"),
    Method<&engine::ScrollRect::StopMovement>("StopMovement"),
    End(),
};

// Returns a reference, so InputField::text() must itself refer to a string that outlives this
// call; a temporary would dangle.
const std::string& FieldText(const engine::InputField& f) { return f.text(); }
void SetFieldText(engine::InputField& f, const std::string& text) { f.SetText(text); }

// isFocused is given a getter and no setter, so scripts can read the focus but not assign it.
constexpr Member kInputField[] = {
    Property<&FieldText, &SetFieldText>("text"),
    Field<&engine::InputField::characterLimit>("characterLimit"),
    Property<&engine::InputField::isFocused>("isFocused"),
    EventField<&engine::InputField::onValueChanged>("onValueChanged"),
    EventField<&engine::InputField::onEndEdit>("onEndEdit"),
    End(),
};

}  // namespace

void OpenUiWidgets(LuaState& lua) {
    engine::RegisterUiWidgetTypes();  // reflection first: the Lua classes must agree with it
    // Each base is registered before the classes that name it, and the base pairs match those in
    // the type registry. Change both places together when a widget's base changes.
    RegisterClass<engine::Selectable, engine::Behaviour>(lua, "Engine", "Selectable", kSelectable);
    RegisterClass<engine::Button, engine::Selectable>(lua, "Engine", "Button", kButton);
    RegisterClass<engine::ToggleGroup, engine::Behaviour>(lua, "Engine", "ToggleGroup", kToggleGroup);
    RegisterClass<engine::Toggle, engine::Selectable>(lua, "Engine", "Toggle", kToggle);
    RegisterClass<engine::Slider, engine::Selectable>(lua, "Engine", "Slider", kSlider);
    RegisterClass<engine::Scrollbar, engine::Selectable>(lua, "Engine", "Scrollbar", kScrollbar);
    RegisterClass<engine::ScrollRect, engine::Behaviour>(lua, "Engine", "ScrollRect", kScrollRect);
    RegisterClass<engine::InputField, engine::Selectable>(lua, "Engine", "InputField", kInputField);
}

}  // namespace engine::lua
