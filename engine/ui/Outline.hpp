#pragma once

#include "engine/ui/Shadow.hpp"

namespace engine {

// Four shadows, one towards each diagonal by effectDistance: the triangle stream grows five-fold.
class Outline : public Shadow {
public:
    void ModifyMesh(VertexHelper& vh) override;
};

}  // namespace engine
