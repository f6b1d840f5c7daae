#pragma once

#include "engine/core/Behaviour.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Handle.hpp"

#include <string_view>

namespace engine {
class RectTransform;
class Slider;
}  // namespace engine

namespace hub {

// Moves a marker along the loading bar: at value v it sits at (v × endPosY, 0); near the end it
// shrinks away. `endPosY` is a horizontal distance, the width of the marker's parent.
class LoadingAni : public engine::Behaviour {
public:
    static constexpr std::string_view kClassName = "LoadingAni";
    static constexpr float kEndValue = 0.99f;

    engine::Handle<engine::RectTransform> crystal;
    engine::Handle<engine::Slider> slider;
    float endPosY = 0.0f;

    static void RegisterType();

    void OnStartStep() override;
    void OnDestroyed() override;
    // Places the marker for the bar's value.
    void OnValueChanged(float value);

private:
    void RemoveListener();

    engine::Event<float>::ListenerId listener_ = 0;
};

}  // namespace hub
