/*
 * Registers the line and trail renderers with Lua, both derived from Renderer. A line's points are
 * set by the script, while a trail offers only its settings, its point count and Clear.
 */
#include "engine/lua/Binder.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/TrailRenderer.hpp"
#include "engine/render/lua/RenderBindings.hpp"

#include <vector>

namespace engine::lua {

namespace {

using engine::LineRenderer;
using engine::TrailRenderer;

// Wraps the member function so that the binder sees a std::vector parameter, which it can fill
// from a Lua table.
void SetPositions(LineRenderer& r, const std::vector<engine::Vector3>& positions) { r.SetPositions(positions); }

constexpr Member kLine[] = {
    Property<&LineRenderer::PositionCount, &LineRenderer::SetPositionCount>("positionCount"),
    Method<&LineRenderer::GetPosition>("GetPosition"),
    Method<&LineRenderer::SetPosition>("SetPosition"),
    Method<&SetPositions>("SetPositions"),
    Field<&LineRenderer::useWorldSpace>("useWorldSpace"),
    End(),
};

// positionCount has no setter here, unlike the one in kLine.
constexpr Member kTrail[] = {
    Field<&TrailRenderer::time>("time"),
    Field<&TrailRenderer::minVertexDistance>("minVertexDistance"),
    Field<&TrailRenderer::emitting>("emitting"),
    Property<&TrailRenderer::PositionCount>("positionCount"),
    Method<&TrailRenderer::Clear>("Clear"),
    End(),
};

}  // namespace

void OpenLineRenderer(LuaState& lua) {
    RegisterClass<LineRenderer, engine::Renderer>(lua, "Engine", "LineRenderer", kLine);
    RegisterClass<TrailRenderer, engine::Renderer>(lua, "Engine", "TrailRenderer", kTrail);
}

}  // namespace engine::lua
