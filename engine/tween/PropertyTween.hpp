#pragma once

#include "engine/tween/Tween.hpp"

#include <utility>

namespace engine {

// A tween of one property of one target, read and written through `Access`:
//   using Target = ...; using Value = ...;
//   static Value Get(const Target&); static void Set(Target&, const Value&);
//   static Value Lerp(const Value& from, const Value& to, float t);
// `owner` is the object whose end ends the tween (the target itself, or the component that
// implements the target's interface).
template <class Access>
class PropertyTween final : public Tween {
public:
    using Target = typename Access::Target;
    using Value = typename Access::Value;

    PropertyTween(Target& target, const Object& owner, Value to, double duration)
        : Tween(duration, &owner), target_(&target), to_(std::move(to)) {}

private:
    void Begin() override { from_ = Access::Get(*target_); }
    void Apply(float eased) override { Access::Set(*target_, Access::Lerp(from_, to_, eased)); }

    Target* target_;  // valid while the owner lives, which the tween checks before every step
    Value from_{};
    Value to_;
};

}  // namespace engine
