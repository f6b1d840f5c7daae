#include "engine/physics/HingeJoint.hpp"
