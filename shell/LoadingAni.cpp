/*
 * Ties a marker to a slider: the start step measures the track and subscribes, each value change
 * then moves the marker, and the subscription ends near the full value or when the component is
 * destroyed.
 */
#include "shell/LoadingAni.hpp"

#include "engine/core/HandleField.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/tween/Tweens.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/widgets/Slider.hpp"

namespace hub {

void LoadingAni::RegisterType() {
    static const bool done = [] {
        engine::TypeRegistry::Register<LoadingAni, engine::Behaviour>(std::string(kClassName))
            .Field("crystal", &LoadingAni::crystal)
            .Field("slider", &LoadingAni::slider)
            .Field("endPosY", &LoadingAni::endPosY)
            .Method("OnValueChanged", &LoadingAni::OnValueChanged);
        return true;
    }();
    (void)done;
}

namespace {
[[maybe_unused]] const bool kRegisteredAtStart = (LoadingAni::RegisterType(), true);
}  // namespace

void LoadingAni::OnStartStep() {
    engine::RectTransform* marker = crystal.Get();
    if (marker) {
        // The parent's width is multiplied by its own scale: 800 wide at scale 0.5 gives 400.
        // Without a marker or a RectTransform parent, endPosY keeps the value it had.
        if (auto* parent = dynamic_cast<engine::RectTransform*>(marker->Parent())) {
            endPosY = parent->GetRect().width * parent->LocalScale().x;
        }
    }
    std::string line = "endPosY";
    line += std::to_string(endPosY);
    engine::Log::Info(line);
    if (engine::Slider* bar = slider.Get()) {
        // The listener holds a handle instead of `this`, so a value change after the component is
        // gone does nothing.
        const engine::Handle<LoadingAni> self(this);
        listener_ = bar->onValueChanged.Subscribe([self](float value) {
            if (auto* ani = self.Get()) ani->OnValueChanged(value);
        });
    }
}

void LoadingAni::OnValueChanged(float value) {
    engine::RectTransform* marker = crystal.Get();
    if (!marker) return;
    std::string line = marker->GetSceneObject().Name();
    line += ':';
    line += std::to_string(value);
    engine::Log::Info(line);
    marker->SetAnchoredPosition({value * endPosY, 0.0f});
    if (value < kEndValue) return;
    // Unsubscribed before the shrink, so later slider changes neither move the marker nor start
    // the tween again.
    RemoveListener();
    engine::Tweens::ScaleLocal(*marker, 0.0f, 0.3);
}

void LoadingAni::RemoveListener() {
    // Zero means no subscription, so the call from OnDestroyed does nothing once the end was
    // reached.
    if (listener_ == 0) return;
    if (engine::Slider* bar = slider.Get()) bar->onValueChanged.Unsubscribe(listener_);
    listener_ = 0;
}

void LoadingAni::OnDestroyed() { RemoveListener(); }

}  // namespace hub
