/*
 * Registers meshes and the components that show them with Lua: Mesh, MeshFilter, MeshRenderer and
 * SkinnedMeshRenderer. Small free functions stand between the binder and the engine where a list
 * has to cross, turning the engine's ranges into vectors and back.
 */
#include "engine/lua/Binder.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/render/lua/RenderBindings.hpp"

#include <string>
#include <vector>

namespace engine::lua {

namespace {

using engine::Mesh;
using engine::Vector3;

// Arrays travel as Lua tables, copied both ways.
std::vector<Vector3> Vertices(const Mesh& m) { return {m.Vertices().begin(), m.Vertices().end()}; }
// Because the getter returns a copy, changing one element of the table a script read leaves the
// mesh alone; the whole table has to be assigned back to vertices.
void SetVertices(Mesh& m, const std::vector<Vector3>& v) { m.SetVertices(v); }
std::vector<Vector3> Normals(const Mesh& m) { return {m.Normals().begin(), m.Normals().end()}; }
// Passes on the mesh's own verdict as a bool, as SetUV does.
bool SetNormals(Mesh& m, const std::vector<Vector3>& v) { return m.SetNormals(v); }
// The range is held in a local so that both iterators come from the same result.
std::vector<engine::Vector2> UV(const Mesh& m) {
    const auto uv = m.UV();
    return {uv.begin(), uv.end()};
}
// The uv property writes channel 0.
bool SetUV(Mesh& m, const std::vector<engine::Vector2>& uv) { return m.SetUVs(0, uv); }
// Two functions in place of a default argument, since a function pointer does not carry defaults;
// New receives both, for a call without and with a name.
Mesh* Create0() { return &Mesh::Create(); }
Mesh* Create1(std::string name) { return &Mesh::Create(std::move(name)); }

constexpr Member kMesh[] = {
    New<&Create0, &Create1>(),
    Property<&Mesh::VertexCount>("vertexCount"),
    Property<&Vertices, &SetVertices>("vertices"),
    Property<&Normals, &SetNormals>("normals"),
    Property<&UV, &SetUV>("uv"),
    Property<&Mesh::SubMeshCount, &Mesh::SetSubMeshCount>("subMeshCount"),
    End(),
};

constexpr Member kFilter[] = {
    Property<&engine::MeshFilter::SharedMesh, &engine::MeshFilter::SetSharedMesh>("sharedMesh"),
    Property<&engine::MeshFilter::GetMesh, &engine::MeshFilter::SetMesh>("mesh"),
    End(),
};

// MeshRenderer adds no members of its own here, but the table still needs its End().
constexpr Member kNone[] = {End()};

std::vector<engine::Transform*> Bones(const engine::SkinnedMeshRenderer& r) { return r.Bones(); }
void SetBones(engine::SkinnedMeshRenderer& r, const std::vector<engine::Transform*>& bones) { r.SetBones(bones); }

constexpr Member kSkinned[] = {
    Property<&engine::SkinnedMeshRenderer::SharedMesh, &engine::SkinnedMeshRenderer::SetSharedMesh>("sharedMesh"),
    Property<&engine::SkinnedMeshRenderer::RootBone, &engine::SkinnedMeshRenderer::SetRootBone>("rootBone"),
    Property<&Bones, &SetBones>("bones"),
    End(),
};

}  // namespace

void OpenMesh(LuaState& lua) {
    RegisterClass<Mesh, engine::Object>(lua, "Engine", "Mesh", kMesh);
    RegisterClass<engine::MeshFilter, engine::Component>(lua, "Engine", "MeshFilter", kFilter);
    RegisterClass<engine::MeshRenderer, engine::Renderer>(lua, "Engine", "MeshRenderer", kNone);
    RegisterClass<engine::SkinnedMeshRenderer, engine::Renderer>(lua, "Engine", "SkinnedMeshRenderer", kSkinned);
}

}  // namespace engine::lua
