#include "engine/physics/EdgeCollider2D.hpp"
