#pragma once

#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/events/EventSystem.hpp"
#include "engine/ui/events/GraphicRaycaster.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <string>

namespace hub::test {

// An event system and an overlay canvas over a 1280x720 screen, with pointer input fed frame
// by frame.
class WidgetFixture : public PlayerFixture {
protected:
    WidgetFixture() {
        engine::Screen::Reset();
        engine::SceneObject::Create("EventSystem").AddComponent<engine::EventSystem>();
        auto& object = engine::SceneObject::Create("Canvas");
        canvas = &object.AddComponent<engine::Canvas>();
        object.AddComponent<engine::GraphicRaycaster>();
    }
    ~WidgetFixture() override { engine::Screen::Reset(); }

    // A rectangle under `parent` (the canvas when null): centred anchors unless stretched.
    engine::RectTransform& Rect(const std::string& name, engine::Vector2 at, engine::Vector2 size,
                                engine::RectTransform* parent = nullptr) {
        auto& object = engine::SceneObject::Create(name);
        auto& rect = object.AddComponent<engine::RectTransform>();
        rect.SetParent(parent ? parent : &canvas->GetRectTransform(), false);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(at);
        return rect;
    }
    // The same with an image on it, so the pointer finds it.
    engine::RectTransform& Shown(const std::string& name, engine::Vector2 at, engine::Vector2 size,
                                 engine::RectTransform* parent = nullptr) {
        auto& rect = Rect(name, at, size, parent);
        rect.GetSceneObject().AddComponent<engine::Image>();
        return rect;
    }

    void Feed(engine::InputKind kind, std::optional<engine::Vector2> at = std::nullopt) {
        engine::InputEvent event;
        event.kind = kind;
        event.position = at;
        engine::InputSystem::Instance().Queue(std::move(event));
    }
    void Frame() { Frames(1); }
    // Screen point of a canvas point measured from the screen's centre.
    static engine::Vector2 Screen(engine::Vector2 fromCentre) { return engine::Vector2(640, 360) + fromCentre; }
    void Click(engine::Vector2 fromCentre) {
        Feed(engine::InputKind::PointerMove, Screen(fromCentre));
        Frame();
        Feed(engine::InputKind::PointerDown, Screen(fromCentre));
        Feed(engine::InputKind::PointerUp, Screen(fromCentre));
        Frame();
    }

    engine::Canvas* canvas = nullptr;
};

}  // namespace hub::test
