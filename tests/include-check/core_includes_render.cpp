// Checked by the include-rule test as if it were a source of engine/core: the core may include
// itself and the math module it links, never render.
#include "engine/core/Log.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Texture.hpp"
