/*
 * Finds the graphic on the effect's object and marks its vertices dirty; without a graphic,
 * marking does nothing.
 */
#include "engine/ui/BaseMeshEffect.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

Graphic* BaseMeshEffect::GetGraphic() const { return GetSceneObject().GetComponent<Graphic>(); }

void BaseMeshEffect::MarkGraphicDirty() const {
    if (Graphic* graphic = GetGraphic()) graphic->SetVerticesDirty();
}

}  // namespace engine
