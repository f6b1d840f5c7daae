#include "engine/physics/SphereCollider.hpp"
