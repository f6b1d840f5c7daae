#include "engine/physics/BoxCollider2D.hpp"
