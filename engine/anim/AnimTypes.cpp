#include "engine/anim/AnimTypes.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/core/TypeRegistry.hpp"

namespace engine {

namespace {

void RegisterOnce() {
    TypeRegistry::Register<Animator, Behaviour>("Animator")
        .Field("speed", &Animator::speed)
        .Field("ikPass", &Animator::ikPass)
        .Field("playOnStart", &Animator::playOnStart);
}

[[maybe_unused]] const bool kRegisteredAtStart = (RegisterAnimTypes(), true);

}  // namespace

void RegisterAnimTypes() {
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace engine
