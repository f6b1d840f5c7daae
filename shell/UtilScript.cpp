// Temporary until the script runtime lands.
#include "shell/Util.hpp"

namespace hub {
void Util::ClearMemory() {}
}  // namespace hub
