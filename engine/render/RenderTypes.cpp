/*
 * Describes the render components to the type registry, so that their fields can be reached by
 * name. RegisterRenderTypes is the single entry: its static guard lets RegisterOnce run one time,
 * whether the call comes from the start-up constant here or from elsewhere.
 */
#include "engine/render/RenderTypes.hpp"

#include "engine/core/TypeRegistry.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TrailRenderer.hpp"

#include <string>

namespace engine {

namespace {

// Adds the properties shared by the concrete renderer types. It is a template because the builder
// is typed on the concrete class, so each registration below calls it with its own builder. The
// layer name goes through SetSortingLayerName, so an unknown name is refused and the name and id
// stay in step.
template <class T>
void RendererFields(TypeBuilder<T>& type) {
    type.Property(
            "enabled", [](const T& r) { return r.Enabled(); }, [](T& r, bool on) { r.SetEnabled(on); })
        .Property(
            "sortingOrder", [](const T& r) { return r.sortingOrder; }, [](T& r, int order) { r.sortingOrder = order; })
        .Property(
            "sortingLayerName", [](const T& r) { return r.SortingLayerName(); },
            [](T& r, std::string name) { r.SetSortingLayerName(std::move(name)); });
}

void RegisterOnce() {
    TypeRegistry::Register<Camera, Behaviour>("Camera")
        .Field("orthographic", &Camera::orthographic)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask);
    TypeRegistry::Register<MeshFilter, Component>("MeshFilter");
    // Renderer has pure virtual methods and cannot be constructed, hence no factory.
    TypeRegistry::Register<Renderer, Component>("Renderer").NoFactory();
    auto mesh = TypeRegistry::Register<MeshRenderer, Renderer>("MeshRenderer");
    RendererFields(mesh);
    auto skinned = TypeRegistry::Register<SkinnedMeshRenderer, Renderer>("SkinnedMeshRenderer");
    RendererFields(skinned);
    auto sprite = TypeRegistry::Register<SpriteRenderer, Renderer>("SpriteRenderer");
    RendererFields(sprite);
    sprite.Field("flipX", &SpriteRenderer::flipX).Field("flipY", &SpriteRenderer::flipY);
    auto line = TypeRegistry::Register<LineRenderer, Renderer>("LineRenderer");
    RendererFields(line);
    line.Field("useWorldSpace", &LineRenderer::useWorldSpace);
    auto trail = TypeRegistry::Register<TrailRenderer, Renderer>("TrailRenderer");
    RendererFields(trail);
    trail.Field("time", &TrailRenderer::time)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
        .Field("emitting", &TrailRenderer::emitting);
}

// The comma expression turns a void call into an initialiser, so registration happens during
// static initialisation.
[[maybe_unused]] const bool kRegisteredAtStart = (RegisterRenderTypes(), true);

}  // namespace

void RegisterRenderTypes() {
    // A function-local static is initialised once, even with concurrent callers. As the order of
    // static initialisation across source files is unspecified, another initialiser may call this
    // first and still find the types registered on return.
    static const bool done = (RegisterOnce(), true);
    (void)done;
}

}  // namespace engine
