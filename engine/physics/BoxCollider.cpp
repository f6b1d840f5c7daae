#include "engine/physics/BoxCollider.hpp"
