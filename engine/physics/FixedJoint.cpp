#include "engine/physics/FixedJoint.hpp"
