#include "engine/physics/CircleCollider2D.hpp"
