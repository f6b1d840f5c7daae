#include "engine/physics/FixedJoint2D.hpp"
