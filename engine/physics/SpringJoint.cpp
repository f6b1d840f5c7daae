#include "engine/physics/SpringJoint.hpp"
