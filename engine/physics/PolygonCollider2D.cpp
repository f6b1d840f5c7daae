#include "engine/physics/PolygonCollider2D.hpp"
