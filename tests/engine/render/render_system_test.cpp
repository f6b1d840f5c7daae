/*
 * Renders small scenes and checks what the backend is asked to draw, which callbacks the
 * components get, and how renderers and filters own their assets. The fixture holds a render
 * system built on its player, so a frame runs either through `system.RenderFrame()` or through the
 * player's `Frames`. Tests that care about the draw list install a capturing backend first, which
 * copies the passes into a vector the test owns. The two behaviours record or provoke callbacks,
 * and have to be registered by method name before a scene uses them.
 */
#include "engine/assets/AssetStore.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/render/TrailRenderer.hpp"
#include "engine/render/MeshFilter.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/SortingLayer.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Vector3;

// Records the render callbacks it receives, by name.
class RenderProbe : public engine::Behaviour {
public:
    // Kept in call order and not cleared by the probe, so tests either count entries over several
    // frames or compare the whole list after one frame.
    std::vector<std::string> calls;
    void OnBecameVisible() { calls.push_back("visible"); }
    void OnBecameInvisible() { calls.push_back("invisible"); }
    void OnPreCull() { calls.push_back("precull"); }
    void OnPreRender() { calls.push_back("prerender"); }
    void OnPostRender() { calls.push_back("postrender"); }
    void OnWillRenderObject() { calls.push_back("willrender"); }
};

// Destroys its own object, at once, when asked whether it will be drawn.
class SelfDestroyer : public engine::Behaviour {
public:
    // The component goes together with its object, so nothing may touch `this` after the call. It
    // runs while the frame is still being put together, which is the moment the test wants.
    void OnWillRenderObject() { engine::DestroyImmediate(GetSceneObject()); }
};

// The constant exists only to run the lambda during static initialisation, before main starts the
// tests. A callback added to either class needs its own entry here, under the name the engine is
// to call it by.
const bool kProbeRegistered = [] {
    engine::TypeRegistry::Register<SelfDestroyer, engine::Behaviour>("SelfDestroyer")
        .Method("OnWillRenderObject", &SelfDestroyer::OnWillRenderObject);
    engine::TypeRegistry::Register<RenderProbe, engine::Behaviour>("RenderProbe")
        .Method("OnBecameVisible", &RenderProbe::OnBecameVisible)
        .Method("OnBecameInvisible", &RenderProbe::OnBecameInvisible)
        .Method("OnPreCull", &RenderProbe::OnPreCull)
        .Method("OnPreRender", &RenderProbe::OnPreRender)
        .Method("OnPostRender", &RenderProbe::OnPostRender)
        .Method("OnWillRenderObject", &RenderProbe::OnWillRenderObject);
    return true;
}();

// Keeps what each camera was asked to draw.
class CapturingBackend : public engine::RenderBackend {
public:
    // An owned copy of one DrawCamera call. The span passed in does not own its items, so they are
    // copied to be readable after the frame has ended.
    struct Pass {
        engine::CameraPass camera;
        std::vector<engine::DrawItem> items;
    };
    // Points into the test, because the backend itself is handed over to the system in a
    // unique_ptr. The vector has to exist whenever a frame runs, since the backend writes through
    // this pointer.
    std::vector<Pass>* passes;
    explicit CapturingBackend(std::vector<Pass>& into) : passes(&into) {}
    // Only the latest frame is kept: after three frames with one camera the vector holds one pass,
    // not three.
    void BeginFrame(int, int) override { passes->clear(); }
    void DrawCamera(const engine::CameraPass& pass, std::span<const engine::DrawItem> items) override {
        // Passes are appended as the calls arrive, so the index in the vector is the order in
        // which the cameras were drawn.
        passes->push_back({pass, {items.begin(), items.end()}});
    }
    // No pixels are produced here, so the test that reads a render texture back leaves the
    // system's own backend in place.
    void Blit(engine::RenderTexture&, engine::RenderTexture*) override {}
    void EndFrame() override {}
};

// The base class is constructed first, so `player` is there when the system binds to it, and the
// system is destroyed before the base part.
class RenderSystemTest : public hub::test::PlayerFixture {
protected:
    RenderSystemTest() : system(*player) {}
    // The pointer is only dropped; the fixture does not own the mesh and does not destroy it.
    ~RenderSystemTest() override { cube = nullptr; }

    // Each call makes a new object with the same tag. The camera keeps its default placement, from
    // which objects at positive z are in view and those at negative z are behind it.
    engine::Camera& MakeCamera() {
        auto& camera = engine::SceneObject::Create("Camera").AddComponent<engine::Camera>();
        camera.GetSceneObject().SetTag("MainCamera");
        return camera;
    }

    // Created on the first call and returned again afterwards, so a test can compare addresses to
    // tell the shared mesh from a copy. In spite of the name it is a flat square.
    engine::Mesh& Cube() {
        if (!cube) {
            cube = &engine::Mesh::Create("cube");
            // A unit square in the plane z = 0, centred on the origin, so an object's position is
            // also the centre of what it draws.
            const Vector3 v[] = {{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}};
            cube->SetVertices(v);
            // The two triangles share the diagonal from corner 0 at (-0.5, -0.5) to corner 2 at
            // (0.5, 0.5).
            const int t[] = {0, 1, 2, 2, 3, 0};
            cube->SetTriangles(t);
        }
        return *cube;
    }

    // Gives the object a filter and a renderer that both refer to shared assets: the one mesh from
    // Cube() and the caller's material. Setting them as shared makes no copy, which the ownership
    // test relies on.
    engine::MeshRenderer& MakeRenderer(const std::string& name, const Vector3& at, engine::Material& material) {
        auto& object = engine::SceneObject::Create(name);
        object.GetTransform().SetPosition(at);
        object.AddComponent<engine::MeshFilter>().SetSharedMesh(&Cube());
        auto& renderer = object.AddComponent<engine::MeshRenderer>();
        renderer.SetSharedMaterial(&material);
        return renderer;
    }

    engine::RenderSystem system;
    engine::Mesh* cube = nullptr;
};

TEST_F(RenderSystemTest, AVisibilityChangeRaisesExactlyOneCallbackEachWay) {
    auto& camera = MakeCamera();
    // Clears bit 5 alone, so the camera sees every layer except 5, to which the box moves later.
    camera.cullingMask = ~(1 << 5);
    auto& material = engine::AssetStore::Create<engine::Material>("m");
    auto& renderer = MakeRenderer("box", {0, 0, 10}, material);
    auto& probe = renderer.GetSceneObject().AddComponent<RenderProbe>();
    // Counts one name at a time, because "willrender" entries land between the visibility changes.
    const auto count = [&](const std::string& name) { return std::count(probe.calls.begin(), probe.calls.end(), name); };
    Frames(3);
    EXPECT_TRUE(renderer.IsVisible());
    EXPECT_EQ(count("visible"), 1);
    // Three frames in view give three of these but a single "visible": one is raised per frame
    // drawn, the other only on a change.
    EXPECT_EQ(count("willrender"), 3);
    renderer.GetTransform().SetPosition({0, 0, -10});  // behind the camera
    Frames(3);
    EXPECT_FALSE(renderer.IsVisible());
    EXPECT_EQ(count("invisible"), 1);
    renderer.GetTransform().SetPosition({0, 0, 10});
    // The box is back in front of the camera, so only its layer can keep it hidden now.
    renderer.GetSceneObject().SetLayer(5);
    system.RenderFrame();
    EXPECT_EQ(count("visible"), 1) << "a layer the camera does not see stays invisible";
    // Layer 0 is in the mask, so this frame raises the second "visible". Disabling the renderer
    // then counts as leaving the view and raises the second "invisible".
    renderer.GetSceneObject().SetLayer(0);
    system.RenderFrame();
    renderer.SetEnabled(false);
    system.RenderFrame();
    EXPECT_EQ(count("visible"), 2);
    EXPECT_EQ(count("invisible"), 2);
}

TEST_F(RenderSystemTest, CamerasRaiseTheirCallbacksInOrderAndDrawByDepth) {
    std::vector<CapturingBackend::Pass> passes;
    system.SetBackend(std::make_unique<CapturingBackend>(passes));
    auto& front = MakeCamera();
    auto& back = MakeCamera();
    // `front` was created first and keeps the default depth, so drawing in creation order would
    // put this camera second. The lower depth has to bring it forward.
    back.depth = -1;
    back.backgroundColor = engine::Color(0, 1, 0, 1);
    // Only the front camera's object carries the probe. The exact comparison below therefore also
    // shows that the other camera's pass adds nothing to this list.
    auto& probe = front.GetSceneObject().AddComponent<RenderProbe>();
    system.RenderFrame();
    ASSERT_EQ(passes.size(), 2u);
    // The green background marks the camera with depth -1, so finding it in the first pass proves
    // the order.
    EXPECT_EQ(passes[0].camera.background.g, 1.0f);
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"precull", "prerender", "postrender"}));
}

TEST_F(RenderSystemTest, OpaqueDrawsFrontToBackTransparentBySortingLayerOrderAndDistance) {
    std::vector<CapturingBackend::Pass> passes;
    system.SetBackend(std::make_unique<CapturingBackend>(passes));
    MakeCamera();
    const int top = engine::SortingLayer::Add("Top");
    auto& opaque = engine::AssetStore::Create<engine::Material>("opaque", "Unlit/Texture");
    auto& clear = engine::AssetStore::Create<engine::Material>("clear", "Unlit/Transparent");
    // Each renderer stands at its own z, so the depth of a draw item tells which one it is. The
    // far opaque one is created first, so creation order would give 20 before 5.
    MakeRenderer("opaque far", {0, 0, 20}, opaque);
    MakeRenderer("opaque near", {0, 0, 5}, opaque);
    MakeRenderer("clear near", {0, 0, 4}, clear);
    MakeRenderer("clear far", {0, 0, 30}, clear);
    auto& ordered = MakeRenderer("clear ordered", {0, 0, 2}, clear);
    ordered.sortingOrder = 1;
    auto& layered = MakeRenderer("clear top layer", {0, 0, 1}, clear);
    layered.SetSortingLayerID(top);
    // The low order would put this renderer before the other transparent ones if the order
    // outranked the layer.
    layered.sortingOrder = -5;
    system.RenderFrame();
    ASSERT_EQ(passes.size(), 1u);
    std::vector<float> depths;
    for (const auto& item : passes[0].items) depths.push_back(item.depth);
    // Opaque comes first, near to far: 5, 20. Then transparent in the default layer with order 0,
    // far to near: 30, 4. Then order 1 at depth 2, and last the "Top" layer at depth 1 in spite of
    // its order of -5.
    EXPECT_EQ(depths, (std::vector<float>{5, 20, 30, 4, 2, 1}));
    // An unknown layer name is refused and the renderer stays in the layer it had.
    layered.SetSortingLayerName("Nowhere");
    EXPECT_EQ(layered.SortingLayerName(), "Top");
}

TEST_F(RenderSystemTest, RenderersAndFiltersCopyTheirSharedAssetsOnFirstAccess) {
    auto& material = engine::AssetStore::Create<engine::Material>("shared");
    auto& renderer = MakeRenderer("box", {0, 0, 10}, material);
    EXPECT_EQ(renderer.SharedMaterial(), &material);
    // The first GetMaterial call makes a copy that belongs to this renderer, and later calls
    // return that same copy. SharedMaterial, used just before, makes none.
    engine::Material* own = renderer.GetMaterial();
    ASSERT_NE(own, &material);
    EXPECT_EQ(renderer.GetMaterial(), own) << "copied once";
    own->SetColor("_Color", engine::Color(1, 0, 0, 1));
    // The copy was set to red, with green 0. The shared material still has green 1, so the write
    // did not reach it.
    EXPECT_EQ(material.GetColor().g, 1.0f);
    EXPECT_EQ(own->Name(), "shared (Instance)");
    // The id is taken while the copy still exists, because `own` must not be followed once the
    // shared material is set again.
    const engine::InstanceId ownId = own->GetInstanceId();
    renderer.SetSharedMaterial(&material);
    EXPECT_FALSE(engine::AssetStore::Contains(ownId)) << "a replaced own copy goes";

    auto& filter = *renderer.GetSceneObject().GetComponent<engine::MeshFilter>();
    engine::Mesh* mesh = filter.GetMesh();
    // The filter follows the same rule as the renderer: the first GetMesh copies the shared mesh,
    // with equal triangles at a different address.
    ASSERT_NE(mesh, &Cube());
    EXPECT_EQ(mesh->GetTriangles(0), Cube().GetTriangles(0));
    EXPECT_EQ(filter.GetMesh(), mesh);
    const engine::InstanceId meshId = mesh->GetInstanceId();
    // The copied mesh goes with the filter that owns it. `renderer`, `filter` and `mesh` all
    // dangle from here on, so only the id is used.
    engine::DestroyImmediate(renderer.GetSceneObject());
    EXPECT_FALSE(engine::AssetStore::Contains(meshId));
}

TEST_F(RenderSystemTest, PropertyIdsAndTexturePlacement) {
    // An id stands for a name for as long as the test runs: the same name gives the same id,
    // another name another one, and the id leads back to its name.
    const int id = engine::Material::PropertyToID("_Glow");
    EXPECT_EQ(engine::Material::PropertyToID("_Glow"), id);
    EXPECT_NE(engine::Material::PropertyToID("_Other"), id);
    EXPECT_EQ(engine::Material::PropertyName(id), "_Glow");
    engine::Material material("m");
    // Written by id and read by name, which shows that both reach the same property.
    material.SetFloat(id, 2.5f);
    EXPECT_EQ(material.GetFloat("_Glow"), 2.5f);
    // A texture that was not given a placement has scale (1, 1). The calls without a name read the
    // values set under "_MainTex".
    EXPECT_EQ(material.GetTextureScale(), engine::Vector2(1, 1));
    material.SetTextureOffset("_MainTex", {0.5f, 0.25f});
    EXPECT_EQ(material.GetTextureOffset(), engine::Vector2(0.5f, 0.25f));
    EXPECT_EQ(material.GetTextureScale(), engine::Vector2(1, 1));
    // The copy takes over both the texture placement and the values set by id.
    engine::Material copy(material, "copy");
    EXPECT_EQ(copy.GetTextureOffset(), engine::Vector2(0.5f, 0.25f));
    EXPECT_EQ(copy.GetFloat(id), 2.5f);
}

TEST_F(RenderSystemTest, ARenderTextureReadsBackIntoATexture) {
    auto& camera = MakeCamera();
    auto& target = engine::RenderTexture::Create(8, 4);
    // With no renderer in the scene the frame does nothing but clear the target, so the whole 8 by
    // 4 area turns red.
    camera.SetTargetTexture(&target);
    camera.backgroundColor = engine::Color(1, 0, 0, 1);
    Frames(1);
    auto& texture = engine::AssetStore::Create<engine::Texture>("copy", 4, 4);
    // Columns 2 to 5 and rows 0 to 3 lie inside the target and fill the 4 by 4 texture exactly.
    // Pixel (3, 3) is its far corner, taken from (5, 3).
    ASSERT_TRUE(target.CopyRectTo(engine::Rect(2, 0, 4, 4), texture));
    EXPECT_EQ(texture.GetPixel(3, 3).r, 255);
    EXPECT_EQ(texture.GetPixel(3, 3).g, 0);
    engine::LogCapture log;
    // A rectangle wholly outside the target returns false and logs an error.
    EXPECT_FALSE(target.CopyRectTo(engine::Rect(20, 20, 4, 4), texture));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "nothing copied"));
    // Sizes out of range are clamped rather than refused: 0 becomes 1, and 9000 becomes kMaxSize,
    // the 8192 in the message.
    const auto& odd = engine::RenderTexture::Create(0, 9000);
    EXPECT_EQ(odd.Width(), 1);
    EXPECT_EQ(odd.Height(), engine::RenderTexture::kMaxSize);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "RenderTexture: width 0 is not 1..8192; clamped"));
}

TEST_F(RenderSystemTest, ARendererDestroyedByItsOwnCallbackIsNotDrawn) {
    std::vector<CapturingBackend::Pass> passes;
    system.SetBackend(std::make_unique<CapturingBackend>(passes));
    MakeCamera();
    auto& material = engine::AssetStore::Create<engine::Material>("m");
    MakeRenderer("kept", {0, 0, 10}, material);
    // The renderer disappears during the frame, so the reference from MakeRenderer is used for
    // this one statement and not kept.
    MakeRenderer("gone", {1, 0, 10}, material).GetSceneObject().AddComponent<SelfDestroyer>();
    system.RenderFrame();
    ASSERT_EQ(passes.size(), 1u);
    // Both objects are in view when the frame starts. The destroyed one must be missing from the
    // draw list and from the list of all renderers as well.
    EXPECT_EQ(passes[0].items.size(), 1u);
    EXPECT_EQ(engine::Renderer::AllRenderers().size(), 1u);
}

TEST_F(RenderSystemTest, LinesAndTrailsBecomeStripsThatDraw) {
    std::vector<CapturingBackend::Pass> passes;
    system.SetBackend(std::make_unique<CapturingBackend>(passes));
    MakeCamera();
    auto& material = engine::AssetStore::Create<engine::Material>("line", "Unlit/Transparent");
    auto& line = engine::SceneObject::Create("line").AddComponent<engine::LineRenderer>();
    line.SetSharedMaterial(&material);
    const Vector3 points[] = {{0, 0, 10}, {2, 0, 10}, {2, 2, 10}};
    line.SetPositions(points);
    line.style.startWidth = 0.2f;
    line.style.endWidth = 0.2f;
    // Three points were set, so the valid indices are 0 to 2. Index 3 is refused and does not
    // extend the line.
    EXPECT_FALSE(line.SetPosition(3, {}));
    engine::Bounds box;
    ASSERT_TRUE(line.WorldBounds(box));
    // The first segment runs along x, so its width spreads in y and the strip starts at x = 0. In
    // y half the width of 0.2 may stick out, hence the tolerance of 0.11.
    EXPECT_NEAR(box.Min().x, -0.0f, 1e-4f);
    EXPECT_NEAR(box.Max().y, 2.0f, 0.11f);
    // Two vertices per point, one on each side of the line: 3 points give 6.
    EXPECT_EQ(line.StripMesh().VertexCount(), 6);

    auto& trailObject = engine::SceneObject::Create("trail");
    trailObject.GetTransform().SetPosition({0, 0, 10});
    auto& trail = trailObject.AddComponent<engine::TrailRenderer>();
    trail.SetSharedMaterial(&material);
    trail.time = 0.1f;
    // The frame runs before the move, so the three frames see the object at x = 0, 1 and 2. The
    // last move, to x = 3, is only seen by the frames further down.
    for (int i = 1; i <= 3; ++i) {
        Frames(1);
        trailObject.GetTransform().SetPosition({static_cast<float>(i), 0, 10});
    }
    EXPECT_EQ(trail.PositionCount(), 3);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].items.size(), 2u) << "the line and the trail";
    // These frames together last longer than `trail.time`, so only a point at the resting place is
    // left.
    Frames(12);  // standing still: the old points age out
    EXPECT_EQ(trail.PositionCount(), 1);
}

TEST_F(RenderSystemTest, SkinnedRenderersDrawTheirSharedMeshAtTheRootBone) {
    std::vector<CapturingBackend::Pass> passes;
    system.SetBackend(std::make_unique<CapturingBackend>(passes));
    MakeCamera();
    auto& material = engine::AssetStore::Create<engine::Material>("skin");
    auto& root = engine::SceneObject::Create("root").GetTransform();
    root.SetPosition({1, 2, 10});
    auto& skinned = engine::SceneObject::Create("body").AddComponent<engine::SkinnedMeshRenderer>();
    skinned.SetSharedMesh(&Cube());
    skinned.SetSharedMaterial(&material);
    engine::Transform* bones[] = {&root};
    skinned.SetBones(bones);
    skinned.SetRootBone(&root);
    // Cube() sets only vertices and triangles, so the bounds are computed here before the frame
    // needs them.
    Cube().RecalculateBounds();
    system.RenderFrame();
    ASSERT_EQ(passes[0].items.size(), 1u);
    // The "body" object was never moved, so this position can only come from the root bone.
    EXPECT_EQ(passes[0].items[0].model.GetPosition(), Vector3(1, 2, 10));
    EXPECT_EQ(skinned.Bones(), std::vector<engine::Transform*>{&root});
}

}  // namespace
