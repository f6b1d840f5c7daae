/*
 * Keeps a switch's state, its mark and its group in step. Clicks and SetIsOn both end in Set,
 * which asks the group before going off and tells it after going on. The toggle registers with its
 * group only while enabled, so a disabled one changes state without the group's say.
 */
#include "engine/ui/widgets/Toggle.hpp"

#include "engine/ui/CanvasRenderer.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/widgets/ToggleGroup.hpp"

namespace engine {

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) old->UnregisterToggle(*this);
    // Stored before registering: RegisterToggle may switch this toggle on at once, and Set then
    // looks the group up through group_.
    group_ = group;
    if (group && IsActiveAndEnabled()) {
        group->RegisterToggle(*this);
        if (isOn_) group->NotifyToggleOn(*this);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    ToggleGroup* group = group_.Get();
    if (!on && group && IsActiveAndEnabled() && !group->AllowsOff(*this)) return;
    isOn_ = on;
    // isOn_ is already true here, so listeners of the toggles going off find this one on; its own
    // event comes last.
    if (on && group && IsActiveAndEnabled()) group->NotifyToggleOn(*this, notify);
    ShowGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* mark = graphic.Get()) mark->GetCanvasRenderer().SetAlpha(isOn_ ? 1.0f : 0.0f);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left || !IsActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnEnabled() {
    Selectable::OnEnabled();
    if (ToggleGroup* group = group_.Get()) {
        group->RegisterToggle(*this);
        if (isOn_) group->NotifyToggleOn(*this);
    }
    ShowGraphic();
}

void Toggle::OnDisabled() {
    if (ToggleGroup* group = group_.Get()) group->UnregisterToggle(*this);
    Selectable::OnDisabled();
}

}  // namespace engine
