#include "engine/physics/SpringJoint2D.hpp"
