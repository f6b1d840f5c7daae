/*
 * Describes the widget components to the type registry: each type's name, its base, and the
 * fields, properties and events it offers under string names. The work sits in RegisterOnce and is
 * reached through RegisterUiWidgetTypes, whose local static lets it run a single time. A constant
 * in this file triggers that during static initialisation, and later callers can ask again at no
 * cost.
 */
#include "engine/ui/widgets/UiWidgetTypes.hpp"

#include "engine/core/HandleField.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiTypes.hpp"
#include "engine/ui/events/UiEventTypes.hpp"
#include "engine/ui/widgets/Button.hpp"
#include "engine/ui/widgets/InputField.hpp"
#include "engine/ui/widgets/ScrollRect.hpp"
#include "engine/ui/widgets/Scrollbar.hpp"
#include "engine/ui/widgets/Slider.hpp"
#include "engine/ui/widgets/Toggle.hpp"
#include "engine/ui/widgets/ToggleGroup.hpp"

namespace engine {

namespace {

// The UI and event types go in first, and Selectable goes in before the widgets that name it as
// their base. A Field hands over the data member itself, while a Property pairs a getter with a
// setter, so use a Property where a write must have side effects.
void RegisterOnce() {
    RegisterUiTypes();
    RegisterUiEventTypes();
    TypeRegistry::Register<Selectable, Behaviour>("Selectable")
        .Property("interactable", &Selectable::interactable, &Selectable::SetInteractable)
        .Field("transition", &Selectable::transition)
        .Field("targetGraphic", &Selectable::targetGraphic);
    TypeRegistry::Register<Button, Selectable>("Button").Event("onClick", &Button::onClick);
    TypeRegistry::Register<ToggleGroup, Behaviour>("ToggleGroup").Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    // Writing isOn runs SetIsOn, so the group's rule applies and listeners fire. The group
    // accessors deal in raw pointers, so the lambdas convert to and from Handle; an empty handle
    // becomes null and takes the toggle out of its group.
    TypeRegistry::Register<Toggle, Selectable>("Toggle")
        .Property("isOn", &Toggle::isOn, &Toggle::SetIsOn)
        .Field("graphic", &Toggle::graphic)
        .Property("group", [](const Toggle& t) { return Handle<ToggleGroup>(t.group()); },
                  [](Toggle& t, const Handle<ToggleGroup>& g) { t.SetGroup(g.Get()); })
        .Event("onValueChanged", &Toggle::onValueChanged);
    TypeRegistry::Register<Slider, Selectable>("Slider")
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Property("minValue", &Slider::minValue, &Slider::SetMinValue)
        .Property("maxValue", &Slider::maxValue, &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::wholeNumbers, &Slider::SetWholeNumbers)
        .Property("value", &Slider::value, &Slider::SetValue)
        .Event("onValueChanged", &Slider::onValueChanged);
    TypeRegistry::Register<Scrollbar, Selectable>("Scrollbar")
        .Field("handleRect", &Scrollbar::handleRect)
        .Field("direction", &Scrollbar::direction)
        .Field("numberOfSteps", &Scrollbar::numberOfSteps)
        .Property("size", &Scrollbar::size, &Scrollbar::SetSize)
        .Property("value", &Scrollbar::value, &Scrollbar::SetValue)
        .Event("onValueChanged", &Scrollbar::onValueChanged);
    // The scrollbars go through their setters, with the same Handle conversion as Toggle's group,
    // while content and viewport are bound as plain members.
    TypeRegistry::Register<ScrollRect, Behaviour>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .Property("horizontalScrollbar", [](const ScrollRect& s) { return Handle<Scrollbar>(s.horizontalScrollbar()); },
                  [](ScrollRect& s, const Handle<Scrollbar>& b) { s.SetHorizontalScrollbar(b.Get()); })
        .Property("verticalScrollbar", [](const ScrollRect& s) { return Handle<Scrollbar>(s.verticalScrollbar()); },
                  [](ScrollRect& s, const Handle<Scrollbar>& b) { s.SetVerticalScrollbar(b.Get()); })
        .Event("onValueChanged", &ScrollRect::onValueChanged);
    TypeRegistry::Register<InputField, Selectable>("InputField")
        .Field("textComponent", &InputField::textComponent)
        .Field("characterLimit", &InputField::characterLimit)
        .Property("text", &InputField::text, &InputField::SetText)
        .Event("onValueChanged", &InputField::onValueChanged)
        .Event("onEndEdit", &InputField::onEndEdit);
}

// Exists for its side effect: the comma expression calls the void function and then yields true.
// The function is defined further down but declared in the header, which is enough here.
[[maybe_unused]] const bool kRegisteredAtStart = (RegisterUiWidgetTypes(), true);

}  // namespace

void RegisterUiWidgetTypes() {
    // A local static is initialised once, even with several threads calling. RegisterOnce must not
    // call back into this function, since re-entering the initialiser is undefined behaviour.
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace engine
