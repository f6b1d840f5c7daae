/*
 * Gives UI tests a running player with one overlay canvas and helpers that hang rectangles and
 * images below it. The constructor builds the canvas once the base fixture exists, and tests then
 * add children under CanvasRect and step frames. The screen is static state, so it is reset both
 * before and after each test.
 */
#pragma once

#include "engine/core/SceneObject.hpp"
#include "engine/core/Screen.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <string>

namespace hub::test {

// A player with an overlay canvas covering a 1280x720 screen.
class UiFixture : public PlayerFixture {
protected:
    UiFixture() {
        // Reset comes before the canvas is made, so that the canvas never meets a size left by an
        // earlier test.
        engine::Screen::Reset();
        auto& object = engine::SceneObject::Create("Canvas");
        canvas = &object.AddComponent<engine::Canvas>();
    }
    ~UiFixture() override { engine::Screen::Reset(); }

    engine::RectTransform& CanvasRect() const { return canvas->GetRectTransform(); }

    // A child rectangle of `parent` with the given anchors, pivot, position and size.
    static engine::RectTransform& AddRect(engine::RectTransform& parent, const std::string& name,
                                          engine::Vector2 anchorMin, engine::Vector2 anchorMax, engine::Vector2 pivot,
                                          engine::Vector2 anchored, engine::Vector2 size) {
        auto& object = engine::SceneObject::Create(name);
        auto& rect = object.AddComponent<engine::RectTransform>();
        // Passing false keeps the local values instead of preserving the world placement.
        rect.SetParent(&parent, false);
        rect.SetAnchorMin(anchorMin);
        rect.SetAnchorMax(anchorMax);
        rect.SetPivot(pivot);
        rect.SetSizeDelta(size);
        rect.SetAnchoredPosition(anchored);
        return rect;
    }

    static engine::Image& AddImage(engine::RectTransform& parent, const std::string& name, engine::Vector2 size) {
        // Anchors and pivot all lie at the middle, so the image is centred on its parent and
        // `size` is its full size.
        auto& rect = AddRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, size);
        return rect.GetSceneObject().AddComponent<engine::Image>();
    }

    // Not owned: the canvas belongs to its scene object.
    engine::Canvas* canvas = nullptr;
};

}  // namespace hub::test
