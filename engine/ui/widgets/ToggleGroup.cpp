/*
 * Holds the toggles registered with a group and applies its rule to them. A toggle that goes on
 * calls NotifyToggleOn, which switches the others off; one about to go off asks AllowsOff first.
 * EnsureValidState switches one on when none is, after a registration or at the start step.
 */
#include "engine/ui/widgets/ToggleGroup.hpp"

#include "engine/ui/widgets/Toggle.hpp"

#include <algorithm>

namespace engine {

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    if (std::find(toggles_.begin(), toggles_.end(), Handle<Toggle>(&toggle)) == toggles_.end()) toggles_.emplace_back(&toggle);
    if (IsActiveAndEnabled()) EnsureValidState();
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) { std::erase(toggles_, Handle<Toggle>(&toggle)); }

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    // A copy, because listeners run by SetIsOn may register or unregister toggles and so change
    // toggles_ during the loop.
    const auto toggles = toggles_;
    for (const auto& handle : toggles) {
        Toggle* other = handle.Get();
        if (!other || other == &toggle || !other->isOn()) continue;
        // Switched off by the group, whatever allowSwitchOff says.
        const bool allow = allowSwitchOff;
        allowSwitchOff = true;
        if (notify) {
            other->SetIsOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
        allowSwitchOff = allow;
    }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (const auto& handle : toggles_) {
        if (Toggle* t = handle.Get(); t && t->isOn()) on.push_back(t);
    }
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allow = allowSwitchOff;
    // Without this the last toggle would refuse: with only A on, AllowsOff(A) finds no other and
    // Set returns early.
    allowSwitchOff = true;
    for (Toggle* t : ActiveToggles()) {
        if (notify) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = allow;
}

bool ToggleGroup::AllowsOff(const Toggle& toggle) const {
    if (allowSwitchOff) return true;
    // The last one on stays on.
    for (Toggle* t : ActiveToggles()) {
        if (t != &toggle) return true;
    }
    return false;
}

void ToggleGroup::OnStartStep() { EnsureValidState(); }

void ToggleGroup::EnsureValidState() {
    if (allowSwitchOff || AnyTogglesOn()) return;
    for (const auto& handle : toggles_) {
        if (Toggle* t = handle.Get()) {
            // SetIsOn runs listeners that may change toggles_, so the loop must end here; its
            // iterator may no longer be valid.
            t->SetIsOn(true);
            return;
        }
    }
}

}  // namespace engine
