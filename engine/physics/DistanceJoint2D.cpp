#include "engine/physics/DistanceJoint2D.hpp"
