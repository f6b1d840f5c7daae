#pragma once

namespace engine::native {

class Runtime;

// Defines "java.lang.String" and "java.util.HashMap", which every runtime has.
void DefineCoreClasses(Runtime& runtime);

}  // namespace engine::native
