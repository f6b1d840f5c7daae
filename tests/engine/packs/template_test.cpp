/*
 * Checks how JSON scene templates are parsed, validated, loaded from asset packs and turned into
 * object trees. The template text reaches a pack through the fixture's pack builder or through a
 * hand-written index, while some tests skip packs and hand the result of ParseTemplate straight to
 * a SceneTemplate. Loading from a pack refuses a template whose types, fields or object references
 * do not fit, whereas the direct route lets it get as far as Instantiate. Probe components note
 * what they see at creation, which shows what was already set by then. Their types must be
 * registered before a template naming them is checked or instantiated.
 */
#include "engine/assets/AssetStore.hpp"
#include "engine/core/Behaviour.hpp"
#include "engine/core/HandleField.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneManager.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/TypeRegistry.hpp"
#include "engine/packs/AssetPack.hpp"
#include "engine/packs/SceneTemplate.hpp"
#include "engine/packs/TemplateDefinition.hpp"
#include "tests/engine/packs/PackFixtures.hpp"
#include "tests/support/PlayerFixture.hpp"

#include <gtest/gtest.h>

namespace hub::test {
namespace {

using engine::AssetPack;

// Splices the root in as raw text, without parsing or escaping it, so a caller can pass malformed
// or very deep JSON and have it arrive unchanged.
std::string Template(const std::string& root) {
    return R"({"format":"kbnd-template","version":1,"root":)" + root + "}";
}

class TemplateTest : public PlayerFixture {
protected:
    // The JSON names component types by their registered names, so the probes have to be known
    // before a test loads or instantiates a template.
    TemplateTest() { RegisterProbeTypes(); }

    // "shared.kbnd" with a sheet holding the sprite "star", and "panel.kbnd" that depends on it.
    void BuildPacks(const std::string& panelTemplate) {
        WriteTree(temp / "shared", {{"icons.png", GradientPng(8, 8)},
                                    {"icons.xml", R"(<TextureAtlas><s name="star" x="0" y="0" width="4" height="4"/></TextureAtlas>)"}});
        WriteTree(temp / "panel", {{"bg.png", GradientPng(2, 2)},
                                   {"Panel.template.json", panelTemplate},
                                   {"pack.json", R"({"dependencies":["shared.kbnd"]})"}});
        // Both builds receive the same catalog, and the pack that is depended on goes first. The
        // bytes stay in the fixture, so each test decides which packs to load and in what order.
        shared = BuildPack(temp / "shared", "shared.kbnd", "mainapp", catalog);
        panel = BuildPack(temp / "panel", "panel.kbnd", "mainapp", catalog);
    }

    std::size_t ObjectsInScene() const { return player->Scenes().ActiveScene().ObjectCount(); }

    PackCatalog catalog;
    std::vector<std::byte> shared;
    std::vector<std::byte> panel;
};

// The root's probe refers to Button, which is declared further down, so its references can be
// filled in only once the whole tree exists. Paths start below the root: "Body/Button", not
// "Panel/Body/Button". Button is both inactive and holds a disabled component, which shows that
// references reach such targets too.
const std::string kPanel = Template(R"({
  "name": "Panel", "layer": 5, "tag": "UI", "position": [1, 2, 3], "scale": [2, 2, 2],
  "components": [{"type": "TemplateProbe", "fields": {
     "count": 7, "speed": 1.5, "flag": true, "label": "hi",
     "texture": {"asset": "bg"},
     "sprite": {"asset": "icons", "pack": "shared.kbnd", "sprite": "star"},
     "target": {"object": "Body/Button"},
     "partner": {"object": "Body/Button", "component": "TemplateProbe"}}}],
  "children": [{"name": "Body", "children": [
     {"name": "Button", "active": false,
      "components": [{"type": "TemplateProbe", "enabled": false, "fields": {"count": 1}}]}]}]})");

TEST_F(TemplateTest, InstanceHasTheTreeFieldsAndReferencesBeforeItsComponentsAreCreated) {
    BuildPacks(kPanel);
    // The sprite field points into shared.kbnd, so that pack has to be loaded before the panel;
    // otherwise the field stays unset, as a later test shows.
    ASSERT_NE(AssetPack::LoadFromMemory(shared, "shared.kbnd"), nullptr);
    AssetPack* pack = AssetPack::LoadFromMemory(panel, "panel.kbnd");
    ASSERT_NE(pack, nullptr);
    auto* prefab = pack->LoadAsset<engine::SceneTemplate>("Panel");
    ASSERT_NE(prefab, nullptr);

    engine::SceneObject* root = prefab->Instantiate();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Panel");
    EXPECT_EQ(root->Layer(), 5);
    EXPECT_EQ(root->Tag(), "UI");
    EXPECT_TRUE(root->ActiveInHierarchy());
    EXPECT_EQ(root->GetTransform().LocalPosition(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(root->GetTransform().LocalScale(), engine::Vector3(2, 2, 2));

    auto* probe = root->GetComponent<TemplateProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->created, 1);
    EXPECT_EQ(probe->countAtCreate, 7) << "fields are set before the component is created";
    EXPECT_EQ(probe->speed, 1.5);
    EXPECT_TRUE(probe->flag);
    EXPECT_EQ(probe->label, "hi");
    // Compares addresses: the field must hold the same texture object that the pack hands out by
    // name, not a second copy.
    EXPECT_EQ(probe->texture.Get(), pack->LoadAsset<engine::Texture>("bg"));
    ASSERT_TRUE(probe->sprite.IsAlive());
    EXPECT_EQ(probe->sprite->Name(), "star");

    engine::Transform* button = root->GetTransform().Find("Body/Button");
    ASSERT_NE(button, nullptr);
    // The object reference must lead to the Button of this instance, and the component reference
    // below it to the probe on that same Button.
    EXPECT_EQ(probe->target.Get(), &button->GetSceneObject());
    auto* buttonProbe = button->GetSceneObject().GetComponent<TemplateProbe>();
    EXPECT_EQ(probe->partner.Get(), buttonProbe);
    EXPECT_FALSE(button->GetSceneObject().ActiveSelf());
    EXPECT_FALSE(buttonProbe->Enabled());
    EXPECT_EQ(buttonProbe->created, 0) << "an inactive object's components wait for activation";

    // A second instance is a separate tree with its own references.
    engine::SceneObject* again = prefab->Instantiate();
    ASSERT_NE(again, nullptr);
    // If references were resolved once for the template and not per instance, both probes would
    // point at the same Button.
    EXPECT_NE(again->GetComponent<TemplateProbe>()->target.Get(), probe->target.Get());
}

// A root with `depth` levels of single children below it.
std::string NestedChildren(int depth) {
    // For depth 2 this gives {"name":"n","children":[{"name":"n","children":[{"name":"leaf"}]}]}.
    // The first "n" is the root, and the leaf lies exactly `depth` levels below it. Each level
    // opens one object and one array, so the brackets nest twice as fast as the tree.
    std::string json;
    for (int i = 0; i < depth; ++i) json += R"({"name":"n","children":[)";
    json += R"({"name":"leaf"})";
    for (int i = 0; i < depth; ++i) json += "]}";
    return json;
}

struct BrokenTemplate {
    // The name labels the case in a failure trace, the JSON is the complete document, and the
    // error is a fragment that some log message must contain.
    const char* name;
    std::string json;
    const char* error;
};

// The large numbers are picked so that a careless narrowing would go unnoticed. 4294967297 is 2^32
// + 1, which cut to 32 bits becomes 1, a valid version or layer. 1e39 exceeds the largest float,
// about 3.4e38. 18446744073709551615 is 2^64 - 1, which fits an unsigned 64-bit integer but would
// turn into -1 as a signed one. The two deep cases nest once through arrays in a field and once
// through children, and both must end in an error rather than exhaust the stack.
const BrokenTemplate kBroken[] = {
    {"unknown type", Template(R"({"name":"P","components":[{"type":"NoSuchThing"}]})"), "unknown component type \"NoSuchThing\""},
    {"unknown field", Template(R"({"name":"P","components":[{"type":"TemplateProbe","fields":{"colour":1}}]})"),
     "field \"colour\": unknown field"},
    {"wrong value kind", Template(R"({"name":"P","components":[{"type":"TemplateProbe","fields":{"count":"seven"}}]})"),
     "field \"count\": expects int"},
    {"dangling object reference",
     Template(R"({"name":"P","components":[{"type":"TemplateProbe","fields":{"target":{"object":"Nope"}}}]})"),
     "field \"target\": no object \"Nope\""},
    {"missing component on the target",
     Template(R"({"name":"P","children":[{"name":"C"}],"components":[{"type":"TemplateProbe","fields":{"partner":{"object":"C","component":"TemplateProbe"}}}]})"),
     "has no component \"TemplateProbe\""},
    {"unknown key", Template(R"({"name":"P","colour":"red"})"), "unknown key \"colour\""},
    {"not JSON", "{\"format\":", "not valid JSON"},
    {"format of another JSON type", R"({"format":["kbnd-template"],"version":1,"root":{"name":"P"}})",
     "\"format\" is not \"kbnd-template\""},
    {"version beyond 32 bits", R"({"format":"kbnd-template","version":4294967297,"root":{"name":"P"}})",
     "format version 4294967297 is newer"},
    {"layer beyond 32 bits", Template(R"({"name":"P","layer":4294967297})"), "\"layer\" must be an integer of 32 bits"},
    {"position beyond a float", Template(R"({"name":"P","position":[0,1e39,0]})"), "\"position\" must be an array of 3 numbers"},
    {"integer field beyond 64 bits",
     Template(R"({"name":"P","components":[{"type":"TemplateProbe","fields":{"count":18446744073709551615}}]})"),
     "field \"count\": the integer 18446744073709551615 is out of range"},
    {"arrays nested 50,000 deep",
     Template(R"({"name":"P","components":[{"type":"TemplateProbe","fields":{"label":)" + std::string(50000, '[') +
              std::string(50000, ']') + "}}]}"),
     "nested deeper than 256 levels"},
    {"children nested 8,000 deep", Template(NestedChildren(8000)), "nested deeper than 256 levels"},
};

TEST_F(TemplateTest, BrokenTemplatesFailToLoadWithTheTemplateAndFieldNamed) {
    engine::PackIndex index;
    index.name = "broken.kbnd";
    std::vector<std::pair<std::string, std::string>> entries;
    for (std::size_t i = 0; i < std::size(kBroken); ++i) {
        const std::string file = "assets/t" + std::to_string(i) + ".template.json";
        index.assets.push_back({"Broken" + std::to_string(i), engine::asset_types::Template, file, {}, {}, {0.5f, 0.5f}, 100.0f});
        entries.emplace_back(file, kBroken[i].json);
    }
    // All the broken templates share one pack, which must itself load: a bad template fails when
    // it is asked for, not when its pack is opened.
    AssetPack* pack = AssetPack::LoadFromMemory(RawPack(index, entries), "broken.kbnd");
    ASSERT_NE(pack, nullptr);
    const auto objects = ObjectsInScene();
    for (std::size_t i = 0; i < std::size(kBroken); ++i) {
        SCOPED_TRACE(kBroken[i].name);
        // Without this, a message left by an earlier case could satisfy the checks of the current
        // one.
        log.Clear();
        EXPECT_EQ(pack->LoadAsset<engine::SceneTemplate>("Broken" + std::to_string(i)), nullptr);
        // The closing quote is part of the match, so that "Broken1" is not confused with
        // "Broken10" to "Broken13".
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "template \"Broken" + std::to_string(i) + "\""));
        EXPECT_TRUE(log.Contains(kBroken[i].error)) << (log.Texts().empty() ? "" : log.Texts().front());
    }
    // Refused templates must not leave objects in the scene, whichever check stopped them.
    EXPECT_EQ(ObjectsInScene(), objects);
}

TEST_F(TemplateTest, DeepTreesWithinTheLimitLoadAndReferToTheirDeepestObject) {
    std::string path;
    // Adds 99 times "n/", since a path starts below the root; with the leaf that makes the 100
    // levels of NestedChildren(100).
    for (int i = 1; i < 100; ++i) path += "n/";  // the root is the first "n"
    path += "leaf";
    std::string tree = NestedChildren(100);
    // Position 1 is just after the root's opening brace, so the components become the root's first
    // key and the trailing comma leads on to its name. The tree nests 202 brackets deep: 200 for
    // the levels, one for the leaf and one for the document, which is within the limit of 256.
    tree.insert(1, R"("components":[{"type":"TemplateProbe","fields":{"target":{"object":")" + path + R"("}}}],)");
    engine::PackIndex index;
    index.name = "deep.kbnd";
    index.assets.push_back({"Deep", engine::asset_types::Template, "assets/deep.template.json", {}, {}, {0.5f, 0.5f}, 100.0f});
    AssetPack* pack = AssetPack::LoadFromMemory(RawPack(index, {{"assets/deep.template.json", Template(tree)}}), "deep.kbnd");
    ASSERT_NE(pack, nullptr);
    auto* prefab = pack->LoadAsset<engine::SceneTemplate>("Deep");
    ASSERT_NE(prefab, nullptr) << (log.Texts().empty() ? "" : log.Texts().back());
    engine::SceneObject* root = prefab->Instantiate();
    ASSERT_NE(root, nullptr);
    engine::Transform* leaf = root->GetTransform().Find(path);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(root->GetComponent<TemplateProbe>()->target.Get(), &leaf->GetSceneObject());
}

TEST_F(TemplateTest, InstantiationThatFailsLeavesNothingBehind) {
    // Built without the load-time check, so that instantiation meets the unknown type itself,
    // after it made the objects before it.
    std::string error;
    // Parsing accepts the unregistered type "Gone", because it does not compare type names with
    // the registry. A comes before B, so there is already something to clean up when B fails.
    auto parsed = engine::ParseTemplate(
        Template(R"({"name":"Root","children":[{"name":"A","components":[{"type":"TemplateProbe"}]},{"name":"B","components":[{"type":"Gone"}]}]})"),
        "Doomed", error);
    ASSERT_TRUE(parsed) << error;
    engine::SceneTemplate doomed("Doomed", *parsed);
    const auto objects = ObjectsInScene();
    EXPECT_EQ(doomed.Instantiate(), nullptr);
    // The path in the message includes the root's name, unlike the paths in references.
    EXPECT_TRUE(log.Contains("template \"Doomed\": object \"Root/B\": unknown component type \"Gone\""));
    // The count is compared after a full frame, which leaves room for objects whose removal is put
    // off until then.
    player->Step(1.0 / 60.0);
    EXPECT_EQ(ObjectsInScene(), objects);
}

TEST_F(TemplateTest, ReferenceIntoAPackThatIsNotLoadedLeavesTheFieldUnset) {
    BuildPacks(kPanel);
    AssetPack* pack = AssetPack::LoadFromMemory(panel, "panel.kbnd");  // shared.kbnd stays unloaded
    ASSERT_NE(pack, nullptr);
    auto* prefab = pack->LoadAsset<engine::SceneTemplate>("Panel");
    // Unlike a bad field or a dangling object reference, a reference into a pack that is not
    // loaded does not stop the template from loading. It is logged as an error, and the other
    // fields are still filled in.
    ASSERT_NE(prefab, nullptr);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "template \"Panel\""));
    EXPECT_TRUE(log.Contains("field \"sprite\": the pack \"shared.kbnd\" of asset \"icons\" is not loaded"));
    engine::SceneObject* root = prefab->Instantiate();
    ASSERT_NE(root, nullptr);
    auto* probe = root->GetComponent<TemplateProbe>();
    EXPECT_FALSE(probe->sprite.IsAlive());
    EXPECT_TRUE(probe->texture.IsAlive());
}

TEST_F(TemplateTest, InstanceGoesUnderTheGivenParent) {
    BuildPacks(kPanel);
    AssetPack::LoadFromMemory(shared, "shared.kbnd");
    auto* prefab = AssetPack::LoadFromMemory(panel, "panel.kbnd")->LoadAsset<engine::SceneTemplate>("Panel");
    auto& parent = engine::SceneObject::Create("Canvas");
    // Under an inactive parent the new root is inactive in the hierarchy although active itself,
    // so its component is not created until the parent is switched on.
    parent.SetActive(false);
    engine::SceneObject* root = prefab->Instantiate(&parent.GetTransform());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetTransform().Parent(), &parent.GetTransform());
    EXPECT_EQ(root->GetComponent<TemplateProbe>()->created, 0);
    parent.SetActive(true);
    EXPECT_EQ(root->GetComponent<TemplateProbe>()->created, 1);
}

// Holds a list of objects of its template.
class ListProbe : public engine::Behaviour {
public:
    std::vector<engine::Handle<engine::SceneObject>> items;
    std::size_t itemsAtCreate = 0;
    engine::Vector3 positionAtCreate;
    void OnCreate() override {
        // Creation happens once, so these copies keep the state of that moment even if the list or
        // the pose is changed later.
        itemsAtCreate = items.size();
        positionAtCreate = GetTransform().Position();
    }
};

TEST_F(TemplateTest, ListsOfObjectReferencesAndAPoseAreInPlaceAtCreation) {
    engine::TypeRegistry::Register<ListProbe, engine::Behaviour>("TemplateListProbe").Field("items", &ListProbe::items);
    // The null must keep its place in the list as an unset handle, which is why three entries are
    // expected and not two. The third entry resolves to the instance's own root.
    const std::string json = Template(R"({"name": "Rack", "position": [1, 1, 1],
      "components": [{"type": "TemplateListProbe", "fields": {"items": [{"object": "A"}, null, {"object": ""}]}}],
      "children": [{"name": "A"}]})");
    std::string error;
    auto definition = engine::ParseTemplate(json, "Rack", error);
    ASSERT_TRUE(definition) << error;
    // An empty result means that nothing was found wrong. Parsing covers the form of the document,
    // and this check compares it with the registered types.
    EXPECT_TRUE(engine::CheckTemplate(*definition, "Rack").empty());
    engine::SceneTemplate rack("Rack", *definition);

    // The given position replaces the template's [1, 1, 1] rather than being added to it, and it
    // does so before the component is created, so OnCreate already sees (4, 5, 6).
    engine::SceneObject* root = rack.Instantiate(engine::Vector3{4, 5, 6}, engine::Quaternion::identity);
    ASSERT_NE(root, nullptr);
    auto* probe = root->GetComponent<ListProbe>();
    EXPECT_EQ(probe->itemsAtCreate, 3u);
    EXPECT_EQ(probe->positionAtCreate, (engine::Vector3{4, 5, 6}));
    ASSERT_EQ(probe->items.size(), 3u);
    EXPECT_EQ(probe->items[0].Get(), &root->GetTransform().Find("A")->GetSceneObject());
    EXPECT_FALSE(probe->items[1].IsAlive());
    EXPECT_EQ(probe->items[2].Get(), root);

    // A list field takes nothing but references.
    auto wrong = engine::ParseTemplate(Template(R"({"name": "Rack", "components": [{"type": "TemplateListProbe",
      "fields": {"items": [1, 2]}}]})"), "Rack", error);
    // The numbers pass the parser, since they are well-formed JSON; it takes the registered field
    // type to reject them.
    ASSERT_TRUE(wrong) << error;
    EXPECT_FALSE(engine::CheckTemplate(*wrong, "Rack").empty());
}

// A transform of its own kind, as a UI rectangle is: adding it replaces the object's transform.
class ProbeTransform : public engine::Transform {};

TEST_F(TemplateTest, ChildrenHangUnderATransformThatAComponentReplaced) {
    // Registered with Transform as its base, so a template can list it among the components. The
    // replacement happens at the root and again at A, which covers a parent and a child that is
    // itself a parent.
    engine::TypeRegistry::Register<ProbeTransform, engine::Transform>("ProbeTransform");
    std::string error;
    auto parsed = engine::ParseTemplate(
        Template(R"({"name":"Root","components":[{"type":"ProbeTransform"}],"children":[{"name":"A","components":[{"type":"ProbeTransform"}],"children":[{"name":"B"}]}]})"),
        "Replaced", error);
    ASSERT_TRUE(parsed) << error;
    engine::SceneTemplate replaced("Replaced", *parsed);
    engine::SceneObject* root = replaced.Instantiate();
    ASSERT_NE(root, nullptr);
    auto* rootTransform = dynamic_cast<ProbeTransform*>(&root->GetTransform());
    ASSERT_NE(rootTransform, nullptr);
    engine::Transform* a = rootTransform->Find("A");
    ASSERT_NE(a, nullptr);
    EXPECT_NE(dynamic_cast<ProbeTransform*>(a), nullptr);
    // Parent links are compared by address: a child still attached to the transform that was
    // replaced would fail here, even if a search by name could find it.
    EXPECT_EQ(a->Parent(), rootTransform);
    engine::Transform* b = rootTransform->Find("A/B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Parent(), a);
}

}  // namespace
}  // namespace hub::test
