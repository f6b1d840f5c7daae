#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Handle.hpp"

#include <vector>

namespace engine {

class Toggle;

// At most one of its toggles is on; with allowSwitchOff clear, the one that is on cannot be
// switched off by a click.
class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(Toggle& toggle);
    // A toggle went on: the others go off.
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    // Whether the group lets that toggle, now on, go off.
    bool AllowsOff(const Toggle& toggle) const;

    // With switching off not allowed, an enabled group with toggles keeps one on.
    void OnStartStep() override;

private:
    void EnsureValidState();

    std::vector<Handle<Toggle>> toggles_;
};

}  // namespace engine
