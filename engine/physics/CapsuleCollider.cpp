#include "engine/physics/CapsuleCollider.hpp"
