/*
 * Shared setup for the text tests: a canvas made in the constructor, and a helper that creates a
 * graphic centred on it.
 */
#pragma once

#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <string>

namespace hub::test {

// A player with an overlay canvas over a 1280x720 screen, and labels centred on it.
class TextUiFixture : public PlayerFixture {
protected:
    TextUiFixture() {
        // Screen settings are global, so they are reset before and after a test to keep sizes from
        // leaking between tests.
        engine::Screen::Reset();
        canvas = &engine::SceneObject::Create("Canvas").AddComponent<engine::Canvas>();
    }
    ~TextUiFixture() override { engine::Screen::Reset(); }

    template <class T>
    T& AddCentred(const std::string& name, engine::Vector2 size) {
        auto& object = engine::SceneObject::Create(name);
        auto& graphic = object.AddComponent<T>();
        // Taken after the graphic is added, so it is the object's current transform.
        auto& rect = graphic.GetRectTransform();
        rect.SetParent(&canvas->GetTransform(), false);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition({0.0f, 0.0f});
        return graphic;
    }

    engine::Canvas* canvas = nullptr;
};

}  // namespace hub::test
