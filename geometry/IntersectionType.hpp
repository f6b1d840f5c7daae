#pragma once

namespace Net3dBool {

// Which sides of a surface a ray should report.
enum class IntersectionType { None = 0, FrontFace = 1, BackFace = 2, Both = 3 };

}  // namespace Net3dBool
