#pragma once

#include "engine/core/Behaviour.hpp"

namespace engine {

class Graphic;
class VertexHelper;

// Changes the mesh of the graphic on its object after the graphic filled it (shadows,
// outlines). Switching one on or off, or changing it, rebuilds the graphic.
class BaseMeshEffect : public Behaviour {
public:
    virtual void ModifyMesh(VertexHelper& vh) = 0;

    Graphic* GetGraphic() const;
    void OnEnabled() override { MarkGraphicDirty(); }
    void OnDisabled() override { MarkGraphicDirty(); }

protected:
    void MarkGraphicDirty() const;
};

}  // namespace engine
