#pragma once

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/tween/ColorTarget.hpp"
#include "engine/tween/FadeTarget.hpp"
#include "engine/tween/TweenRunner.hpp"
#include "engine/tween/ValueTarget.hpp"
#include "tests/support/PlayerFixture.hpp"

namespace hub::test {

// Stands in for the UI layer's canvas group, image and slider.
class Widget : public engine::Component, public engine::FadeTarget, public engine::ValueTarget {
public:
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float value) override { alpha = value; }
    float GetValue() const override { return value; }
    void SetValue(float v) override { value = v; }
    float alpha = 1.0f;
    float value = 0.0f;
};

class Picture : public engine::Component, public engine::ColorTarget {
public:
    engine::Color GetColor() const override { return color; }
    void SetColor(const engine::Color& c) override { color = c; }
    engine::Color color = engine::Color::white;
};

// Frames of a tenth of a second, so that times come out round.
class TweenFixture : public PlayerFixture {
protected:
    static constexpr double kStep = 0.1;
    void Tenths(int count) { Frames(count, kStep); }
    engine::Transform& NewTransform(const char* name = "box") { return engine::SceneObject::Create(name).GetTransform(); }
    static std::size_t Running() { return engine::TweenRunner::Instance().RunningCount(); }
};

}  // namespace hub::test
