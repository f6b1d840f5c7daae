/*
 * Applies script settings to live tweens: each setter looks the tween up, changes it if it is
 * there, and returns a copy of the reference, so a chain goes on either way. The pointer from Find
 * is used within one call and not kept, while Kill hands the runner the id itself.
 */
#include "engine/tween/lua/TweenRef.hpp"

#include "engine/tween/TweenRunner.hpp"

#include <utility>

namespace engine {

// Id 0, as in a default-made reference, gives null without asking the runner.
Tween* TweenRef::Find() const { return id_ ? TweenRunner::Instance().Find(id_) : nullptr; }

TweenRef TweenRef::SetEase(Ease ease) const {
    if (Tween* t = Find()) t->SetEase(ease);
    return *this;
}

TweenRef TweenRef::SetEaseCurve(std::function<float(float)> curve) const {
    // Naming the type picks the curve form of SetEase.
    if (Tween* t = Find()) t->SetEase(Tween::EaseCurve(std::move(curve)));
    return *this;
}

TweenRef TweenRef::SetDelay(double seconds) const {
    if (Tween* t = Find()) t->SetDelay(seconds);
    return *this;
}

TweenRef TweenRef::SetLoops(int loops) const {
    if (Tween* t = Find()) t->SetLoops(loops);
    return *this;
}

TweenRef TweenRef::SetLoopsOfType(int loops, LoopType type) const {
    if (Tween* t = Find()) t->SetLoops(loops, type);
    return *this;
}

TweenRef TweenRef::SetUnscaledTime(bool unscaled) const {
    if (Tween* t = Find()) t->SetUnscaledTime(unscaled);
    return *this;
}

TweenRef TweenRef::OnUpdate(std::function<void()> callback) const {
    if (Tween* t = Find()) t->OnUpdate(std::move(callback));
    return *this;
}

TweenRef TweenRef::OnComplete(std::function<void()> callback) const {
    if (Tween* t = Find()) t->OnComplete(std::move(callback));
    return *this;
}

void TweenRef::Kill(bool complete) const {
    if (id_) TweenRunner::Instance().KillTween(id_, complete);
}

bool TweenRef::IsPlaying() const { return Find() != nullptr; }

double TweenRef::Duration() const {
    const Tween* t = Find();
    // 0.0 also stands for a tween that is gone.
    return t ? t->Duration() : 0.0;
}

}  // namespace engine
