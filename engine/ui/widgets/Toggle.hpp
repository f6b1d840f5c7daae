#pragma once

#include "engine/core/Event.hpp"
#include "engine/ui/widgets/Selectable.hpp"

namespace engine {

class ToggleGroup;

// An on/off switch: a click flips it (within its group's rule); its `graphic` (the check
// mark) shows only while it is on.
class Toggle : public Selectable, public PointerClickHandler {
public:
    Handle<Graphic> graphic;
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = true;
    Handle<ToggleGroup> group_;
};

}  // namespace engine
