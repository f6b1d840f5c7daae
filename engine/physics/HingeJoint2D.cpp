#include "engine/physics/HingeJoint2D.hpp"
