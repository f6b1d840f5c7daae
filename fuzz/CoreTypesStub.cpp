// The template reader needs the type registry, not the engine's component types: those pull in
// the frame loop, which clang cannot build with coverage. Fuzz builds register none of them.
namespace engine {
void RegisterCoreTypes() {}
}  // namespace engine
