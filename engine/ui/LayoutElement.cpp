/*
 * Reports layout changes for the object's RectTransform and lets an enabled element withdraw its
 * object from layout.
 */
#include "engine/ui/LayoutElement.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/LayoutRebuilder.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

bool LayoutElement::Ignored(const SceneObject& object) {
    for (const auto& component : object.Components()) {
        const auto* element = dynamic_cast<const LayoutElement*>(component.get());
        // One active element that asks to be ignored is enough; a disabled one has no say.
        if (element && element->IsActiveAndEnabled() && element->IgnoreLayout()) return true;
    }
    return false;
}

void LayoutElement::SetDirty() {
    if (auto* rect = dynamic_cast<RectTransform*>(&GetTransform())) LayoutRebuilder::MarkLayoutForRebuild(*rect);
}

}  // namespace engine
